// Streams against a simulated drive: records with their counts, the wrap of
// the record store, the last record, a record after the frame that ended its
// stream, a stream on a failed channel, and a stream whose drive falls silent.

#include "tests/link/engine/link_fixture.h"

#include <algorithm>

namespace tev::link {
namespace {

using drivesim::SimDrive;

struct Seen {
  std::int32_t count;
  std::int16_t final;
  std::int16_t h1;  // the record's data, read in the event handler
};

class StreamTest : public LinkTest {
 protected:
  // Reads each record as its event arrives, as the host's receivers do.
  void readRecordsOnEvents() {
    onEvent_ = [this](const LinkEvent& e) {
      if (e.kind != EventKind::RecordReceived) return;
      DataAnswer answer;
      answer.h[0] = -1;
      engine_.ReadData(e.channel, e.key, e.count, answer);
      seen_.push_back({e.count, e.final, answer.h[0]});
    };
  }
  bool lastSeen(int final) const { return !seen_.empty() && seen_.back().final == final; }

  std::vector<Seen> seen_;
};

TEST_F(StreamTest, FifteenHundredRecordsWrapTheStoreAndEndWithFinalOne) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.setHandler(0x1200, drivesim::stream({.records = 1500})); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();

  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x12, 0x00);
  ASSERT_EQ(key, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, CYCLIC, false), -1);  // one stream per channel
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(1); }, 20s));

  ASSERT_EQ(seen_.size(), 1500u);
  for (int i = 0; i < 1499; ++i) {
    ASSERT_EQ(seen_[i].count, i % 1000) << i;
    ASSERT_EQ(seen_[i].final, 0) << i;
    ASSERT_EQ(seen_[i].h1, i) << i;
  }
  // The frame that ends the stream is stored twice (record 499, then 500 as
  // the last record); only the second store is announced.
  EXPECT_EQ(seen_.back().count, 500);
  EXPECT_EQ(seen_.back().h1, 1499);
  // Read after its last event was taken, the slot is free again.
  EXPECT_EQ(engine_.RecordCount(SINGLE_CH, key), 0);
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, CYCLIC, false), KEY2);
  std::uint64_t expected = 0;
  for (const LinkEvent& e : events_) EXPECT_EQ(e.sequence, expected++);
}

TEST_F(StreamTest, AStreamOfOneRecordEndsWithItsFirstFrame) {
  startLine({0});
  // The drive answers the start with the stream's only record: key idle, Mode 0.
  drive(0, [](SimDrive& d) { d.setHandler(0x1300, drivesim::stream({.records = 1})); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x13, 0x00);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(1); }));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].count, 0);
  EXPECT_EQ(seen_[0].h1, 0);
  // No time-out: the channel serves the next request, and the key is free again.
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
  EXPECT_EQ(engine_.RecordCount(SINGLE_CH, key), 0);
}

