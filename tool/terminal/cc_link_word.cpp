#include "tool/terminal/cc_link_word.h"

namespace tev::terminal {

CCLinkState decodeCCLinkWord(std::uint32_t word) {
  CCLinkState s;
  // The station in decimal after the blank a non-negative number's sign takes.
  s.station = " " + std::to_string(word & 0xFFU);
  const std::uint32_t baud = (word & 0xF00U) / 256U;
  s.baud = baud < kCCBauds.size() ? kCCBauds[baud] : kCCBaudUnknown;
  s.stations = (word & (1U << 12)) != 0 ? "2" : "1";
  for (const CCLampRow& lamp : kCCLamps) {
    const bool set = (word & (1U << lamp.bit)) != 0;
    const std::span<bool> lamps = lamp.group == CCLamps::Status ? std::span<bool>(s.status) : std::span<bool>(s.error);
    lamps[static_cast<std::size_t>(lamp.index)] = set == lamp.litWhenSet;
  }
  return s;
}

}  // namespace tev::terminal
