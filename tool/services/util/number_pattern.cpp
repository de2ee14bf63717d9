#include "tool/services/util/number_pattern.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace tev::services {
namespace {

// Significant decimal digits that stand for a double.
constexpr int kSignificantDigits = 15;

struct Pattern {
  std::size_t minInteger = 0;   // integer places from the first "0" on
  std::size_t maxDecimals = 0;  // places after the point
  std::size_t minDecimals = 0;  // places up to the last "0" after the point
};

Pattern parsePattern(std::string_view pattern) {
  Pattern p;
  const std::size_t point = pattern.find('.');
  const std::string_view integer = pattern.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  bool zeroSeen = false;
  for (char c : integer) {
    if (c == '0') zeroSeen = true;
    if (zeroSeen && (c == '0' || c == '#')) ++p.minInteger;
  }
  for (char c : decimals) {
    if (c != '0' && c != '#') continue;
    ++p.maxDecimals;
    if (c == '0') p.minDecimals = p.maxDecimals;
  }
  return p;
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// |value| x 10^decimals rounded half away from zero, as decimal digits, taken
// from the value's 15 significant digits.
std::string scaledDigits(double magnitude, std::size_t decimals) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
  // "d.dddddddddddddde+XX": the digits, then the exponent of the first one.
  const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view power = scientific.substr(e + 1);
  if (!power.empty() && power.front() == '+') power.remove_prefix(1);
  std::from_chars(power.data(), power.data() + power.size(), exponent);

  // Digit i has the place value 10^(exponent - i); the digits kept are those
  // down to 10^-decimals.
  const long keep = static_cast<long>(exponent) + static_cast<long>(decimals) + 1;
  if (keep < 0) return "0";
  if (keep == 0) return digits.front() >= '5' ? "1" : "0";
  const auto kept = static_cast<std::size_t>(keep);
  if (kept >= digits.size()) return digits + std::string(kept - digits.size(), '0');
  std::string out = digits.substr(0, kept);
  if (digits[kept] >= '5') increment(out);
  return out;
}

}  // namespace

std::string formatNumber(double value, std::string_view pattern) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const Pattern p = parsePattern(pattern);

  std::string digits = scaledDigits(std::fabs(value), p.maxDecimals);
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  if (digits.size() < p.maxDecimals) digits.insert(0, p.maxDecimals - digits.size(), '0');
  std::string integer = digits.substr(0, digits.size() - p.maxDecimals);
  std::string decimals = digits.substr(digits.size() - p.maxDecimals);

  integer.erase(0, integer.find_first_not_of('0') == std::string::npos ? integer.size()
                                                                        : integer.find_first_not_of('0'));
  if (integer.size() < p.minInteger) integer.insert(0, p.minInteger - integer.size(), '0');
  while (decimals.size() > p.minDecimals && decimals.back() == '0') decimals.pop_back();

  std::string out;
  if (value < 0 && !zero) out.push_back('-');
  out += integer;
  if (!decimals.empty()) {
    out.push_back('.');
    out += decimals;
  }
  // A pattern without a "0" place shows nothing for zero; a number never
  // formats to nothing.
  if (integer.empty() && decimals.empty()) out = "0";
  return out;
}

}  // namespace tev::services