// A drive that sends the frame that ends its stream (key idle, Mode 0)
// before the record it should follow, which then comes with its key busy and
// Mode 1, the host slow to take the last record: the stream ends once, with
// the record the ending frame carries; the record after it is announced
// nowhere (no second last record), and its Mode is no stream of the channel:
// a stream start is taken at once. The key busy it reported is the drive's
// no longer either, and no request would bring a newer frame: the drive is
// asked once, by a NOP (whose answer the drive sends late here).
TEST_F(StreamTest, ARecordAfterTheFrameThatEndedItsStreamIsNoRecordAndTheDriveIsAskedOnce) {
  constexpr int kLateTicks = 300;
  startLine({0});
  drive(0, [](SimDrive& d) {
    drivesim::StreamPlan plan{.records = 10};
    plan.record = [&d](int i) {
      // The record that goes out last: every frame after it comes late.
      if (i == 8) d.faults().answerDelayTicks = kLateTicks;
      FrameFields f;
      f.h[0] = i;
      return drivesim::AnswerBody::fields(COMMAND_TYPE0, f);
    };
    d.setHandler(0x1202, drivesim::stream(plan));
    d.faults().streams[0x1202].swapAt = 8;
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  const int nopsBefore = stats(0).nops;
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x12, 0x02);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  // The host takes no event until the link has read the record after the
  // end: the drive hears the NOP that follows it.
  ASSERT_TRUE(line_->waitUntil(
      [nopsBefore](drivesim::SimLine& l) { return l.driveLocked(0).stats().nops > nopsBefore; }, 5s))
      << "the drive is asked after the record that came after the end";
  EXPECT_GE(engine_.ClaimKey(SINGLE_CH, CYCLIC, false), KEY1) << "a stream start is taken before the drive answers";
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(1) && engine_.PendingEventCount() == 0; }));
  EXPECT_EQ(std::count_if(seen_.begin(), seen_.end(), [](const Seen& r) { return r.final != 0; }), 1)
      << "one end";
  EXPECT_EQ(seen_.back().h1, 9) << "the record that the ending frame carries";
  EXPECT_EQ(seen_.size(), 9u) << "records 0 to 7, then the end";

  // The next stream runs whole, after the drive's answer to the NOP.
  drive(0, [](SimDrive& d) {
    d.faults().streams.clear();
    d.faults().answerDelayTicks = 0;
  });
  seen_.clear();
  const int next = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x12, 0x02);
  ASSERT_GE(next, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, next), 0);
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(1); }));
  EXPECT_EQ(seen_.size(), 10u);
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
  pumpUntil([&] { return stats(0).nops > nopsBefore + 1; }, std::chrono::milliseconds(5 * kCycleMs));
  EXPECT_EQ(stats(0).nops, nopsBefore + 1) << "no further NOP";
}

// A stream whose channel fails can no longer end by the drive's own last
// record (the frames may never be trusted again): it ends at once, with one
// last record event (final -1, the newest record) before the error events,
// and nothing of it reaches the host afterwards, the drive's end included.
TEST_F(StreamTest, AStreamOnAFailedChannelEndsAtOnceWithFinalMinusOne) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1202, drivesim::stream({.records = 20}));
    d.setHandler(0x3001, drivesim::transient(1'000'000));
    d.faults().streamSilentAfter = 5;
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x12, 0x02);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return seen_.size() == 5; }));

  // Another request gets an answer with a bad sum: the channel fails, with
  // one error event for each busy key (the stream's and this one).
  drive(0, [](SimDrive& d) { d.faults().wrongSum = 1; });
  const int other = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x01);
  ASSERT_EQ(other, KEY2);
  EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, other), RET_CHECKSUM_ERROR);
  ASSERT_TRUE(pumpUntil([&] { return eventsOf(EventKind::LinkError).size() == 2; }));
  ASSERT_TRUE(lastSeen(-1) || pumpUntil([&] { return lastSeen(-1); }));
  ASSERT_EQ(seen_.size(), 6u);
  EXPECT_EQ(seen_.back().count, 4) << "the newest record";
  EXPECT_EQ(seen_.back().h1, 4);
  const auto last = std::find_if(events_.begin(), events_.end(), [](const LinkEvent& e) {
    return e.kind == EventKind::RecordReceived && e.final == -1;
  });
  ASSERT_NE(last, events_.end());
  for (const LinkEvent& e : eventsOf(EventKind::LinkError)) {
    EXPECT_EQ(e.channel, SINGLE_CH);
    EXPECT_EQ(e.code, RET_CHECKSUM_ERROR);
    EXPECT_LT(last->sequence, e.sequence);
  }

  // The drive now ends its stream: nothing more reaches the host.
  drive(0, [](SimDrive& d) { d.resumeStream(true); });
  ASSERT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return !l.driveLocked(0).streamRunning(); }, 5s));
  pumpUntil([&] { return seen_.size() > 6; }, std::chrono::milliseconds(5 * kCycleMs));
  EXPECT_EQ(seen_.size(), 6u);
  EXPECT_EQ(eventsOf(EventKind::LinkError).size(), 2u);
}

