/*
 * Reads one number of a text command in a single pass over its characters, then judges length,
 * sign and range once the whole text is known. ParseNumber carries a decimal and a hexadecimal
 * reading side by side, because a letter late in the text can still decide the base. The output is
 * written only on success, so a refused text leaves the caller's value as it was.
 */
#include "link/textcmd/number_syntax.h"

#include <limits>

#include "link/frame/link_types.h"

namespace tev::link::textcmd {

namespace {

constexpr std::size_t kMaxHexDigits = 8;
constexpr std::size_t kMaxDecimalDigits = 10;

}  // namespace

std::int32_t ParseNumber(std::string_view text, NumberValue& out) {
  if (text.empty()) return RET_PARAM_ERR;
  bool hex = false;
  bool hexMark = false;
  bool negative = false;
  int marks = 0;
  bool lastWasMark = false;  // the previous character that is not a blank was "#"
  std::size_t digits = 0;
  // Both readings are gathered; which one counts is known only at the end.
  // Past ten digits neither is kept: the number is refused by its length.
  std::uint64_t asHex = 0;
  std::uint64_t asDecimal = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c == '#') {
      // Blanks do not clear lastWasMark, so "# #5" still counts two marks, while "#5#" is refused.
      if (marks == 0 || (marks == 1 && lastWasMark)) {
        ++marks;
        lastWasMark = true;
        continue;
      }
      return RET_PARAM_ERR;
    }
    lastWasMark = false;
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
      hex = true;
    } else if (c == 'H') {
      if (hexMark || digits > 0) return RET_PARAM_ERR;
      hexMark = true;
      hex = true;
      continue;
    } else if (c == '-') {
      if (negative || digits > 0 || hexMark) return RET_PARAM_ERR;
      negative = true;
      continue;
    } else {
      return RET_PARAM_ERR;
    }
    if (++digits <= kMaxDecimalDigits) {
      asHex = asHex * 16 + digit;
      asDecimal = asDecimal * 10 + digit;
    }
  }
  if (digits == 0) return RET_PARAM_ERR;
  if (hex && negative) return RET_PARAM_ERR;
  // Leading zeros count as digits, so "00000000001" is out of range although its value is 1.
  if (digits > (hex ? kMaxHexDigits : kMaxDecimalDigits)) return RET_RANGE_ERROR;

  std::int64_t value = 0;
  if (hex) {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(asHex));
  } else {
    // Ten digits reach 9999999999, hence the 64-bit value; negating at that width also lets
    // -2147483648 through.
    value = negative ? -static_cast<std::int64_t>(asDecimal) : static_cast<std::int64_t>(asDecimal);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      return RET_RANGE_ERROR;
    }
  }
  out.value = static_cast<std::int32_t>(value);
  out.reference = marks >= 1;
  out.option = marks == 2;
  out.negative = negative;
  return RET_OK;
}

}  // namespace tev::link::textcmd
