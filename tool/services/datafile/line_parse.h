#pragma once
// The outcome of one line parser of the drive data text reader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tool/services/text/load_text.h"

namespace tev::datafile {

enum class LineVerdict {
  Ignored,  // not a data line of its section (comments, short lines, headers)
  Parsed,   // `data` holds the values to store
  Skipped,  // a data line that cannot be stored (an index outside its table); `reason` says why
  Refused,  // a value that cannot be read; the whole file is refused; `reason` says why
};

template <typename T>
struct LineParse {
  LineVerdict verdict = LineVerdict::Ignored;
  T data{};
  std::string reason;
  // A refusal by one of the shared load reasons (services::LoadRefusal)
  // whose first place is the line number: the reader fills it in. Set
  // instead of `reason`.
  std::optional<services::LoadRefusal> lineRefusal{};

  static LineParse ignored() { return {}; }
  static LineParse parsed(T value) { return {LineVerdict::Parsed, std::move(value), {}}; }
  static LineParse skipped(std::string why) { return {LineVerdict::Skipped, T{}, std::move(why)}; }
  static LineParse refused(std::string why) { return {LineVerdict::Refused, T{}, std::move(why)}; }
  // Refused by message `message` of the shared load reasons, "Line %1: %2 ...",
  // with `what` as its second place.
  static LineParse refusedAtLine(std::int32_t message, std::string what = {}) {
    LineParse parse{LineVerdict::Refused, T{}, {}};
    parse.lineRefusal = services::LoadRefusal{message, {}, std::move(what)};
    return parse;
  }
  // The reason as the user reads it, for line `lineNo`.
  std::string reasonAt(std::int32_t lineNo) const {
    if (!lineRefusal) return "Line " + std::to_string(lineNo) + ": " + reason;
    services::LoadRefusal refusal = *lineRefusal;
    refusal.place1 = std::to_string(lineNo);
    return refusal.text();
  }
};

// True for the lines every parser ignores: "#" as the first character, or two
// characters or fewer.
inline bool isIgnoredDataLine(std::u16string_view line) { return line.size() <= 2 || line.front() == u'#'; }

}  // namespace tev::datafile
