// The method forms every drive command of the command tables runs through:
//  - synchronous: the error tail (three codes, key, RET_CODE, string), the
//    request with event flag 0, then the answer: an error answer's codes and
//    prompt, or the data answer's fields as the row places them;
//  - Ev: the request with event flag 1; the key once the drive has taken it;
//  - reset (the reset-type commands): the request, then the restart's pause
//    and link initialisations (restart.h, kResetMemberSteps).

#include <span>

#include "link/control/amp.h"
#include "link/control/text_field.h"

namespace tev::link::control {

namespace {

using automation::S_OK;

// Sizes of the two tails after the inputs and outputs.
constexpr std::size_t kSyncTail = 6;  // hpTopCode, hpMainCode, hpSubCode, hpKeyCode, hpRetCode, cspPrompt
constexpr std::size_t kEvTail = 2;    // hpKeyCode, hpRetCode

std::int32_t outputValue(const OutputPlace& place, const DataAnswer& a) {
  switch (place.kind) {
    case OutputPlace::Kind::H: return a.h[place.at];
    case OutputPlace::Kind::HZero: return static_cast<std::uint16_t>(a.h[place.at]);
    case OutputPlace::Kind::HLow8: return static_cast<std::uint8_t>(a.h[place.at]);
    case OutputPlace::Kind::W: return a.w[place.at];
    case OutputPlace::Kind::None: break;
  }
  return 0;
}

// A member's parameters, split as its form has them.
struct Call {
  std::int32_t ch;
  std::span<const MemberArg> inputs;
  std::span<const MemberArg> outputs;
  std::span<const MemberArg> tail;
};

std::optional<Call> splitCall(const CommandRow& row, bool ev, std::span<const MemberArg> args) {
  const auto inputs = static_cast<std::size_t>(row.inputCount());
  const auto outputs = ev ? 0 : static_cast<std::size_t>(row.outputCount());
  const std::size_t tail = ev ? kEvTail : kSyncTail;
  if (args.size() != 1 + inputs + outputs + tail) return std::nullopt;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].isInput() != (i < 1 + inputs)) return std::nullopt;
  }
  return Call{args[0].value(), args.subspan(1, inputs), args.subspan(1 + inputs, outputs),
              args.subspan(1 + inputs + outputs)};
}

}  // namespace

FrameFields requestFields(const CommandRow& row, std::span<const MemberArg> inputs) {
  FrameFields f;
  const RequestShape* shape = requestShape(row.code);
  const std::size_t textSize = shape ? layoutShape(variantLayout(shape->variant)).textSize : 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const InputPlace& place = row.inputs[i];
    const std::int32_t value = inputs[i].value();
    switch (place.kind) {
      case InputPlace::Kind::H: f.h[place.at] = value; break;
      case InputPlace::Kind::W: f.w[place.at] = value; break;
      case InputPlace::Kind::Flag: f.h[place.at] = value != 0 ? 1 : 0; break;
      case InputPlace::Kind::Option:
        if (value != 0) f.h[1] |= place.at;
        break;
      case InputPlace::Kind::Text: encodeTextField(inputs[i].text(), std::span(f.text).first(textSize)); break;
      case InputPlace::Kind::None: break;
    }
  }
  return f;
}

bool Amp::admitCall(std::int32_t ch, const MemberArg& keyCode, const MemberArg& retCode) const {
  switch (admission(ch)) {
    case Admission::ReturnAtOnce: return false;
    case Admission::Refuse:
      keyCode.set(KEY_NONE);
      retCode.set(RET_NG);
      return false;
    case Admission::Go: break;
  }
  return true;
}

automation::HResult Amp::invokeMember(automation::DispId dispid, std::span<const MemberArg> args) {
  const CommandMember member = findCommandMember(dispid);
  if (!member.row) return IAmp::invokeMember(dispid, args);
  if (member.ev) return runEv(*member.row, args);
  if (isResetType(member.row->code)) return runReset(*member.row, args);
  return runSync(*member.row, args);
}

