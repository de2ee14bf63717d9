/*
 * Formats values and texts into the fixed columns of a line-based text format, and cuts and
 * converts such columns when a line is read. The vAdd builders shape each field to its width and
 * append a finished line to the caller's string. In the other direction columnText slices a line,
 * and leadingInteger or hexValue narrows a field to ASCII before converting it. Nothing is kept
 * between calls. columnText and trimBlanks return views into their argument, which has to outlive
 * them.
 */
#include "tool/services/datafile/text_columns.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage/utf.h"
#include "tool/services/util/number_text.h"

namespace tev::datafile {
namespace {

// ASCII form of a field for the number readers; other characters become '?',
// which no number contains.
std::string asciiOf(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Testing before narrowing matters: U+0130 cut to its low byte would turn into the digit "0".
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

std::u16string oneLine(std::string_view utf8) {
  std::u16string text = codepage::toUtf16(utf8);
  for (char16_t& c : text) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return text;
}

std::u16string lineStart(std::u16string_view text) {
  if (!text.empty() && (text.front() == u'#' || text.front() == u'{')) return u" " + std::u16string(text);
  return std::u16string(text);
}

std::u16string fitText(std::u16string_view text, std::size_t width) {
  std::u16string out(text.substr(0, width));
  // Only a real cut is repaired, so a text that fits exactly keeps its last unit. The width test
  // keeps back() off an empty string.
  if (out.size() == width && width > 0 && text.size() > width && codepage::isHighSurrogate(out.back())) out.back() = u' ';
  out.resize(width, u' ');
  return out;
}

std::u16string alignRight(std::u16string_view text, std::size_t width) {
  std::u16string out;
  // The size test also keeps the unsigned subtraction from wrapping for a longer text.
  if (text.size() < width) out.assign(width - text.size(), u' ');
  out.append(text);
  return out;
}

std::u16string decimalText(std::int64_t value) { return codepage::toUtf16(std::to_string(value)); }

std::u16string hexText(std::uint32_t value, int digits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string out(static_cast<std::size_t>(digits), u'0');
  // Fills from the right and drops what does not fit: 0x1A2B in 2 digits gives "2B".
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
    value >>= 4;
  }
  return out;
}

std::u16string binaryText(std::uint32_t value, int digits) {
  std::u16string out(static_cast<std::size_t>(digits), u'0');
  for (int i = 0; i < digits; ++i) {
    // digits may be at most 32, since a wider shift is undefined. 5 in 4 digits gives "0101".
    if ((value >> i) & 1u) out[static_cast<std::size_t>(digits - 1 - i)] = u'1';
  }
  return out;
}

std::u16string_view columnText(std::u16string_view line, std::size_t column, std::size_t count) {
  if (column == 0 || column > line.size()) return {};
  return line.substr(column - 1, count);
}

std::u16string_view trimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

std::u16string lowerAscii(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

std::u16string upperAscii(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

std::optional<std::int32_t> leadingInteger(std::u16string_view text, std::int64_t minimum, std::int64_t maximum) {
  const double value = std::nearbyint(services::leadingNumber(asciiOf(text)));
  // NaN passes both comparisons, hence the separate test. The limits apply after rounding: with
  // maximum 64, 64.4 is accepted and 64.6 is not.
  if (!std::isfinite(value) || value < static_cast<double>(minimum) || value > static_cast<double>(maximum)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> hexValue(std::u16string_view digits) {
  const std::optional<double> value = services::parseHex(asciiOf(digits), 32);
  if (!value) return std::nullopt;
  // This cast does not wrap, so it relies on parseHex returning a value already in signed range.
  return static_cast<std::int32_t>(*value);
}

bool isHexDigits(std::u16string_view text) {
  // all_of is true for an empty range, so emptiness is tested separately.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  });
}

void vAddLine(std::u16string& buffer, std::u16string_view text) {
  buffer.append(text);
  buffer.append(kCrLf);
}

void vAddBlankLine(std::u16string& buffer) { buffer.append(kCrLf); }

void vAddCellLine(std::u16string& buffer, std::u16string_view text) {
  // lineStart comes first so that its extra blank counts towards the width and the bar stays in
  // column 25.
  buffer.append(fitText(lineStart(text), kCellWidth));
  buffer.append(u" |");
  buffer.append(kCrLf);
}

void vAddKeyRow(std::u16string& buffer, std::u16string_view key, std::u16string_view value) {
  // 8 + 3 + 12 makes 23 characters, so the bar lines up with that of a cell line.
  buffer.append(fitText(key, kKeyWidth));
  buffer.append(u" : ");
  buffer.append(fitText(value, kKeyValueWidth));
  buffer.append(u" |");
  buffer.append(kCrLf);
}

}  // namespace tev::datafile
