/*
 * Takes a loader from a file on disk to checked text and numbers, or to a refusal that names the
 * reason. readLoadText refuses files that do not open, do not decode or are blank;
 * firstNonTextLine then looks at the characters, and readFieldNumber judges single fields. A
 * reason tied to a line is put together by lineRefusal. Results are returned by value and no state
 * is kept between calls.
 */
#include "tool/services/text/load_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/codepage/utf.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/text/text_file.h"
#include "tool/services/util/number_text.h"

namespace tev::services {
namespace {

bool isControl(char16_t c) {
  if (c == u'\t' || c == u'\r' || c == u'\n') return false;
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

}  // namespace

std::string LoadRefusal::text() const { return csGetMsgTextFilled(message, {place1, place2, place3}); }

LoadRefusal lineRefusal(std::int32_t message, std::int32_t line, std::string_view value1, std::string_view value2) {
  return LoadRefusal{message, std::to_string(line), std::string(value1), std::string(value2)};
}

LoadText readLoadText(const std::filesystem::path& path) {
  LoadText load;
  const TextFileResult file = csReadTextFile(path);
  if (!file.ok) {
    std::error_code ec;
    // The reader reports a file of no bytes as a fault too, so the size is asked here to tell an
    // empty file from one that did not open.
    const bool noByte = std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
    load.refusal = LoadRefusal{noByte ? kMsgLoadEmpty : kMsgLoadNotOpened};
    return load;
  }
  load.encoding = file.encoding;
  if (file.text.empty()) {
    // Bytes that give no text: a coding the reader refuses (EUC), or a
    // byte-order mark alone, which holds nothing.
    load.refusal = LoadRefusal{file.encoding == EncodingTag::EUC ? kMsgLoadNoTextCoding : kMsgLoadEmpty};
    return load;
  }
  if (isBlankText(file.text)) {
    load.refusal = LoadRefusal{kMsgLoadEmpty};
    return load;
  }
  load.text = file.text;
  return load;
}

std::optional<std::int32_t> firstNonTextLine(std::u16string_view text) {
  std::int32_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n') {
      ++line;
      continue;
    }
    // A pair is consumed whole, or its low half would be taken for a lone one on the next turn.
    if (codepage::isHighSurrogate(c)) {
      if (i + 1 < text.size() && codepage::isLowSurrogate(text[i + 1])) {
        ++i;
        continue;
      }
      return line;
    }
    if (codepage::isLowSurrogate(c) || isControl(c) || c == 0xFFFD || c == 0xFFFE || c == 0xFFFF) return line;
  }
  return std::nullopt;
}

FieldNumber readFieldNumber(std::string_view text, bool integer) {
  const std::optional<double> number = parseDecimal(text);
  if (!number) return {NumberVerdict::NotANumber, 0.0};
  // A NaN would pass the range test below, since both comparisons are false for it.
  if (!std::isfinite(*number)) return {NumberVerdict::OutOfRange, 0.0};
  if (!integer) return {NumberVerdict::Number, *number};
  // The range is tested after rounding: 2147483647.4 becomes 2147483647 and fits, 2147483647.5
  // becomes 2147483648 and is out of range.
  const double rounded = std::nearbyint(*number);
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
    return {NumberVerdict::OutOfRange, 0.0};
  }
  return {NumberVerdict::Number, rounded};
}

}  // namespace tev::services
