/*
 * Builds the fixed-width rows and the value texts of the reference lists. Row functions cut and
 * pad their columns through fitted, which relies on prefixBytes to count characters instead of
 * bytes. Value functions pick a notation from the display format and share hexDigits, while the
 * binary notation comes from bits. All of them return new strings and keep no state.
 */
#include "tool/terminal/reference_text.h"

#include <cstdio>

namespace tev::terminal {
namespace {

// Byte length of the first `chars` characters of `text` (all of it when shorter).
std::size_t prefixBytes(std::string_view text, std::size_t chars, std::size_t& counted) {
  std::size_t i = 0;
  counted = 0;
  while (i < text.size() && counted < chars) {
    // A character is its first byte plus the continuation bytes after it (10xxxxxx), so the cut
    // never falls inside one. A two-byte letter such as "é" advances i by 2 but counted by 1.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++counted;
  }
  return i;
}

// `text` cut or padded with blanks to `width` characters.
std::string fitted(std::string_view text, std::size_t width) {
  std::size_t counted = 0;
  std::string out(text.substr(0, prefixBytes(text, width, counted)));
  // counted never exceeds width, so the unsigned subtraction cannot wrap.
  out.append(width - counted, ' ');
  return out;
}

std::string rightAligned(std::int32_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  // A number wider than the column is kept whole and pushes the rest of the row right.
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string hexDigits(std::int32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<std::uint32_t>(value));
  // Skips leading digits of the eight-digit pattern, so digits must not exceed 8. With 2 digits,
  // 300 (0000012C) gives "2C" and -1 gives "FF".
  return std::string(buffer + 8 - digits);
}

std::string bits(std::int32_t value, int count) {
  std::string out;
  const auto pattern = static_cast<std::uint32_t>(value);
  // Runs from the highest wanted bit down: 5 with a count of 8 gives "00000101". Higher bits are
  // dropped.
  for (int b = count - 1; b >= 0; --b) out.push_back(((pattern >> b) & 1u) != 0 ? '1' : '0');
  return out;
}

constexpr std::string_view kGap = "    ";

}  // namespace

std::string commandRow(std::string_view code, std::string_view name) {
  return fitted(code, 8) + std::string(kGap) + std::string(name);
}

std::string standardRow(std::int32_t number, std::string_view name, std::string_view alias) {
  return rightAligned(number, 3) + std::string(kGap) + fitted(name, kRowNameChars) + std::string(kGap) +
         std::string(alias);
}

std::string cutNameTip(std::string_view name) {
  std::size_t counted = 0;
  // The prefix is shorter than the name exactly when the name has more than 20 characters.
  return prefixBytes(name, kRowNameChars, counted) < name.size() ? std::string(name) : std::string();
}

std::string extendedRow(std::int32_t number, std::string_view name) {
  return rightAligned(number, 4) + std::string(kGap) + std::string(20, ' ') + std::string(kGap) + std::string(name);
}

std::string formattedValue(std::int32_t value, std::int32_t dataExp) {
  switch (dataExp) {
    case 0: return std::to_string(value);
    case 1: return bits(value, 8);
    case 2: return bits(value, 16);
    case 3: return bits(value, 32);
    case 4: return hexDigits(value, 2);
    case 5: return hexDigits(value, 4);
    case 6: return hexDigits(value, 8);
    default: return {};
  }
}

std::string rangeText(std::int32_t value, std::int32_t dataExp) {
  if (dataExp < 0 || dataExp > 6) return std::string(kNoRange);
  // The blank lines up with a minus sign: 5 becomes " 5" and -5 stays "-5".
  if (dataExp == 0 && value >= 0) return " " + formattedValue(value, dataExp);
  if (dataExp >= 4) return "H" + formattedValue(value, dataExp);
  return formattedValue(value, dataExp);
}

std::string valueLine(std::string_view prompt, std::int32_t dataExp, std::int32_t value) {
  std::string line(prompt);
  switch (dataExp) {
    case 0:
    case 1:
    case 2:
    // The bit formats 1 to 3 print in decimal here, unlike in formattedValue: 5 in format 1 gives
    // "=5", not "00000101".
    case 3: return line + "=" + std::to_string(value);
    case 4: return line + "(HEX2)=" + hexDigits(value, 2);
    case 5: return line + "(HEX4)=" + hexDigits(value, 4);
    case 6: return line + "(HEX8)=" + hexDigits(value, 8);
    default: return line + "(%)=" + std::to_string(value);
  }
}

std::string failedValueLine(std::string_view prompt) { return std::string(prompt) + "=error"; }

}  // namespace tev::terminal
