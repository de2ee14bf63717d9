// Reads over a faulty line against the simulated drive: a request the drive
// keeps busy ends within the busy limit as a silent drive's does; a stream
// that can no longer end (its channel failed, its line hung up, its key ended
// without a last record, its channel set up again, it stalled) ends towards
// its receiver with exactly one last record event (final -1) and nothing
// after it; and a record late after the drive's answer to the silence probe
// keeps a healthy stream.

#include "tests/link/engine/link_fixture.h"

#include <algorithm>
#include <functional>
#include <future>

namespace tev::link {
namespace {

using drivesim::SimDrive;
using Clock = std::chrono::steady_clock;

constexpr auto kBusyLimit = 2000ms;

// ---- the busy limit ---------------------------------------------------------

struct BusyCase {
  const char* name;
  std::function<void(SimDrive&)> setUp;  // the drive's fault
  bool event;                            // an Ev request (the caller returns once it is taken)
  int expected;                          // the synchronous wait's result
  bool boundEndsIt;                      // only the busy limit ends it (no earlier time-out)
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyLimit : public LinkTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyLimit, ARequestKeptBusyEndsAsASilentDrivesWithinTheLimit) {
  const BusyCase& c = GetParam();
  startLine({0});
  drive(0, [&c](SimDrive& d) { c.setUp(d); });
  openLink({.busyLimit = kBusyLimit});
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const auto start = Clock::now();
  const int key = engine_.BuildRequest(SINGLE_CH, c.event, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_GT(key, 0);
  const int r = engine_.WaitAnswer(SINGLE_CH, key);
  if (c.event) {
    ASSERT_EQ(r, 0) << "taken";
    ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }, kBusyLimit + 5s));
  } else {
    EXPECT_EQ(r, c.expected);
  }
  const auto took = Clock::now() - start;
  // Within the limit and the scheduler's answer to it on a loaded machine.
  EXPECT_LT(took, kBusyLimit + 3s);
  if (c.expected == RET_TIMEOUT) {
    if (c.boundEndsIt) {
      EXPECT_GE(took, kBusyLimit);
    }
    ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }));
    const auto errors = eventsOf(EventKind::LinkError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, RET_TIMEOUT);
    EXPECT_TRUE(engine_.IsChannelFailed(SINGLE_CH));
    EXPECT_TRUE(eventsOf(EventKind::DataReceived).empty());
  } else {
    EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drives, BusyLimit,
    ::testing::Values(
        BusyCase{"busy_for_ever", [](SimDrive& d) { d.faults().busyAtCode = 0x3000; }, false, RET_TIMEOUT, true},
        BusyCase{"busy_for_ever_ev", [](SimDrive& d) { d.faults().busyAtCode = 0x3000; }, true, RET_TIMEOUT, true},
        // The polled answer does not come: the poll's own time-out ends it.
        BusyCase{"answer_lost", [](SimDrive& d) { d.faults().loseAnswerCode = 0x3000; }, false, RET_TIMEOUT, false},
        // Slow, but within the limit: answered.
        BusyCase{"slow_within_the_limit", [](SimDrive& d) { d.setHandler(0x3000, drivesim::transient(400)); },
                 false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop of a stream that stalled: the drive takes it and holds its answer
// until the stream's last record, which never comes. The synchronous stop
// returns within the limit.
TEST_F(LinkTest, AStopOfAStalledStreamReturnsWithinTheBusyLimit) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1000, drivesim::stream({.records = 1'000'000}));
    d.setHandler(0x0101, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
      drive.endStream();
      return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
    }));
    d.faults().streams[0x1000].stallAfter = 5;
  });
  openLink({.busyLimit = kBusyLimit});
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int stream = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, stream), 0);
  ASSERT_TRUE(pumpUntil([&] { return events_.size() >= 5; }));
  const auto start = Clock::now();
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x01, 0x01), RET_TIMEOUT);
  EXPECT_LT(Clock::now() - start, kBusyLimit + 3s);
  EXPECT_TRUE(drive(0, [](SimDrive& d) { return d.streamRunning(); })) << "the drive's stream never ended";
}

// A channel that fails on one key ends the wait of every caller on the
// channel: a table start, which no limit ends, waits while another request
// that the drive keeps busy fails the channel at the busy limit. Once the
// channel has failed its slots are timed no further, so the table start's
// caller must be woken by the failure itself.
TEST_F(LinkTest, AChannelFailureOnOneKeyEndsTheWaitOnAnother) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x4003, drivesim::transient(1'000'000));
    d.faults().busyAtCode = 0x3000;
  });
  openLink({.busyLimit = kBusyLimit});
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int table = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x40, 0x03);
  ASSERT_GT(table, 0);
  auto tableWait = std::async(std::launch::async, [&] { return engine_.WaitAnswer(SINGLE_CH, table); });
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_TIMEOUT);
  const bool woke = tableWait.wait_for(kBusyLimit) == std::future_status::ready;
  if (!woke) engine_.CloseLink();  // lets the waiting thread go
  ASSERT_TRUE(woke) << "the table start's caller still waits on a failed channel";
  EXPECT_EQ(tableWait.get(), RET_TIMEOUT);
  EXPECT_TRUE(engine_.IsChannelFailed(SINGLE_CH));
}

// ---- streams that can no longer end -------------------------------------------

