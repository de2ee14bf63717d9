#pragma once
// One text command line run against the link: parsed, then sent as exactly
// one drive request or one link operation through a sink. The sink is the
// control's request functions in the product and a recorder in the tests.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "link/textcmd/text_line.h"

namespace tev::link::textcmd {

// What a line may ask of the link. Every call runs on the caller's thread.
class TextCommandSink {
 public:
  virtual ~TextCommandSink() = default;
  // Sends one drive request, waiting (event false) until it is answered or
  // (event true) until the drive has taken it. The key (1 to 3), or KEY_ERR
  // with the reason in `retCode`, which the caller sets to RET_OK first.
  virtual std::int32_t request(int ch, bool event, const DriveRequest& request, std::int32_t& retCode) = 0;
  // One NOP frame and its wait.
  virtual void pollOnce(int ch) = 0;
  // The link's INI exchange on the channel: 0 or -1, with RET_OK or RET_NG
  // in `retCode`; with `notify` a data-received event for key 0 follows.
  virtual int initLink(int ch, std::int32_t& retCode, bool notify) = 0;
  // The pause a drive needs to restart.
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// The pause after a restart request before the link is initialised again.
inline constexpr std::chrono::milliseconds kRestartPause{3000};
// Initialisations tried after a waiting restart request.
inline constexpr int kRestartInitAttempts = 5;

// Runs one line on channel `ch`; `event` is the caller's event flag (the Ev
// form). Returns a RET_CODE:
//   - a refused line: its parse code, and nothing reaches the sink;
//   - a request: RET_OK with its key in `key`, or RET_NG with KEY_ERR in
//     `key` when the request failed;
//   - the link word NOP: RET_OK, `key` untouched; INI: RET_OK with key 0, or
//     RET_NG with KEY_ERR (notified when `event`);
//   - the restarts (RST, @96, @97, @98): sent waiting whatever `event` says,
//     then, after the restart pause when the request succeeded, up to five
//     initialisations; RET_NG when the request failed, else the outcome of
//     the last initialisation;
//   - the all reset (@90): sent with `event`, the pause when it succeeded,
//     then one initialisation; RET_NG when the request failed, else the
//     initialisation's outcome.
std::int32_t ParseTextCommand(TextCommandSink& sink, int ch, bool event, std::string_view line, std::int32_t& key);

}  // namespace tev::link::textcmd