// A stream whose records have begun gets one every drive cycle: when they
// stop for the line's answer time-out (cycle x 15, times the channels open on
// a multi-drop line) the drive is asked once, by a NOP. A drive that answers
// it has only stalled its stream: the stream alone ends (its last record
// event, final -1), no error event, and the channel serves the next request.
// A drive that does not answer within the answer time-out is lost: the
// channel fails as for a lost answer, the stream's last record event (final
// -1), then the error event.
struct SilenceCase {
  const char* name;
  std::vector<std::uint8_t> drives;  // addresses; the first one streams
  std::vector<int> channels;         // opened in this order; the first one streams
  int linesTimeOutCycles;            // the expected silence limit in cycles
  bool driveAnswers;                 // the streaming drive still answers the NOP
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

class StreamSilence : public StreamTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(StreamSilence, RecordsThatStopEndTheStreamOrFailTheChannelAsTheDriveAnswers) {
  const SilenceCase& c = GetParam();
  line_ = std::make_unique<drivesim::SimLine>(
      drivesim::LineOptions{.tick = 1ms, .singleDriveAddress = c.channels.front() == SINGLE_CH});
  for (std::uint8_t a : c.drives) line_->addDrive(a);
  line_->start();
  drive(c.drives.front(), [](SimDrive& d) {
    d.setHandler(0x1300, drivesim::stream({.records = 100000}));
    d.faults().streamSilentAfter = 3;
  });
  openLink();
  for (int ch : c.channels) ASSERT_EQ(engine_.OpenChannel(ch), 0) << ch;
  const int ch = c.channels.front();
  readRecordsOnEvents();
  const int nopsBefore = drive(c.drives.front(), [](SimDrive& d) { return d.stats().nops; });
  const int key = engine_.BuildRequest(ch, true, RequestVariant::Cyclic1, 0x13, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(ch, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return seen_.size() == 3; }));
  if (!c.driveAnswers) drive(c.drives.front(), [](SimDrive& d) { return (d.mute(), 0); });
  // The silence began with the third record's frame, a moment before its event.
  const auto silentFrom = std::chrono::steady_clock::now() - std::chrono::milliseconds(kCycleMs);
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(-1); }, 10s));
  EXPECT_GE(std::chrono::steady_clock::now() - silentFrom, std::chrono::milliseconds(c.linesTimeOutCycles * kCycleMs));

  // The last record event (the newest record, final -1).
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_.back().final, -1);
  EXPECT_EQ(seen_.back().count, 2);
  if (c.driveAnswers) {
    EXPECT_GT(drive(c.drives.front(), [](SimDrive& d) { return d.stats().nops; }), nopsBefore)
        << "the drive was asked";
    // The stream alone ended: no error, the channel stays up.
    pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }, std::chrono::milliseconds(5 * kCycleMs));
    EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
    EXPECT_FALSE(engine_.IsChannelFailed(ch));
    EXPECT_EQ(engine_.ReleaseKey(ch, key), 0);
    EXPECT_EQ(engine_.RecordCount(ch, key), 0);
    EXPECT_EQ(syncRequest(ch, 0x30, 0x00), 0) << "the drive is still served";
    // The drive then ends its stream: its late frames are no records of the
    // ended stream, and a new stream may start once the drive is idle.
    drive(c.drives.front(), [](SimDrive& d) { return (d.resumeStream(true), 0); });
    int next = -1;
    ASSERT_TRUE(pumpUntil([&] {
      if (next < 0) next = engine_.BuildRequest(ch, true, RequestVariant::Cyclic1, 0x13, 0x00);
      return next >= 0;
    }));
    EXPECT_EQ(engine_.WaitAnswer(ch, next), 0);
    ASSERT_TRUE(pumpUntil([&] { return seen_.size() > 4; }));
    EXPECT_EQ(seen_[4].final, 0) << "the new stream's first record";
    EXPECT_EQ(seen_[4].count, 0);
  } else {
    ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - silentFrom,
              std::chrono::milliseconds(2 * c.linesTimeOutCycles * kCycleMs))
        << "the silence, then the answer time-out of the NOP";
    const auto last = std::find_if(events_.begin(), events_.end(), [](const LinkEvent& e) {
      return e.kind == EventKind::RecordReceived && e.final == -1;
    });
    const auto errors = eventsOf(EventKind::LinkError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(last->sequence, errors[0].sequence);
    EXPECT_EQ(errors[0].channel, ch);
    EXPECT_EQ(errors[0].code, RET_TIMEOUT);
    EXPECT_TRUE(engine_.IsChannelFailed(ch));
    // The host frees the key; the channel stays failed until it is set up again.
    EXPECT_EQ(engine_.ReleaseKey(ch, key), 0);
    EXPECT_EQ(engine_.RecordCount(ch, key), 0);
    EXPECT_EQ(syncRequest(ch, 0x30, 0x00), RET_TIMEOUT);
  }
  // The other drives of the line go on.
  for (std::size_t i = 1; i < c.channels.size(); ++i) EXPECT_EQ(syncRequest(c.channels[i], 0x30, 0x00), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StreamSilence,
    ::testing::Values(SilenceCase{"single_drive_answers", {0}, {SINGLE_CH}, 15, true},
                      SilenceCase{"single_drive_lost", {0}, {SINGLE_CH}, 15, false},
                      SilenceCase{"multi_drop_drive_answers", {1, 4}, {2, 5}, 30, true},
                      SilenceCase{"multi_drop_drive_lost", {1, 4}, {2, 5}, 30, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A request sent while a stream's drive is silent, before the link asked the
// drive whether it still answers or after it answered: the stream's frames
// will not carry its answer, so it is polled and answered before the stream
// is ended as stalled, and the channel stays up (never timed out at the
// request's own limit or left until the drive's busy limit).
class StreamSilentRequest : public StreamTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StreamSilentRequest, IsPolledAndAnsweredBeforeTheStreamEndsAsStalled) {
  const bool afterTheProbe = GetParam();
  line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = 1ms});
  line_->addDrive(0);
  line_->start();
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1300, drivesim::stream({.records = 100000}));
    d.faults().streamSilentAfter = 3;
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x13, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return seen_.size() == 3; }));
  if (afterTheProbe) {
    const int nops = drive(0, [](SimDrive& d) { return d.stats().nops; });
    ASSERT_TRUE(pumpUntil([&] { return drive(0, [](SimDrive& d) { return d.stats().nops; }) > nops; }, 10s))
        << "the link asks the silent stream's drive";
  }
  ASSERT_FALSE(lastSeen(-1));
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
  EXPECT_FALSE(lastSeen(-1)) << "answered before the stream ended as stalled";
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(-1); }, 10s));
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, StreamSilentRequest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "AfterTheDriveAnsweredTheProbe" : "BeforeTheProbe");
});

