#include "link/engine/receive_ring.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace tev::link {
namespace {

// One step of a ring table: what the writer or reader does and what the ring
// then holds.
struct Step {
  enum Kind { Write, Unit, Take, DiscardAll } kind;
  std::size_t n;           // bytes written or taken, or the unit size
  bool ok = true;          // Take: whether it succeeds
  std::size_t published = 0;
  std::size_t unpublished = 0;
};

struct RingCase {
  const char* name;
  std::vector<Step> steps;
};

const RingCase kRingCases[] = {
    {"bytes_before_first_read_are_dropped",
     {{Step::Write, 40, true, 0, 0},
      {Step::Take, 32, false, 0, 0},  // the first read sets the unit size to 32 ...
      {Step::Write, 32, true, 32, 0},  // ... and only what comes after it is kept
      {Step::Take, 32, true, 0, 0}}},
    {"frame_split_20_then_12_is_published_with_the_second_piece",
     {{Step::Unit, 32, true, 0, 0},
      {Step::Write, 20, true, 0, 20},
      {Step::Take, 32, false, 0, 20},
      {Step::Write, 12, true, 32, 0},
      {Step::Take, 32, true, 0, 0}}},
    {"seventy_bytes_give_two_frames",
     {{Step::Unit, 32, true, 0, 0},
      {Step::Write, 70, true, 64, 6},
      {Step::Take, 32, true, 32, 6},
      {Step::Take, 32, true, 0, 6},
      {Step::Take, 32, false, 0, 6},
      {Step::Write, 26, true, 32, 0},
      {Step::Take, 32, true, 0, 0}}},
    {"garbage_shifts_the_cut_until_drained",
     {{Step::Unit, 32, true, 0, 0},
      {Step::Write, 3, true, 0, 3},  // stray bytes
      {Step::Write, 32, true, 32, 3},
      {Step::Take, 32, true, 0, 3},  // a misaligned frame: its sum will not match
      {Step::DiscardAll, 0, true, 0, 0},
      {Step::Write, 32, true, 32, 0},
      {Step::Take, 32, true, 0, 0}}},
    {"unit_size_one_publishes_every_byte",
     {{Step::Unit, 32, true, 0, 0},
      {Step::Write, 20, true, 0, 20},
      {Step::Unit, 1, true, 20, 0},  // a new unit size re-cuts what arrived
      {Step::Write, 1, true, 21, 0},
      {Step::Take, 21, true, 0, 0}}},
    {"part_of_a_frame_published_while_draining_waits_for_the_rest_of_it",
     {{Step::Unit, 1, true, 0, 0},
      {Step::Write, 20, true, 20, 0},
      {Step::Take, 32, false, 0, 20},  // the frame read cuts from the read position
      {Step::Write, 12, true, 32, 0},
      {Step::Take, 32, true, 0, 0},
      {Step::Write, 32, true, 32, 0},  // the next frame is not held back
      {Step::Take, 32, true, 0, 0}}},
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class RingTable : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTable, PublishesWholeUnitsInOrder) {
  ReceiveRing ring;
  std::deque<std::uint8_t> readable;  // the bytes the reader should get, in order
  std::uint8_t next = 1;
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& s = GetParam().steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (s.kind) {
      case Step::Write: {
        std::vector<std::uint8_t> bytes(s.n);
        for (auto& b : bytes) b = next++;
        const bool keeps = ring.unitSize() != 0;
        ring.write(bytes);
        if (keeps) readable.insert(readable.end(), bytes.begin(), bytes.end());
        break;
      }
      case Step::Unit: ring.setUnitSize(s.n); break;
      case Step::Take: {
        ring.setUnitSize(s.n);
        std::vector<std::uint8_t> got(s.n);
        ASSERT_EQ(ring.take(got), s.ok);
        if (s.ok) {
          std::vector<std::uint8_t> want(readable.begin(), readable.begin() + static_cast<std::ptrdiff_t>(s.n));
          EXPECT_EQ(got, want);
          readable.erase(readable.begin(), readable.begin() + static_cast<std::ptrdiff_t>(s.n));
        }
        break;
      }
      case Step::DiscardAll:
        ring.discardAll();
        readable.clear();
        break;
    }
    EXPECT_EQ(ring.published(), s.published);
    EXPECT_EQ(ring.unpublished(), s.unpublished);
  }
}

INSTANTIATE_TEST_SUITE_P(Ring, RingTable, ::testing::ValuesIn(kRingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RingWrapTest, FrameStraddlingTheEndReadsBackWholeAndInOrder) {
  ReceiveRing ring;
  ring.setUnitSize(32);
  // Fill up to write position 319,990 in reads of up to 16 KB, as the receive
  // thread does, taking frames as they are published.
  std::uint32_t counter = 0;
  auto chunk = [&](std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(counter++ * 7);
    return bytes;
  };
  std::uint32_t expected = 0;
  auto takeFrame = [&] {
    std::array<std::uint8_t, 32> f{};
    if (!ring.take(f)) return false;
    for (auto b : f) EXPECT_EQ(b, static_cast<std::uint8_t>(expected++ * 7));
    return true;
  };
  std::size_t remaining = 319'990;
  while (remaining > 0) {
    const std::size_t n = std::min<std::size_t>(remaining, 16'384);
    ring.write(chunk(n));
    remaining -= n;
    while (takeFrame()) {}
  }
  EXPECT_EQ(ring.writePosition(), 319'990u);
  EXPECT_EQ(ring.unpublished(), 319'990u % 32);
  ring.write(chunk(42));  // crosses the end of the buffer
  EXPECT_EQ(ring.writePosition(), 32u);
  EXPECT_EQ(ring.publishedUnits(32), 2u);
  EXPECT_TRUE(takeFrame());
  EXPECT_TRUE(takeFrame());
  EXPECT_FALSE(takeFrame());
  EXPECT_EQ(expected, 320'032u / 32 * 32);
  EXPECT_EQ(ring.droppedBytes(), 0u);
}

TEST(RingOverrunTest, OldestWholeFramesGiveWayToNewBytes) {
  ReceiveRing ring(100);  // room for three frames
  ring.setUnitSize(32);
  std::vector<std::uint8_t> frames(5 * 32);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::uint8_t>(i / 32);
  ring.write(std::span(frames).first(64));
  ring.write(std::span(frames).subspan(64, 64));  // 128 bytes waiting would not fit
  EXPECT_EQ(ring.droppedBytes(), 32u);
  EXPECT_EQ(ring.publishedUnits(32), 3u);
  std::array<std::uint8_t, 32> f{};
  for (std::uint8_t id : {1, 2, 3}) {
    ASSERT_TRUE(ring.take(f));
    EXPECT_EQ(f.front(), id);
    EXPECT_EQ(f.back(), id);
  }
  EXPECT_FALSE(ring.take(f));
}

TEST(RingResetTest, ResetDropsEverythingAndStopsPublishing) {
  ReceiveRing ring;
  ring.setUnitSize(32);
  std::vector<std::uint8_t> bytes(64, 0x55);
  ring.write(bytes);
  ring.reset();
  EXPECT_EQ(ring.published(), 0u);
  ring.write(bytes);
  EXPECT_EQ(ring.published(), 0u);
  EXPECT_EQ(ring.unpublished(), 0u);
}

}  // namespace
}  // namespace tev::link
