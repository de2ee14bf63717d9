#pragma once
// The rules every answer text keeps, over a frame made of arbitrary bytes.
// Shared by the libFuzzer target and the bounded random-input test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/frame/frame.h"
#include "link/textcmd/answer_text.h"

namespace tev::link::textcmd::test {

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
