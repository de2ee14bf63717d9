#pragma once
// One text command line turned into what it asks of the link: a link word, or
// one drive request named by its command code with the arguments of the
// member that sends it. Pure: nothing is sent.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/frame/command_codes.h"
#include "link/frame/frame.h"
#include "link/textcmd/vocabulary.h"

namespace tev::link::textcmd {

// The most arguments a request of the language carries (CalcParam's nine).
inline constexpr std::size_t kMaxRequestArgs = 9;

// One drive request: the command and the arguments of the member whose
// request it is, in that member's parameter order (SetParam: wNo, wData,
// boNoOpt, boDataMode, boDataOpt; MoveStart: hNo; ...). The string-register
// writes carry their text instead: the first 24 bytes of the line's text
// argument, zero-padded.
struct DriveRequest {
  COMMAND_CODE code = HOSTCOM_SYS_NOP;
  std::uint8_t argCount = 0;
  std::array<std::int32_t, kMaxRequestArgs> args{};
  bool hasText = false;
  std::array<std::uint8_t, kLongTextSize> text{};

  bool operator==(const DriveRequest&) const = default;
};

struct ParsedLine {
  WordKind kind = WordKind::Plain;
  DriveRequest request;  // unused for the link words
};

// Parses one line (bytes in the system's ANSI code page) into `out`: RET_OK,
// RET_COMMAND_ERR (empty word, or no word of the language), RET_PARAM_ERR
// (missing, empty, surplus, invalid or out-of-range argument, a number that
// does not fit its field of the request, forbidden reference mark, too long a
// text or part) or, for a value field of a parameter expression,
// RET_RANGE_ERROR. A parameter's number, also one a value names with the
// reference mark, is 0 to 65535 written without a sign: #65536 would read
// parameter 0.
std::int32_t parseTextLine(std::string_view line, ParsedLine& out);

}  // namespace tev::link::textcmd
