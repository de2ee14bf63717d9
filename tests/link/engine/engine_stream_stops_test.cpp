// The stop of a realtime stream at the real 10 ms cycle, against a drive that
// answers at its next tick or 2 to 3 ms after each frame, and that sends a
// status report of its own after none, every or every second record. The
// stop is answered and acknowledged by the first NOP after its answer, the
// stream ends with its last record, the link stays up, and no NOP goes out
// before the drive answered the frame before it.

#include "tests/drivesim/answer_timing.h"
#include "tests/link/engine/link_fixture.h"

#include <string>
#include <vector>

namespace tev::link {
namespace {

using drivesim::SimDrive;

constexpr int kStops = 5;
constexpr int kRecordsBeforeStop = 12;

// Each timing, with the drive's keys reported busy until their answer is
// acknowledged, or only while it works on them (a finished request reported
// idle, its answer held for a NOP).
struct StopRow {
  drivesim::AnswerTiming timing;
  bool busyOnlyAtWork;
};
void PrintTo(const StopRow& row, std::ostream* os) {
  *os << row.timing.name << (row.busyOnlyAtWork ? "BusyOnlyAtWork" : "");
}
std::vector<StopRow> stopRows() {
  std::vector<StopRow> rows;
  for (bool atWork : {false, true})
    for (const drivesim::AnswerTiming& t : drivesim::kAnswerTimings) rows.push_back({t, atWork});
  return rows;
}

class StreamStops : public LinkTest, public ::testing::WithParamInterface<StopRow> {
 protected:
  // The frames of a failed case, to read what went wrong.
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(300).c_str());
    LinkTest::TearDown();
  }
};

TEST_P(StreamStops, EachStopIsAnsweredAcknowledgedAtOnceAndEndsTheStream) {
  const StopRow& row = GetParam();
  line_ = std::make_unique<drivesim::SimLine>(
      drivesim::LineOptions{.tick = drivesim::kRealCycleTick, .traceFrames = true});
  line_->addDrive(0);
  line_->start();
  drive(0, [&row](SimDrive& d) {
    d.setHandler(0x1000, drivesim::stream({.records = 1'000'000}));
    d.setHandler(0x0101, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
      drive.endStream(0x1000);
      return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
    }));
    drivesim::applyAnswerTiming(d, row.timing, {0x1000});
    d.faults().busyOnlyAtWork = row.busyOnlyAtWork;
  });
  openLink({}, static_cast<int>(drivesim::kRealCycleTick.count()));
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);

  for (int stop = 0; stop < kStops; ++stop) {
    SCOPED_TRACE("stop " + std::to_string(stop + 1));
    const std::size_t before = events_.size();
    const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
    ASSERT_GE(key, KEY1);
    ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
    int records = 0;
    bool ended = false;
    const auto count = [&] {
      records = 0;
      ended = false;
      for (std::size_t i = before; i < events_.size(); ++i) {
        if (events_[i].kind != EventKind::RecordReceived || events_[i].key != key) continue;
        ++records;
        ended = ended || events_[i].final != 0;
      }
    };
    ASSERT_TRUE(pumpUntil([&] { return count(), records >= kRecordsBeforeStop; }, 5s));
    ASSERT_EQ(syncRequest(SINGLE_CH, 0x01, 0x01), 0) << "the stop is answered";
    ASSERT_TRUE(pumpUntil([&] { return count(), ended; }, 5s)) << "the stream ends";
    for (std::size_t i = before; i < events_.size(); ++i) {
      EXPECT_NE(events_[i].kind, EventKind::LinkError) << "code " << events_[i].code;
      if (events_[i].kind == EventKind::RecordReceived) {
        EXPECT_NE(events_[i].final, -1);
      }
    }
    ASSERT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
    // The drive holds nothing of ours: every answer of it was acknowledged.
    EXPECT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(0).keyStatus() == 0; }, 2s));
    // Its last event taken, the stream's slot is freed for the next start.
    ASSERT_EQ(engine_.ReleaseKey(SINGLE_CH, key), 0);
    ASSERT_TRUE(pumpUntil([&] { return engine_.RecordCount(SINGLE_CH, key) == 0; }, 2s));
  }
  const drivesim::DriveStats d = stats(0);
  EXPECT_EQ(d.overlappingPolls, 0) << "a NOP went out before the drive answered the frame before it";
  EXPECT_EQ(d.lateAcks, 0) << "an answer acknowledged by a later NOP than the first after it";
  if (row.timing.statusEvery > 0) {
    EXPECT_GT(d.ownStatusReports, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, StreamStops, ::testing::ValuesIn(stopRows()),
                         [](const ::testing::TestParamInfo<StopRow>& info) {
                           return std::string(info.param.timing.name) + (info.param.busyOnlyAtWork ? "BusyOnlyAtWork" : "");
                         });

}  // namespace
}  // namespace tev::link
