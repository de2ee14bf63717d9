// The text commands of the control: ExecTextCommand and ExecTextCommandEv run
// one line of the text command language (parsed by link/textcmd, run by
// commands/text_command_run.h) through the request functions every drive
// command uses and the restart routine of the reset members; CommandB2T turns
// the answer an Ev text command got into its line of text.

#include <algorithm>
#include <string>
#include <vector>

#include "link/control/amp.h"
#include "link/control/commands/text_command_run.h"
#include "link/textcmd/answer_text.h"
#include "platform/codepage/code_page.h"

namespace tev::link::control {

namespace {

using automation::S_OK;

// The text command language's requests, sent as the members whose requests
// they are: the arguments placed by the member's row, the reset-type codes
// through the reset request function. Initialisations and pauses are the
// reset members' (EngineRestartLink).
class ControlTextSink final : public TextCommandSink {
 public:
  ControlTextSink(LinkEngine& engine, const ResetTiming& timing) : engine_(engine), link_(engine, timing) {}

  std::int32_t request(int ch, bool event, const textcmd::DriveRequest& r, std::int32_t& retCode) override {
    FrameFields fields;
    if (r.hasText) {
      // The line's bytes as they came: already in the ANSI code page, cut to the field.
      std::copy(r.text.begin(), r.text.end(), fields.text.begin());
    } else {
      const CommandRow* row = findCommandRow(r.code);
      if (row == nullptr) {
        retCode = RET_COMMAND_ERR;
        return KEY_ERR;
      }
      std::vector<MemberArg> inputs;
      inputs.reserve(r.argCount);
      for (std::size_t i = 0; i < r.argCount; ++i) inputs.emplace_back(r.args[i], "");
      fields = requestFields(*row, inputs);
    }
    return isResetType(r.code) ? requestReset(engine_, ch, retCode, event, r.code, fields)
                               : requestCommand(engine_, ch, retCode, event, r.code, fields);
  }
  void pollOnce(int ch) override { engine_.PollOnce(ch); }
  int initLink(int ch, std::int32_t& retCode, bool notify) override { return link_.initLink(ch, retCode, notify); }
  void pause(std::chrono::milliseconds duration) override { link_.pause(duration); }

 private:
  LinkEngine& engine_;
  EngineRestartLink link_;
};

std::string toAnsi(const std::u16string& text) {
  return codepage::encodeFromUtf16(codepage::ansiCodePage(), text).bytes;
}
std::u16string fromAnsi(const std::string& text) {
  return codepage::decodeToUtf16(codepage::ansiCodePage(), text).text;
}

bool isLinkWord(const std::string& line) {
  textcmd::ParsedLine parsed;
  return textcmd::parseTextLine(line, parsed) == RET_OK &&
         (parsed.kind == textcmd::WordKind::Nop || parsed.kind == textcmd::WordKind::Ini);
}

}  // namespace

HResult Amp::ExecTextCommand(std::int32_t hCh, const std::u16string& csCommand, std::int32_t* hpKeyCode,
                             std::int32_t* hpRetCode, std::u16string* cspPrompt) {
  if (!admit(hCh, hpRetCode, hpKeyCode)) return S_OK;
  const std::string line = toAnsi(csCommand);
  ControlTextSink sink(*engine_, resetTiming_);
  std::int32_t key = *hpKeyCode;
  const std::int32_t rc = ParseTextCommand(sink, hCh, false, line, key);
  if (rc < 0) {
    *hpKeyCode = KEY_NONE;
    *hpRetCode = rc;
    return S_OK;
  }
  *hpKeyCode = key;
  if (isLinkWord(line)) {
    // NOP and INI hold no answer of their own: NOP names no key (reading the
    // caller's key would take another request's answer), and INI's is gone.
    *hpRetCode = rc;
    return S_OK;
  }
  // Answer record 0 of the key, read as the result readers do (which frees
  // the slot). After a restart the initialisation has cleared the slots, so
  // no answer is held.
  ErrorAnswer error;
  if (engine_->ReadError(hCh, key, 0, error) == 0) {
    *cspPrompt = fromAnsi(textcmd::FormatErrorText(error.topCode, error.mainError, error.subError, error.prompt));
    *hpRetCode = RET_NG;
    return S_OK;
  }
  DataAnswer answer;
  if (engine_->ReadData(hCh, key, 0, answer) == 0) {
    *cspPrompt = fromAnsi(textcmd::FormatAnswerText(answer));
    *hpRetCode = RET_OK;
    return S_OK;
  }
  engine_->ReleaseKey(hCh, key);
  *hpRetCode = RET_NG;
  return S_OK;
}

HResult Amp::ExecTextCommandEv(std::int32_t hCh, const std::u16string& csCommand, std::int32_t* hpKeyCode,
                               std::int32_t* hpRetCode) {
  if (!admit(hCh, hpRetCode, hpKeyCode)) return S_OK;
  ControlTextSink sink(*engine_, resetTiming_);
  std::int32_t key = *hpKeyCode;
  const std::int32_t rc = ParseTextCommand(sink, hCh, true, toAnsi(csCommand), key);
  if (rc < 0) {
    *hpKeyCode = KEY_NONE;
    *hpRetCode = rc;
    return S_OK;
  }
  *hpKeyCode = key;
  *hpRetCode = RET_OK;
  return S_OK;
}

HResult Amp::CommandB2T(std::int32_t hCh, std::int32_t hKeyCode, std::u16string* cspText) {
  if (!engine_) {
    *cspText = u"BUG";
    return S_OK;
  }
  if (hCh < 0 || hCh > 255) return S_OK;
  // Not answered yet, or an error answer: the error path.
  if (engine_->AnswerKind(hCh, hKeyCode, 0) != 0) {
    ErrorAnswer error;
    *cspText = engine_->ReadError(hCh, hKeyCode, 0, error) == 0
                   ? fromAnsi(textcmd::FormatErrorText(error.topCode, error.mainError, error.subError, error.prompt))
                   : fromAnsi(textcmd::kReceiveErrorText);
    return S_OK;
  }
  DataAnswer answer;
  *cspText = engine_->ReadData(hCh, hKeyCode, 0, answer) == 0 ? fromAnsi(textcmd::FormatAnswerText(answer))
                                                               : fromAnsi(textcmd::kReceiveErrorText);
  return S_OK;
}

}  // namespace tev::link::control
