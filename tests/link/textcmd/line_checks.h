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

#include "link/frame/link_types.h"
#include "link/textcmd/answer_text.h"
#include "link/textcmd/text_command.h"
#include "link/textcmd/vocabulary.h"
#include "tests/link/textcmd/recording_sink.h"

namespace tev::link::textcmd::test {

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
  const std::int32_t parseCode = parseTextLine(line, parsed);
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
        if (r.code != HOSTCOM_PRM_MON && r.code != HOSTCOM_PRM_EQ && r.code != HOSTCOM_PRM_EQ_CALC) {
          const WordEntry* e = nullptr;
          for (const WordEntry& w : vocabulary()) {
            if (w.code == r.code) e = &w;
          }
          if (e == nullptr) return "a request of no word";
          if (!e->ignoresRest && r.argCount != e->argCount) return "argument count differs from the word's";
          for (std::size_t i = 0; i < r.argCount; ++i) {
            if (r.args[i] < e->args[i].min || r.args[i] > e->args[i].max) return "an argument out of its range";
          }
        }
        break;
      }
      case SinkCall::Kind::Init: ++inits; break;
      case SinkCall::Kind::Pause:
        ++pauses;
        if (c.pause != kRestartPause) return "a pause of another length";
        break;
      case SinkCall::Kind::Poll: break;
    }
  }
  if (requests > 1) return "more than one request for one line";
  if (inits > kRestartInitAttempts) return "too many initialisations";
  if (pauses > 1) return "more than one pause";
  const bool linkWord = parsed.kind == WordKind::Nop || parsed.kind == WordKind::Ini;
  if (requests != (linkWord ? 0 : 1)) return "a word did not send exactly its request";
  return {};
}

// The answer texts of a frame made of the input's bytes, in every layout: a
// data answer's text is empty or begins with "R" (the alarm answers with
// "ERR"), an error answer's with "ERR" or "ALM", and no text holds a zero byte.
inline std::string checkAnswerFrame(const std::uint8_t* data, std::size_t size) {
  if (size < kFrameSize) return {};
  Frame frame{};
  std::copy_n(data, kFrameSize, frame.begin());
  const auto startsWith = [](const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; };
  for (const COMMAND_TYPE layout : {COMMAND_TYPE0, COMMAND_TYPE1, COMMAND_TYPE2, COMMAND_TYPE3}) {
    DataAnswer answer;
    decodeFields(frame, layout, answer);
    const std::string text = FormatAnswerText(answer);
    if (text.find('\0') != std::string::npos) return "a zero byte in an answer text";
    const bool alarm = answer.mainCode == 0x40 && answer.subCode >= 50 && answer.subCode <= 53;
    if (!text.empty() && !startsWith(text, "R") && !(alarm && startsWith(text, "ERR")))
      return "an answer text that begins with neither R nor (for an alarm) ERR";
  }
  const ErrorAnswer error = decodeError(frame);
  const std::string text = FormatErrorText(error.topCode, error.mainError, error.subError, error.prompt);
  if (text.find('\0') != std::string::npos) return "a zero byte in an error text";
  if (!startsWith(text, error.topCode == 1 ? "ERR" : "ALM")) return "an error text of the wrong kind";
  return {};
}

}  // namespace tev::link::textcmd::test
