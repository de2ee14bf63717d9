#pragma once
// The value of a run of decimal digits, as the token readers and the pattern
// functions take it: a 32-bit signed number, leading zeros counting for nothing.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tev::services {

// Nothing when the value is above 2147483647 (whatever the run's length) or
// when `digits` holds anything but ASCII digits.
inline std::optional<std::int32_t> digitRunValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 2147483647) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace tev::services
