// Streams against a simulated drive: records with their counts, the wrap of
// the record store, the last record, a stream on a failed channel, and a
// stream whose drive falls silent.

#include "tests/link/engine/link_fixture.h"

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

TEST_F(StreamTest, EndOfAStreamOnAFailedChannelComesWithFinalMinusOne) {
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

  // The drive now ends its stream: the end is stored as the last record and
  // announced with final -1.
  drive(0, [](SimDrive& d) { d.resumeStream(true); });
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(-1); }));
  EXPECT_EQ(seen_.size(), 6u);
  EXPECT_EQ(seen_.back().count, 5);
  EXPECT_EQ(seen_.back().h1, 5);
  for (const LinkEvent& e : eventsOf(EventKind::LinkError)) {
    EXPECT_EQ(e.channel, SINGLE_CH);
    EXPECT_EQ(e.code, RET_CHECKSUM_ERROR);
  }
  EXPECT_EQ(eventsOf(EventKind::LinkError).size(), 2u);
}

TEST_F(StreamTest, StreamThatFallsSilentFailsTheChannelWithATimeout) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1300, drivesim::stream({.records = 10}));
    d.faults().streamSilentAfter = 3;
  });
  // As long as the answer time-out, so that only the drive's silence (never
  // a stall of the simulator on a loaded machine) ends the stream.
  constexpr auto silenceLimit = 500ms;
  openLink({.streamSilenceLimit = silenceLimit});
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  readRecordsOnEvents();
  const auto start = std::chrono::steady_clock::now();
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x13, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return lastSeen(-1); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, silenceLimit);
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_.back().count, 2);  // the newest record the stream got
  ASSERT_TRUE(pumpUntil([&] { return engine_.PendingEventCount() == 0; }));
  const auto errors = eventsOf(EventKind::LinkError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, RET_TIMEOUT);
  // The host frees the key; the channel stays failed until it is set up again.
  EXPECT_EQ(engine_.ReleaseKey(SINGLE_CH, key), 0);
  EXPECT_EQ(engine_.RecordCount(SINGLE_CH, key), 0);
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_TIMEOUT);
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
