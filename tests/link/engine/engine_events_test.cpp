// Event delivery: packing of the two parameters, delivery on the host's
// thread in posting order, the pending count while the host does not pump,
// and a release that must not wait for the host's own events.

#include "tests/link/engine/link_fixture.h"

#include <poll.h>

namespace tev::link {
namespace {

using drivesim::SimDrive;

// The first parameter holds the channel in its upper 16 bits and the key in its lower 16. The
// second depends on the kind: a record count with the final mark in the top two bits, or an error
// code as a 32-bit two's complement value.
struct PackCase {
  const char* name;
  EventKind kind;
  int channel;
  int key;
  std::int32_t countOrCode;
  int final;
  std::uint32_t first;
  std::uint32_t second;
};

// Worked example: channel 10, key 3 give 0x000A0003; count 999 is 0x3E7, and final 1 sets the top
// bit, giving 0x800003E7. Final -1 sets the bit below it instead, so count 5 becomes 0x40000005.
const PackCase kPackCases[] = {
    {"data_received_3_2", EventKind::DataReceived, 3, 2, 0, 0, 0x00030002u, 0u},
    {"record_5_final_minus_one", EventKind::RecordReceived, 0, 1, 5, -1, 0x00000001u, 0x40000005u},
    {"record_999_final_one", EventKind::RecordReceived, 10, 3, 999, 1, 0x000A0003u, 0x800003E7u},
    {"record_0_running", EventKind::RecordReceived, 1, 1, 0, 0, 0x00010001u, 0u},
    {"error_timeout", EventKind::LinkError, 4, 0, RET_TIMEOUT, 0, 0x00040000u, 0xFFFFFFFCu},
    {"error_seq", EventKind::LinkError, 0, 0, RET_SEQ_ERROR, 0, 0u, 0xFFFFFFF6u},
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class EventPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(EventPacking, TravelsAndUnpacks) {
  const PackCase& c = GetParam();
  const LinkEvent packed = pack(c.kind, c.channel, c.key, c.countOrCode, c.final);
  EXPECT_EQ(packed.first, c.first);
  EXPECT_EQ(packed.second, c.second);
  const LinkEvent e = unpack(c.kind, packed.first, packed.second);
  EXPECT_EQ(e.channel, c.channel);
  EXPECT_EQ(e.key, c.key);
  // The second parameter means different things for each kind, so count and final are compared for
  // records only, and the code for errors only.
  if (c.kind == EventKind::RecordReceived) {
    EXPECT_EQ(e.count, c.countOrCode);
    EXPECT_EQ(e.final, c.final);
  }
  if (c.kind == EventKind::LinkError) {
    EXPECT_EQ(e.code, c.countOrCode);
  }
}

INSTANTIATE_TEST_SUITE_P(Events, EventPacking, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A time-out (0) and a poll error (-1) both give false. Polling takes nothing from the descriptor,
// so a waiting event stays there for the next pump.
bool fdReadable(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

TEST_F(LinkTest, EvRequestOnChannel3Key2GivesOneDataReceived) {
  startLine({2});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH2), 0);
  ASSERT_EQ(syncRequest(MULTI_CH2, 0x30, 0x00), 0);  // uses key 1
  const int key = engine_.BuildRequest(MULTI_CH2, true, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_EQ(key, KEY2);
  ASSERT_EQ(engine_.WaitAnswer(MULTI_CH2, key), 0);
  // Waits for the count to reach zero as well as for the event, because the key is freed by the
  // read below only once no event of it is outstanding.
  ASSERT_TRUE(pumpUntil([&] { return !events_.empty() && engine_.PendingEventCount() == 0; }));
  ASSERT_EQ(events_.size(), 1u);
  const LinkEvent& e = events_[0];
  EXPECT_EQ(e.kind, EventKind::DataReceived);
  EXPECT_EQ(e.first, 0x00030002u);
  EXPECT_EQ(e.channel, 3);
  EXPECT_EQ(e.key, 2);
  DataAnswer answer;
  EXPECT_EQ(engine_.ReadData(MULTI_CH2, key, 0, answer), 0);
  EXPECT_EQ(engine_.RecordCount(MULTI_CH2, key), 0);  // every event taken: the read freed it
}

TEST_F(LinkTest, HostThatDoesNotPumpSeesEventsQueuedThenNone) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  for (int i = 0; i < 3; ++i) {
    const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x00);
    ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  }
  // The first event waits at the apartment for this thread.
  ASSERT_TRUE(fdReadable(apartment_->fd(), 5s));
  EXPECT_GT(engine_.PendingEventCount(), 0);
  EXPECT_TRUE(events_.empty());
  ASSERT_TRUE(pumpUntil([&] { return events_.size() == 3 && engine_.PendingEventCount() == 0; }));
  for (int i = 0; i < 3; ++i) {
    // No key is released between the requests, so they get keys 1, 2 and 3, while the sequence
    // numbers start at 0.
    EXPECT_EQ(events_[i].key, i + 1);
    EXPECT_EQ(events_[i].sequence, static_cast<std::uint64_t>(i));
  }
}

TEST_F(LinkTest, EventsOfAllChannelsArriveInPostingOrder) {
  startLine({0, 1});
  for (std::uint8_t a : {0, 1}) drive(a, [](SimDrive& d) { d.setHandler(0x1200, drivesim::stream({.records = 40})); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH0), 0);
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH1), 0);
  for (int ch : {MULTI_CH0, MULTI_CH1}) {
    const int key = engine_.BuildRequest(ch, true, RequestVariant::Cyclic1, 0x12, 0x00);
    ASSERT_EQ(engine_.WaitAnswer(ch, key), 0);
  }
  // Both drives send everything while this thread does not pump.
  ASSERT_TRUE(line_->waitUntil(
      [](drivesim::SimLine& l) {
        return l.driveLocked(0).stats().recordsSent == 40 && l.driveLocked(1).stats().recordsSent == 40;
      },
      5s));
  EXPECT_GT(engine_.PendingEventCount(), 0);
  // Counts only final == 1, the mark of a stream's last record; a final of -1 would not end the
  // wait.
  auto finals = [&] {
    int n = 0;
    for (const LinkEvent& e : events_) n += e.final == 1 ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(pumpUntil([&] { return finals() == 2; }));
  ASSERT_EQ(events_.size(), 80u);
  // The next expected record index for each channel, starting at 0. The two streams may
  // interleave, so each needs its own counter, while the sequence number runs across both.
  std::map<int, int> next;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const LinkEvent& e = events_[i];
    EXPECT_EQ(e.sequence, i);
    // Running records carry their zero-based index, 0 to 38 here, and the last one carries the
    // total, 40, instead of index 39. That makes 40 events a channel and 80 in all.
    EXPECT_EQ(e.count, e.final == 1 ? 40 : next[e.channel]) << i;
    ++next[e.channel];
  }
  EXPECT_EQ(next[MULTI_CH0], 40);
  EXPECT_EQ(next[MULTI_CH1], 40);
}

