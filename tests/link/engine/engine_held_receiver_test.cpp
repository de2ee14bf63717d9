// A receive thread held up by a loaded machine: the drive's frames wait in
// the port's input queue while the scheduler runs on time. No time-out may
// take them for missing: neither a running stream's silence nor a request's
// answer clock fails the channel while the port holds unread bytes, and once
// the receive thread runs again everything goes on as before.

#include "tests/link/engine/held_reads.h"
#include "tests/link/engine/link_fixture.h"

namespace tev::link {
namespace {

enum class HeldWhile { AStreamRuns, ARequestWaitsForItsAnswer };
struct HeldRow {
  const char* name;
  HeldWhile what;
};
void PrintTo(const HeldRow& row, std::ostream* os) { *os << row.name; }

class HeldReceiver : public LinkTest, public ::testing::WithParamInterface<HeldRow> {
 protected:
  static constexpr int kCycle = 10;  // limits of 100 and 150 ms

  void SetUp() override {
    startStreamingLine();
    auto port = serial::TtyPort::open(line_->slavePath(), 38400);
    ASSERT_TRUE(port) << port.error;
    auto held = std::make_unique<HeldReads>(std::move(port.port));
    held_ = held.get();
    ASSERT_EQ(engine_.OpenLink(std::move(held), apartment_, [this](const LinkEvent& e) { events_.push_back(e); },
                               kCycle),
              0);
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(60).c_str());
    LinkTest::TearDown();
  }
  // Holds the reads until the drive has sent `records` more records of the
  // stream (one a cycle), then lets them go.
  void holdFor(int records) {
    const int before = stats(0).recordsSent;
    held_->hold(true);
    EXPECT_TRUE(line_->waitUntil(
        [&](drivesim::SimLine& l) { return l.driveLocked(0).stats().recordsSent >= before + records; }, 10s));
    held_->hold(false);
  }

  HeldReads* held_ = nullptr;
};

TEST_P(HeldReceiver, NoTimeOutTakesFramesStillInThePortForMissing) {
  const int stream = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_GE(stream, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, stream), 0);
  ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= 5; }, 5s));

  if (GetParam().what == HeldWhile::AStreamRuns) {
    // Four times the stream's silence limit and the line's answer time-out.
    holdFor(60);
  } else {
    const int key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x00);
    ASSERT_GE(key, KEY1);
    holdFor(60);
    EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0) << "the request is answered";
    EXPECT_EQ(engine_.ReleaseKey(SINGLE_CH, key), 0);
  }
  const int seen = recordsOf(stream);
  ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= seen + 5; }, 5s)) << "the stream goes on";
  stopStreamAndExpectTheLinkHeld(stream);
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldReceiver,
                         ::testing::Values(HeldRow{"WhileAStreamRuns", HeldWhile::AStreamRuns},
                                           HeldRow{"WhileARequestWaitsForItsAnswer", HeldWhile::ARequestWaitsForItsAnswer}),
                         [](const ::testing::TestParamInfo<HeldRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link
