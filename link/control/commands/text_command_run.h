#pragma once
// One text command line run against the link: parsed by the text command
// language (link/textcmd), then sent as exactly one drive request or one link
// operation through a sink, with the restart words' steps run by the one
// restart routine (restart.h). The sink is the control's request functions
// in the product (text_commands.cpp) and a recorder in the tests.

#include <cstdint>
#include <string_view>

#include "link/control/commands/restart.h"
#include "link/textcmd/text_line.h"

namespace tev::link::control {

// What a line may ask of the link: a request, a poll, and the restart's
// initialisations and pauses. Every call runs on the caller's thread.
class TextCommandSink : public RestartLink {
 public:
  // Sends one drive request, waiting (event false) until it is answered or
  // (event true) until the drive has taken it. The key (1 to 3), or KEY_ERR
  // with the reason in `retCode`, which the caller sets to RET_OK first.
  virtual std::int32_t request(int ch, bool event, const textcmd::DriveRequest& request, std::int32_t& retCode) = 0;
  // One NOP frame and its wait.
  virtual void pollOnce(int ch) = 0;
};

// Runs one line on channel `ch`; `event` is the caller's event flag (the Ev
// form). Returns a RET_CODE:
//   - a refused line: its parse code, and nothing reaches the sink;
//   - a request: RET_OK with its key in `key`, or RET_NG with KEY_ERR in
//     `key` when the request failed;
//   - the link word NOP: RET_OK, `key` untouched; INI: RET_OK with key 0, or
//     RET_NG with KEY_ERR (notified when `event`);
//   - the restart words (RST, @96, @97, @98): sent waiting whatever `event`
//     says, then restarted with kRestartWordSteps; RET_NG when the request
//     failed, else the outcome of the last initialisation;
//   - the all reset (@90): sent with `event`, then restarted with
//     kAllResetWordSteps; RET_NG when the request failed, else the
//     initialisation's outcome.
std::int32_t ParseTextCommand(TextCommandSink& sink, int ch, bool event, std::string_view line, std::int32_t& key);

}  // namespace tev::link::control