automation::HResult Amp::runSync(const CommandRow& row, std::span<const MemberArg> args) {
  const std::optional<Call> call = splitCall(row, false, args);
  if (!call) return automation::E_UNEXPECTED;  // a row that does not fit its member
  const MemberArg& topCode = call->tail[0];
  const MemberArg& mainCode = call->tail[1];
  const MemberArg& subCode = call->tail[2];
  const MemberArg& keyCode = call->tail[3];
  const MemberArg& retCode = call->tail[4];
  const MemberArg& prompt = call->tail[5];
  topCode.set(0);
  mainCode.set(0);
  subCode.set(0);
  if (!admitCall(call->ch, keyCode, retCode)) return S_OK;
  const std::int32_t ch = call->ch;
  std::int32_t rc = RET_OK;
  const std::int32_t key = requestCommand(*engine_, ch, rc, false, row.code, requestFields(row, call->inputs));
  keyCode.set(key);
  retCode.set(rc);
  if (rc != RET_OK) {
    keyCode.set(KEY_NONE);
    return S_OK;
  }
  if (engine_->AnswerKind(ch, key, 0) != 0) {
    ErrorAnswer error;
    if (engine_->ReadError(ch, key, 0, error) == 0) {
      topCode.set(error.topCode);
      mainCode.set(error.mainError);
      subCode.set(error.subError);
      prompt.setText(decodeTextField(error.prompt));
    } else {
      engine_->ReleaseKey(ch, key);
    }
    retCode.set(RET_NG);
    return S_OK;
  }
  if (call->outputs.empty() && row.text == ResultText::None) {
    engine_->ReleaseKey(ch, key);
    retCode.set(RET_OK);
    return S_OK;
  }
  DataAnswer answer;
  if (engine_->ReadData(ch, key, 0, answer) != 0) {
    engine_->ReleaseKey(ch, key);
    retCode.set(RET_NG);
    return S_OK;
  }
  for (std::size_t i = 0; i < call->outputs.size(); ++i) call->outputs[i].set(outputValue(row.outputs[i], answer));
  if (row.text == ResultText::AnswerText) prompt.setText(decodeTextField(std::span(answer.text).first(answer.textSize)));
  retCode.set(RET_OK);
  return S_OK;
}

automation::HResult Amp::runReset(const CommandRow& row, std::span<const MemberArg> args) {
  const std::optional<Call> call = splitCall(row, false, args);
  if (!call) return automation::E_UNEXPECTED;
  const MemberArg& keyCode = call->tail[3];
  const MemberArg& retCode = call->tail[4];
  for (std::size_t i = 0; i < 3; ++i) call->tail[i].set(0);
  if (!engine_ && row.quirk == RowQuirk::KeyKeptWithoutPort) {
    retCode.set(RET_NG);
    return S_OK;
  }
  if (!admitCall(call->ch, keyCode, retCode)) return S_OK;
  std::int32_t rc = RET_OK;
  const std::int32_t key = requestReset(*engine_, call->ch, rc, false, row.code, requestFields(row, call->inputs));
  // The drive restarts: give it time, then bring the link up again; a failed
  // request ends the call with its own code. The reset answer's fields are
  // not read; the string result stays empty.
  EngineRestartLink link(*engine_, resetTiming_);
  const std::int32_t restarted = restartLink(link, call->ch, rc == RET_OK, kResetMemberSteps);
  if (rc == RET_OK) rc = restarted;
  keyCode.set(rc == RET_OK ? key : std::int32_t{KEY_NONE});
  retCode.set(rc);
  return S_OK;
}

automation::HResult Amp::runEv(const CommandRow& row, std::span<const MemberArg> args) {
  const std::optional<Call> call = splitCall(row, true, args);
  if (!call) return automation::E_UNEXPECTED;
  const MemberArg& keyCode = call->tail[0];
  const MemberArg& retCode = call->tail[1];
  if (!admitCall(call->ch, keyCode, retCode)) return S_OK;
  std::int32_t rc = RET_OK;
  const std::int32_t key = requestCommand(*engine_, call->ch, rc, true, row.code, requestFields(row, call->inputs));
  if (rc != RET_OK) {
    keyCode.set(KEY_NONE);
    retCode.set(row.quirk == RowQuirk::EveryFailureIsNg ? std::int32_t{RET_NG} : rc);
    return S_OK;
  }
  keyCode.set(key);
  retCode.set(RET_OK);
  return S_OK;
}

}  // namespace tev::link::control