struct EndCase {
  const char* name;
  std::function<void(SimDrive&)> setUp;  // before the stream starts
  // After its first records: what ends it (on the test's thread).
  std::function<void(LinkEngine&, drivesim::SimLine&)> cut;
  bool channelFails;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class StreamEnd : public LinkTest, public ::testing::WithParamInterface<EndCase> {};

// The channel set up again under the stream: that succeeds.
void setUpAgain(LinkEngine& engine, drivesim::SimLine&) {
  std::int32_t ret = 0;
  EXPECT_EQ(engine.InitLink(SINGLE_CH, ret, false), 0) << "the channel could not be set up again";
  EXPECT_EQ(ret, RET_OK);
}

TEST_P(StreamEnd, AStreamThatCanNoLongerEndGetsOneLastEventWithFinalMinusOne) {
  const EndCase& c = GetParam();
  constexpr int kRecords = 200;
  startLine({0});
  drive(0, [&c](SimDrive& d) {
    d.setHandler(0x1202, drivesim::stream({.records = kRecords}));
    c.setUp(d);
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  std::vector<std::int16_t> finals;
  std::vector<std::int32_t> counts;
  int key = -1;
  onEvent_ = [&](const LinkEvent& e) {
    if (e.kind != EventKind::RecordReceived || e.key != key) return;
    finals.push_back(e.final);
    counts.push_back(e.count);
  };
  key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x12, 0x02);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return finals.size() >= 5; }));
  c.cut(engine_, *line_);
  const auto ended = [&] { return std::count_if(finals.begin(), finals.end(), [](int f) { return f != 0; }); };
  ASSERT_TRUE(pumpUntil([&] { return ended() > 0; }, 15s));
  // Nothing of the stream after its end, however long the drive goes on.
  pumpUntil([&] { return ended() > 1; }, std::chrono::milliseconds(20 * kCycleMs));
  EXPECT_EQ(ended(), 1);
  EXPECT_EQ(finals.back(), -1);
  EXPECT_LE(finals.size(), static_cast<std::size_t>(kRecords));
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_GE(counts[i], counts[i - 1]) << i;
  EXPECT_EQ(engine_.IsChannelFailed(SINGLE_CH), c.channelFails);
  if (c.channelFails) {
    EXPECT_FALSE(eventsOf(EventKind::LinkError).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StreamEnd,
    ::testing::Values(
        EndCase{"stray_bytes_mid_stream", [](SimDrive& d) { d.faults().streams[0x1202].strayAfter = 20; },
                [](LinkEngine&, drivesim::SimLine&) {}, true},
        EndCase{"line_hung_up", [](SimDrive& d) { d.faults().streams[0x1202].silentAfter = 10; },
                [](LinkEngine&, drivesim::SimLine& line) { line.hangUp(); }, true},
        // The last record is lost: the drive reports the key idle without it.
        EndCase{"key_ended_without_its_last_record",
                [](SimDrive& d) { d.faults().streams[0x1202].lostAt = 199; }, [](LinkEngine&, drivesim::SimLine&) {},
                false},
        EndCase{"stalled", [](SimDrive& d) { d.faults().streams[0x1202].stallAfter = 10; },
                [](LinkEngine&, drivesim::SimLine&) {}, false},
        EndCase{"channel_set_up_again", [](SimDrive& d) { d.faults().streams[0x1202].silentAfter = 10; },
                setUpAgain, false},
        // Set up again while its records still come: a record being taken
        // as the channel is set up again adds no second end, and a record
        // still on its way after it is no answer to anything.
        EndCase{"channel_set_up_again_mid_stream", [](SimDrive&) {}, setUpAgain, false},
        // The channel's drive state forgotten after a restart (the drive
        // stops its stream as it restarts).
        EndCase{"channel_reset", [](SimDrive& d) { d.faults().streams[0x1202].silentAfter = 10; },
                [](LinkEngine& engine, drivesim::SimLine&) { engine.ResetChannel(SINGLE_CH); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the silence probe ----------------------------------------------------------

// A stream silent for its limit is asked, by a NOP, whether its drive still
// answers. The drive answers, and a moment later its stream's records come
// again: the stream goes on, nothing ends it.
TEST_F(LinkTest, ARecordLateAfterTheDrivesAnswerToTheSilenceProbeKeepsTheStream) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1300, drivesim::stream({.records = 1'000'000}));
    d.faults().streamSilentAfter = 3;
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  std::vector<std::int16_t> finals;
  onEvent_ = [&](const LinkEvent& e) {
    if (e.kind == EventKind::RecordReceived) finals.push_back(e.final);
  };
  const int nopsBefore = stats(0).nops;
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x13, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return finals.size() == 3; }));
  // The NOP reaches the drive after the silence; it answers in its next tick,
  // and its records come again a few ticks later.
  ASSERT_TRUE(line_->waitUntil([&](drivesim::SimLine& l) { return l.driveLocked(0).stats().nops > nopsBefore; },
                               10s));
  drive(0, [](SimDrive& d) { d.resumeStream(false); });
  // Longer than the silence limit twice over: the stream runs on.
  pumpUntil([&] { return std::find(finals.begin(), finals.end(), -1) != finals.end(); },
            std::chrono::milliseconds(3 * 15 * kCycleMs));
  EXPECT_EQ(std::count(finals.begin(), finals.end(), 0), static_cast<long>(finals.size()));
  EXPECT_GT(finals.size(), 100u);
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
}

}  // namespace
}  // namespace tev::link
