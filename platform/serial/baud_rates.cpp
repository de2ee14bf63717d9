/*
 * Maps baud rates given as plain numbers to the terminal interface's speed_t codes, and lists the
 * supported rates as numbers or text. All three functions draw on one table, so a rate added there
 * is both accepted and listed.
 */
#include "platform/serial/baud_rates.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tev::serial {
namespace {

constexpr std::array<std::pair<int, speed_t>, 11> kTable{{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {921600, B921600},
}};

constexpr std::array<int, kTable.size()> kRates = [] {
  std::array<int, kTable.size()> rates{};
  for (std::size_t i = 0; i < kTable.size(); ++i) rates[i] = kTable[i].first;
  return rates;
}();

}  // namespace

// The view refers to a constant with static lifetime, so callers may keep it.
std::span<const int> supportedBauds() { return kRates; }

std::optional<speed_t> speedCode(int baud) {
  // Only an exact match counts: 9601 yields nullopt, not the nearest rate.
  auto it = std::find_if(kTable.begin(), kTable.end(), [baud](const auto& row) { return row.first == baud; });
  if (it == kTable.end()) return std::nullopt;
  return it->second;
}

std::string supportedBaudsText() {
  std::string text;
  for (int rate : kRates) {
    if (!text.empty()) text += ", ";
    text += std::to_string(rate);
  }
  return text;
}

}  // namespace tev::serial
