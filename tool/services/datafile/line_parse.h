#pragma once
// The outcome of one line parser of the drive data text reader.

#include <string>
#include <string_view>
#include <utility>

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

  static LineParse ignored() { return {}; }
  static LineParse parsed(T value) { return {LineVerdict::Parsed, std::move(value), {}}; }
  static LineParse skipped(std::string why) { return {LineVerdict::Skipped, T{}, std::move(why)}; }
  static LineParse refused(std::string why) { return {LineVerdict::Refused, T{}, std::move(why)}; }
};

// True for the lines every parser ignores: "#" as the first character, or two
// characters or fewer.
inline bool isIgnoredDataLine(std::u16string_view line) { return line.size() <= 2 || line.front() == u'#'; }

}  // namespace tev::datafile
