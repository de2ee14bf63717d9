// One poll at a time, at the real 10 ms cycle: against a drive that answers
// at its next tick or 2 to 3 ms after each frame, and that sends a status
// report of its own after none, every or every second record, no NOP goes
// out before the drive has answered the frame sent before it, and every
// answer is acknowledged by the first NOP after it. Requests go out while a
// realtime stream runs, and while a stalled stream's stop is held by the
// drive (a stream that sends nothing more, Mode 1, its stop taken and never
// answered).

#include "tests/drivesim/answer_timing.h"
#include "tests/link/engine/link_fixture.h"

#include <string>

namespace tev::link {
namespace {

using drivesim::SimDrive;

constexpr int kRequests = 12;
constexpr std::uint16_t kRealtime = 0x1000;
constexpr std::uint16_t kSweep = 0x1400;
constexpr std::uint16_t kSweepStop = 0x1401;

class OnePoll : public LinkTest, public ::testing::WithParamInterface<drivesim::AnswerTiming> {
 protected:
  void SetUp() override {
    const drivesim::AnswerTiming& row = GetParam();
    line_ = std::make_unique<drivesim::SimLine>(
        drivesim::LineOptions{.tick = drivesim::kRealCycleTick, .traceFrames = true});
    line_->addDrive(0);
    line_->start();
    drive(0, [&row](SimDrive& d) {
      d.setHandler(kRealtime, drivesim::stream({.records = 1'000'000}));
      d.setHandler(kSweep, drivesim::stream({.records = 1'000'000}));
      d.setHandler(0x0101, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
        drive.endStream(kRealtime);
        return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
      }));
      d.setHandler(kSweepStop, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
        drive.endStream(kSweep);
        return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
      }));
      d.setHandler(0x3001, drivesim::transient(1));
      drivesim::applyAnswerTiming(d, row, {kRealtime, kSweep});
      d.faults().streams[kSweep].stallAfter = 5;
    });
    openLink({}, static_cast<int>(drivesim::kRealCycleTick.count()));
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(300).c_str());
    LinkTest::TearDown();
  }

  int records(int key, std::size_t since) const {
    int n = 0;
    for (std::size_t i = since; i < events_.size(); ++i)
      n += events_[i].kind == EventKind::RecordReceived && events_[i].key == key ? 1 : 0;
    return n;
  }
  // Synchronous requests, one after another, each answered with its own data.
  void requestsAnswered() {
    for (int i = 0; i < kRequests; ++i) {
      FrameFields fields;
      fields.h[0] = static_cast<std::int16_t>(100 + i);
      DataAnswer out;
      ASSERT_EQ(syncRequest(SINGLE_CH, 0x30, 0x01, fields, &out), 0) << "request " << i;
      EXPECT_EQ(out.h[0], 100 + i);
    }
  }
  void expectOnePollAtATime() {
    const drivesim::DriveStats d = stats(0);
    EXPECT_GT(d.nops, 0);
    EXPECT_EQ(d.overlappingPolls, 0) << "a NOP went out before the drive answered the frame before it";
    EXPECT_EQ(d.lateAcks, 0) << "an answer acknowledged by a later NOP than the first after it";
    for (const LinkEvent& e : events_) EXPECT_NE(e.kind, EventKind::LinkError) << "code " << e.code;
  }
};

TEST_P(OnePoll, RequestsWhileARealtimeStreamRuns) {
  const std::size_t before = events_.size();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return records(key, before) >= 5; }, 5s));
  requestsAnswered();
  ASSERT_EQ(syncRequest(SINGLE_CH, 0x01, 0x01), 0) << "the stop is answered";
  ASSERT_TRUE(pumpUntil([&] { return !events_.empty() && events_.back().final == 1; }, 5s)) << "the stream ends";
  expectOnePollAtATime();
}

TEST_P(OnePoll, RequestsWhileAStalledStreamsStopIsHeld) {
  const std::size_t before = events_.size();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic3, 0x14, 0x00);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return records(key, before) >= 5; }, 5s));
  // The stop is taken and held: its caller gives up on it (an Ev request
  // that nobody waits for any longer), and the drive keeps it busy.
  const int stop = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Bare, 0x14, 0x01);
  ASSERT_GE(stop, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, stop), 0);
  requestsAnswered();
  EXPECT_TRUE(drive(0, [](SimDrive& d) { return d.streamRunning(); })) << "the stream stalled, its stop held";
  expectOnePollAtATime();
}

INSTANTIATE_TEST_SUITE_P(Rows, OnePoll, ::testing::ValuesIn(drivesim::kAnswerTimings),
                         [](const ::testing::TestParamInfo<drivesim::AnswerTiming>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tev::link