TEST_F(LinkTest, ReleaseOfAFailedStreamDoesNotWaitForItsPendingEvents) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x1000, drivesim::stream({.records = 10}));
    // The drive falls silent after one record, so the stream never reaches its final record and
    // its key is still in use when the line fails.
    d.faults().streamSilentAfter = 1;
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(fdReadable(apartment_->fd(), 5s));  // the record's event waits for this thread

  // The line goes dead: the next request cannot be written and fails the channel.
  line_->hangUp();
  // A key is still handed out on the dead line; the failure shows only in WaitAnswer. It hits the
  // whole channel, so the stream's key, which answered 0 before, now returns the send error too.
  const int other = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_EQ(other, KEY2);
  EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, other), RET_SEND_ERROR);
  EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, key), RET_SEND_ERROR);

  // Releasing the stream's key must not wait for the event this very thread
  // has yet to take: the key is freed once that event is taken.
  EXPECT_EQ(engine_.ReleaseKey(SINGLE_CH, key), 0);
  EXPECT_GT(engine_.PendingEventCount(), 0);
  // ReleaseKey has already returned 0, yet the key keeps its record until the pump below takes the
  // pending event.
  EXPECT_GT(engine_.RecordCount(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return engine_.PendingEventCount() == 0; }));
  EXPECT_EQ(engine_.RecordCount(SINGLE_CH, key), 0);
  ASSERT_FALSE(eventsOf(EventKind::RecordReceived).empty());
  const auto errors = eventsOf(EventKind::LinkError);
  // Two keys failed, but the channel reports its failure to the host as a single event.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, RET_SEND_ERROR);
}

TEST_F(LinkTest, CloseLinkDropsEventsTheHostNeverTook) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  // Makes sure an event is really waiting before the close; otherwise the test could pass with
  // nothing to drop.
  ASSERT_TRUE(fdReadable(apartment_->fd(), 5s));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(engine_.CloseLink(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // not the event's 10 s time-out
  // Pumping after the close would deliver any event left in the apartment, so an empty list shows
  // that it was dropped and not merely delayed.
  apartment_->pump();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(engine_.PendingEventCount(), 0);
  EXPECT_EQ(engine_.ReceivedFrameCount(), 0);
}

}  // namespace
}  // namespace tev::link
