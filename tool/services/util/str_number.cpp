#include "tool/services/util/str_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tev::services {

namespace {

// `value` (finite, not 0) with `significant` significant digits after `out`, in
// the exponent form when the decimal exponent is below -4 or above
// `maxPlainExponent`.
template <typename Real>
std::string vbNumber(Real value, std::string out, int significant, int maxPlainExponent) {
  // The significant digits and the decimal exponent, from the scientific
  // text of the value itself ("d.dddddde+XX"), which no locale touches.
  char buffer[48];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific, significant - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (exponent < -4 || exponent > maxPlainExponent) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
  } else {
    out += digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out;
}

}  // namespace

std::string strSingle(float value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value > 0 ? " Infinity" : "-Infinity";
  const bool negative = std::signbit(value) && value != 0.0f;
  std::string out = negative ? "-" : " ";
  if (value == 0.0f) return out + "0";
  return vbNumber(value, std::move(out), 7, 6);
}

std::string strDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0) return "0";
  return vbNumber(value, std::signbit(value) ? "-" : "", 15, 14);
}

}  // namespace tev::services
