#pragma once
// The CC-Link state word (the drive's fieldbus monitor 50) and what the
// CC-Link monitor shows of it: the station number, the occupied stations, the
// baud rate, two status lamps and six error lamps. One table gives each lamp
// its bit, its rule, its row and its text; the decoder has no widgets.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tev::terminal {

// The fieldbus monitor holding the word.
inline constexpr std::int32_t kCCLinkMonitor = 50;

enum class CCLamps { Status, Error };

struct CCLampRow {
  CCLamps group;
  std::int32_t index;   // picSts(index) / picErr(index)
  std::int32_t bit;     // bit of the word
  bool litWhenSet;      // false: lit while the bit is clear
  std::int32_t rowTop;  // row inside its frame, twips
  std::int32_t textId;  // the lamp's label
};

// The eight lamps, each frame's rows top to bottom. The error lamps follow
// bits 16, 17, 20, 21, 22, 23 down the frame; index 5 sits in the fourth row.
inline constexpr std::array<CCLampRow, 8> kCCLamps = {{
    {CCLamps::Status, 0, 24, true, 540, 4906},
    {CCLamps::Status, 1, 25, false, 840, 4907},
    {CCLamps::Error, 0, 16, true, 540, 4908},
    {CCLamps::Error, 1, 17, true, 840, 4909},
    {CCLamps::Error, 2, 20, true, 1140, 4910},
    {CCLamps::Error, 5, 21, true, 1440, 4913},
    {CCLamps::Error, 3, 22, true, 1740, 4911},
    {CCLamps::Error, 4, 23, true, 2040, 4912},
}};

// The baud-rate texts of codes 0 to 4; any higher code shows kCCBaudUnknown.
inline constexpr std::array<const char*, 5> kCCBauds = {"156kbps", "625kbps", "2.5Mbps", "5Mbps", "10Mbps"};
inline constexpr const char* kCCBaudUnknown = "---";

struct CCLinkState {
  std::string station;   // txtData(0)
  std::string stations;  // txtData(1)
  std::string baud;      // txtData(2)
  std::array<bool, 2> status{};
  std::array<bool, 6> error{};

  bool lit(const CCLampRow& lamp) const {
    const auto i = static_cast<std::size_t>(lamp.index);
    return lamp.group == CCLamps::Status ? status[i] : error[i];
  }
  bool operator==(const CCLinkState&) const = default;
};

// What the window shows of `word`.
CCLinkState decodeCCLinkWord(std::uint32_t word);
// What it shows after a failed read: every lamp off, the boxes empty.
inline CCLinkState ccLinkNoData() { return {}; }

}  // namespace tev::terminal
