#pragma once
// One input run through ParseTextCommand with a recording sink, and the rules
// every run must keep. Shared by the libFuzzer target and the bounded
// random-input test. The first input byte chooses the caller's event flag and
// how the sink behaves; the rest is the line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/control/commands/text_command_run.h"
#include "link/frame/link_types.h"
#include "link/textcmd/vocabulary.h"
#include "tests/link/control/commands/recording_sink.h"

namespace tev::link::control::test {

using textcmd::DriveRequest;
using textcmd::kMaxRequestArgs;
using textcmd::ParsedLine;
using textcmd::WordEntry;
using textcmd::WordKind;

// An empty text when the run kept every rule, else the rule it broke.
inline std::string checkOneLine(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::uint8_t control = data[0];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool event = (control & 1) != 0;

  RecordingSink sink;
  if (control & 2) sink.nextKey = KEY_ERR;
  for (int i = 0; i < ((control >> 2) & 7); ++i) sink.initResults.push_back(false);

  constexpr std::int32_t kUntouched = 0x55AA;
  std::int32_t key = kUntouched;
  const std::int32_t rc = ParseTextCommand(sink, 3, event, line, key);

  ParsedLine parsed;
  const std::int32_t parseCode = textcmd::parseTextLine(line, parsed);
  if (parseCode != RET_OK) {
    if (rc != parseCode) return "the run's code differs from the parse code";
    if (!sink.calls.empty()) return "a refused line reached the sink";
    if (key != kUntouched) return "a refused line wrote the key";
    if (parseCode != RET_COMMAND_ERR && parseCode != RET_PARAM_ERR && parseCode != RET_RANGE_ERROR)
      return "a refusal with an unexpected code";
    if (parseCode == RET_RANGE_ERROR && line.find('#') == std::string_view::npos)
      return "a range error outside a parameter expression";
    return {};
  }
  if (rc != RET_OK && rc != RET_NG) return "a run with an unexpected code";

  int requests = 0;
  int inits = 0;
  int pauses = 0;
  for (const SinkCall& c : sink.calls) {
    switch (c.kind) {
      case SinkCall::Kind::Request: {
        ++requests;
        const DriveRequest& r = c.request;
        if (r != parsed.request) return "the request sent is not the one parsed";
        if (r.argCount > kMaxRequestArgs) return "too many arguments";
        if (parsed.kind == WordKind::WaitingReset && c.event) return "a restart was sent as an event request";
        if (parsed.kind != WordKind::WaitingReset && c.event != event) return "the caller's event flag was lost";
        if (r.hasText != (parsed.kind == WordKind::StringWrite)) return "text on a request that takes none";
        const bool parameterCommand =
            r.code == HOSTCOM_PRM_MON || r.code == HOSTCOM_PRM_EQ || r.code == HOSTCOM_PRM_EQ_CALC;
        // A parameter's number fits its 16-bit field, also one a value names
        // with the reference mark (SetParam: boDataMode; CalcParam: both).
        if (parameterCommand) {
          const auto isParameterNumber = [](std::int32_t n) { return n >= 0 && n <= 0xFFFF; };
          if (!isParameterNumber(r.args[0])) return "a parameter number beyond its field";
          if (r.code == HOSTCOM_PRM_EQ && r.args[3] != 0 && !isParameterNumber(r.args[1]))
            return "a referenced parameter beyond its field";
          if (r.code == HOSTCOM_PRM_EQ_CALC && ((r.args[5] != 0 && !isParameterNumber(r.args[2])) ||
                                                (r.args[7] != 0 && !isParameterNumber(r.args[3]))))
            return "a referenced parameter beyond its field";
        }
        if (!parameterCommand) {
          const WordEntry* e = nullptr;
          for (const WordEntry& w : textcmd::vocabulary()) {
            if (w.code == r.code) e = &w;
          }
          if (e == nullptr) return "a request of no word";
          if (!e->ignoresRest && r.argCount != e->argCount) return "argument count differs from the word's";
          for (std::size_t i = 0; i < r.argCount; ++i) {
            if (r.args[i] < e->args[i].min || r.args[i] > e->args[i].max) return "an argument out of its range";
            // The sign is not in the request; a 16-bit field's limits are.
            if (e->args[i].field != textcmd::ArgField::Word && e->args[i].field != textcmd::ArgField::WordNumber &&
                !textcmd::fitsField(e->args[i].field, r.args[i], false))
              return "an argument that does not fit its field";
          }
        }
        break;
      }
      case SinkCall::Kind::Init: ++inits; break;
      case SinkCall::Kind::Pause:
        ++pauses;
        if (c.pause != kRestartWordSteps.settle) return "a pause of another length";
        if (inits > 0) return "a pause between initialisations";
        break;
      case SinkCall::Kind::Poll: break;
    }
  }
  if (requests > 1) return "more than one request for one line";
  const bool linkWord = parsed.kind == WordKind::Nop || parsed.kind == WordKind::Ini;
  if (requests != (linkWord ? 0 : 1)) return "a word did not send exactly its request";
  // Initialisations: INI one; a restart word until the first success, at
  // most five; the all reset exactly one, whatever its outcome; others none.
  const int failingInits = (control >> 2) & 7;
  int expectedInits = 0;
  switch (parsed.kind) {
    case WordKind::Ini: expectedInits = 1; break;
    case WordKind::WaitingReset: expectedInits = std::min(failingInits + 1, kRestartWordSteps.tries); break;
    case WordKind::AllReset: expectedInits = 1; break;
    default: break;
  }
  if (inits != expectedInits) return "a word initialised the link another number of times";
  // The restart's pause follows a request that succeeded, and only that.
  const bool restart = parsed.kind == WordKind::WaitingReset || parsed.kind == WordKind::AllReset;
  const bool requestSucceeded = (control & 2) == 0;
  if (pauses != (restart && requestSucceeded ? 1 : 0)) return "a pause where none belongs, or none where one does";
  return {};
}

}  // namespace tev::link::control::test
