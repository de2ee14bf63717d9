/*
 * Runs one parsed command line against the sink, choosing the calls by the kind of its word.
 * Ordinary words end in a single request, while the two reset helpers follow theirs with a pause
 * and a fresh initialisation of the link. No state is kept between lines.
 */
#include "link/textcmd/text_command.h"

#include "link/frame/link_types.h"

namespace tev::link::textcmd {

namespace {

std::int32_t runRestart(TextCommandSink& sink, int ch, const DriveRequest& request, std::int32_t& key) {
  std::int32_t retCode = RET_OK;
  key = sink.request(ch, false, request, retCode);
  if (retCode == RET_OK) sink.pause(kRestartPause);
  std::int32_t initCode = RET_NG;
  // The link is initialised even after a failed request, but KEY_ERR still makes the result RET_NG
  // below.
  for (int attempt = 0; attempt < kRestartInitAttempts; ++attempt) {
    if (sink.initLink(ch, initCode, false) == 0) break;
  }
  if (key == KEY_ERR) return RET_NG;
  return initCode == RET_OK ? RET_OK : RET_NG;
}

std::int32_t runAllReset(TextCommandSink& sink, int ch, bool event, const DriveRequest& request,
                         std::int32_t& key) {
  std::int32_t retCode = RET_OK;
  key = sink.request(ch, event, request, retCode);
  if (retCode == RET_OK) sink.pause(kRestartPause);
  std::int32_t initCode = RET_NG;
  sink.initLink(ch, initCode, false);
  if (key == KEY_ERR) return RET_NG;
  // The link's own code is handed on as it is, where runRestart turns every failure into RET_NG.
  return initCode;
}

}  // namespace

std::int32_t ParseTextCommand(TextCommandSink& sink, int ch, bool event, std::string_view line, std::int32_t& key) {
  ParsedLine parsed;
  if (const std::int32_t rc = parseTextLine(line, parsed); rc != RET_OK) return rc;
  switch (parsed.kind) {
    case WordKind::Nop:
      sink.pollOnce(ch);
      return RET_OK;
    case WordKind::Ini: {
      std::int32_t retCode = RET_NG;
      const bool ok = sink.initLink(ch, retCode, event) == 0;
      key = ok ? KEY0 : KEY_ERR;
      return ok ? RET_OK : RET_NG;
    }
    case WordKind::WaitingReset:
      return runRestart(sink, ch, parsed.request, key);
    case WordKind::AllReset:
      return runAllReset(sink, ch, event, parsed.request, key);
    case WordKind::Plain:
    case WordKind::StringWrite:
      break;
  }
  // The key alone decides the result here; the reason the sink leaves in retCode is not passed on.
  std::int32_t retCode = RET_OK;
  key = sink.request(ch, event, parsed.request, retCode);
  return key == KEY_ERR ? RET_NG : RET_OK;
}

}  // namespace tev::link::textcmd