TEST_F(StreamTest, AStreamWithoutARecordYetWaitsForItsStartLimit) {
  startLine({0});
  // Taken with a status report; then the drive prepares and sends nothing.
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1201, drivesim::stream({.records = 4, .ackFirst = true}));
    d.faults().streamSilentAfter = 0;
  });
  constexpr auto startLimit = 2500ms;
  openLink({.streamStartLimit = startLimit});
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  const auto start = std::chrono::steady_clock::now();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x12, 0x01);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  // Twice the answer time-out passes without a failure.
  pumpUntil([&] { return !events_.empty(); }, std::chrono::milliseconds(2 * 15 * kCycleMs));
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  // The start limit ends it: the drive is asked and answers, so the stream
  // alone ends (final -1) and the channel stays up.
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(-1); }, 10s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, startLimit);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
}

TEST_F(StreamTest, StreamTakenWithAStatusReportStartsAfterTheNextPoll) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.setHandler(0x1201, drivesim::stream({.records = 4, .ackFirst = true})); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  forgetStates();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x12, 0x01);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(1); }));
  ASSERT_EQ(seen_.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(seen_[i].h1, i);
  EXPECT_EQ(seen_.back().count, 4);
  const auto seen = states(SINGLE_CH, key);
  const std::vector<SlotState> start(seen.begin(), seen.begin() + 6);
  EXPECT_EQ(start, (std::vector<SlotState>{SlotState::Claimed, SlotState::Built, SlotState::Sent,
                                           SlotState::StreamPollDue, SlotState::StreamPolled,
                                           SlotState::StreamBusy}));
}

}  // namespace
}  // namespace tev::link
