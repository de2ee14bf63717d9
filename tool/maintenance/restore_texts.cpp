/*
 * Builds the fixed-width columns and hexadecimal words of the log texts.
 */
#include "tool/maintenance/restore_texts.h"

#include <cstdio>

#include "tool/services/util/log_text.h"

namespace tev::maintenance {
namespace {

// Prints all 16 digits and keeps the last `digits`, so `digits` must not exceed 16. A negative
// value shows its two's complement: -1 gives FFFF in H4, and 0x12345 gives 2345.
std::string hexDigits(std::int64_t x, std::size_t digits) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(x));
  const std::string all(buffer);
  return all.substr(all.size() - digits);
}

}  // namespace

std::string rightAligned(std::int64_t n, std::size_t width) { return services::rightColumn(std::to_string(n), width); }

std::string R8(std::int64_t v) { return services::rightColumn(std::to_string(v), 8, 1); }

std::string L15(std::string_view s) { return services::fittedText(s, 15); }

std::string H4(std::int64_t x) { return hexDigits(x, 4); }
std::string H8(std::int64_t x) { return hexDigits(x, 8); }

}  // namespace tev::maintenance
