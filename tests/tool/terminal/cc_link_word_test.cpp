// The CC-Link state word as the CC-Link monitor shows it.

#include "tool/terminal/cc_link_word.h"

#include <gtest/gtest.h>

namespace tev::terminal {
namespace {

// Checks how one 32-bit state word becomes the texts and lamps of a CCLinkState. The first test
// decodes sample words, the second checks the order of the lamp table, and the third checks the
// separate state for a failed read. A lamp left out of an expected state counts as off, because
// the missing array elements are false.
struct WordCase {
  const char* name;
  std::uint32_t word;
  CCLinkState shown;
};

// The unsigned 1 keeps shifts up to bit 31 defined; n must stay below 32.
constexpr std::uint32_t bit(int n) { return 1U << n; }

TEST(CCLinkWord, DecodesStationBaudStationsAndLamps) {
  // The running row is 0x03001405: low byte 5 gives " 5", the next four bits hold 4 for 10Mbps,
  // and bit 12 gives two stations. Status lamp 1 is inverted, so a zero word lights it.
  const WordCase cases[] = {
      {"zero word", 0, {" 0", "1", "156kbps", {false, true}, {}}},
      {"running station 5 at 10Mbps on two stations", bit(24) | bit(25) | bit(12) | (4U << 8) | 5U,
       {" 5", "2", "10Mbps", {true, false}, {}}},
      {"every error bit", 0xFFU << 16, {" 0", "1", "156kbps", {false, true}, {true, true, true, true, true, true}}},
      {"baud code 7", 7U << 8, {" 0", "1", "---", {false, true}, {}}},
      {"baud codes 1 to 3 and station 255", (3U << 8) | 255U, {" 255", "1", "5Mbps", {false, true}, {}}},
      {"baud code 15", 15U << 8, {" 0", "1", "---", {false, true}, {}}},
      {"bits without a lamp", bit(13) | bit(18) | bit(19) | (0x3FU << 26) | (1U << 8),
       {" 0", "1", "625kbps", {false, true}, {}}},
      {"bit 21 lights index 5, bit 22 index 3", bit(21) | bit(22), {" 0", "1", "156kbps", {false, true},
       {false, false, false, true, false, true}}},
      {"bits 16, 17, 20, 23", bit(16) | bit(17) | bit(20) | bit(23) | (2U << 8), {" 0", "1", "2.5Mbps",
       {false, true}, {true, true, true, false, true, false}}},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CCLinkState s = decodeCCLinkWord(c.word);
    EXPECT_EQ(s.station, c.shown.station);
    EXPECT_EQ(s.stations, c.shown.stations);
    EXPECT_EQ(s.baud, c.shown.baud);
    EXPECT_EQ(s.status, c.shown.status);
    EXPECT_EQ(s.error, c.shown.error);
  }
}

// Both comparisons are strict, so a repeated bit or row fails too.
TEST(CCLinkWord, ErrorLampsRunDownTheFrameInBitOrder) {
  std::int32_t lastBit = 0;
  std::int32_t lastRow = 0;
  for (const CCLampRow& lamp : kCCLamps) {
    if (lamp.group != CCLamps::Error) continue;
    EXPECT_GT(lamp.bit, lastBit);
    EXPECT_GT(lamp.rowTop, lastRow);
    lastBit = lamp.bit;
    lastRow = lamp.rowTop;
  }
  // The lamp bits ascend as 16, 17, 20, 21, 22, 23, so the fourth error row belongs to bit 21,
  // which the decoding cases tie to index 5.
  EXPECT_EQ(kCCLamps[5].index, 5);
  EXPECT_EQ(kCCLamps[5].rowTop, 1440) << "index 5 sits in the fourth row";
}

// No data is not the same as a zero word, which still shows " 0", "1", "156kbps" and one lit lamp.
TEST(CCLinkWord, NoDataTurnsEveryLampOffAndEmptiesTheBoxes) {
  const CCLinkState s = ccLinkNoData();
  EXPECT_TRUE(s.station.empty() && s.stations.empty() && s.baud.empty());
  for (const CCLampRow& lamp : kCCLamps) EXPECT_FALSE(s.lit(lamp)) << lamp.bit;
}

}  // namespace
}  // namespace tev::terminal
