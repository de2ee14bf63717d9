/*
 * Turns a parsed line into the sink call or restart sequence that its word kind selects; a line
 * the parser refuses returns before the sink is touched. Restart words go through runRestart,
 * which passes the request's outcome on to restartLink. `key` is written on each path except a
 * refused line and a NOP, so a caller sets it beforehand.
 */
#include "link/control/commands/text_command_run.h"

#include "link/frame/link_types.h"

namespace tev::link::control {

namespace {

// A restart word's request, then the steps that bring the link back.
std::int32_t runRestart(TextCommandSink& sink, int ch, bool event, const textcmd::DriveRequest& request,
                        const RestartSteps& steps, std::int32_t& key) {
  std::int32_t retCode = RET_OK;
  key = sink.request(ch, event, request, retCode);
  // The restart routine is called even when the request failed, and learns of the failure from its
  // third argument. The key is tested only afterwards, so a failed request gives RET_NG whatever
  // the restart returned.
  const std::int32_t restarted = restartLink(sink, ch, retCode == RET_OK, steps);
  if (key == KEY_ERR) return RET_NG;
  return restarted;
}

}  // namespace

std::int32_t ParseTextCommand(TextCommandSink& sink, int ch, bool event, std::string_view line, std::int32_t& key) {
  textcmd::ParsedLine parsed;
  if (const std::int32_t rc = textcmd::parseTextLine(line, parsed); rc != RET_OK) return rc;
  switch (parsed.kind) {
    case textcmd::WordKind::Nop:
      sink.pollOnce(ch);
      return RET_OK;
    case textcmd::WordKind::Ini: {
      std::int32_t retCode = RET_NG;
      // Only a return of 0 counts as success; the code left in `retCode` is not passed on.
      const bool ok = sink.initLink(ch, retCode, event) == 0;
      key = ok ? KEY0 : KEY_ERR;
      return ok ? RET_OK : RET_NG;
    }
    case textcmd::WordKind::WaitingReset:
      return runRestart(sink, ch, false, parsed.request, kRestartWordSteps, key);
    case textcmd::WordKind::AllReset:
      return runRestart(sink, ch, event, parsed.request, kAllResetWordSteps, key);
    case textcmd::WordKind::Plain:
    case textcmd::WordKind::StringWrite:
      break;
  }
  std::int32_t retCode = RET_OK;
  key = sink.request(ch, event, parsed.request, retCode);
  return key == KEY_ERR ? RET_NG : RET_OK;
}

}  // namespace tev::link::control
