// The stop of a realtime stream against drives recorded on the line that act
// otherwise than the simulator: the simulated drive plays each recording's
// side (tests/drivesim/traces/) and then goes on from where it left off. Both
// answer 2 ms after each frame and send a status report after every record;
// after the stop's accept they send one more report, then the stream's last
// record (Mode 0) while they still hold the stop's answer, which only a NOP
// fetches. The stop goes out right after a record, as in the recordings,
// with the keys the recording shows or those the engine hands out first. The
// stop is answered, the stream ends with its last record, the link stays up
// and the drive holds nothing of ours.

#include "tests/drivesim/trace_file.h"
#include "tests/link/engine/link_fixture.h"

#include <string>

namespace tev::link {
namespace {

using drivesim::SimDrive;

struct RecordedStop {
  const char* name;
  const char* trace;
  int streamKey;  // the key the stream takes (the stop takes the next free one)
};
void PrintTo(const RecordedStop& row, std::ostream* os) { *os << row.name; }

class RecordedStops : public LinkTest, public ::testing::WithParamInterface<RecordedStop> {
 protected:
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(60).c_str());
    LinkTest::TearDown();
  }
};

TEST_P(RecordedStops, TheStopIsAnsweredAndTheStreamEndsWithTheLinkUp) {
  const RecordedStop& row = GetParam();
  std::string error;
  const auto trace = drivesim::readRecordedTrace(drivesim::recordedTracePath(row.trace), error);
  ASSERT_TRUE(trace) << error;
  line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = 10ms, .traceFrames = true});
  line_->addDrive(0);
  line_->start();
  drive(0, [&](SimDrive& d) {
    d.setHandler(0x1000, drivesim::stream({.records = 1'000'000}));
    d.setHandler(0x0101, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
      drive.endStream(0x1000);
      return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
    }));
    d.faults().fastAnswer = 2ms;
    d.replay(*trace);
  });
  openLink({}, 10);
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);

  // Requests before the stream move the keys on to the row's.
  for (int k = KEY1; k < row.streamKey; ++k) ASSERT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_EQ(key, row.streamKey);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  const auto records = [&] {
    int n = 0;
    for (const LinkEvent& e : events_) n += e.kind == EventKind::RecordReceived && e.key == key ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(pumpUntil([&] { return records() >= 20; }, 5s));
  const int seen = records();
  ASSERT_TRUE(pumpUntil([&] { return records() > seen; }, 5s));
  ASSERT_EQ(syncRequest(SINGLE_CH, 0x01, 0x01), 0) << "the stop is answered";
  ASSERT_TRUE(pumpUntil(
      [&] {
        for (const LinkEvent& e : events_)
          if (e.kind == EventKind::RecordReceived && e.key == key && e.final != 0) return true;
        return false;
      },
      5s))
      << "the stream ends";
  EXPECT_TRUE(drive(0, [](SimDrive& d) { return d.replayFinished(); })) << "the recording was played to its end";
  for (const LinkEvent& e : events_) {
    EXPECT_NE(e.kind, EventKind::LinkError) << "code " << e.code;
    if (e.kind == EventKind::RecordReceived) {
      EXPECT_NE(e.final, -1);
    }
  }
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  EXPECT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(0).keyStatus() == 0; }, 2s))
      << "the drive holds nothing of ours";
  EXPECT_EQ(stats(0).overlappingPolls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, RecordedStops,
    ::testing::Values(RecordedStop{"ParameterMonitorKeysAsRecorded", "stop-fast-status-parameter-monitor.txt", 3},
                      RecordedStop{"ParameterMonitorFirstKeys", "stop-fast-status-parameter-monitor.txt", 1},
                      RecordedStop{"OscilloscopeKeysAsRecorded", "stop-fast-status-oscilloscope.txt", 2},
                      RecordedStop{"OscilloscopeFirstKeys", "stop-fast-status-oscilloscope.txt", 1}),
    [](const ::testing::TestParamInfo<RecordedStop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link
