// Requests against a simulated drive: the synchronous exchange, key rotation,
// time-outs, reset-type requests, addressing and the driver status.

#include "tests/link/engine/link_fixture.h"

#include <thread>

namespace tev::link {
namespace {

using S = SlotState;
using drivesim::SimDrive;

// Whole milliseconds, cut down and not rounded: 99.9 ms reads as 99. A lower bound checked with it
// can therefore not pass early.
long elapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// Removes the repeats of "poll due, polled" while the drive works.
std::vector<S> withoutPollLoops(std::vector<S> v) {
  // Each further PollDue that follows PollDue, Polled takes the Polled back out and is dropped
  // itself, so one pair remains however often the drive was polled. PollDue, Polled, PollDue,
  // Polled, DataIn becomes PollDue, Polled, DataIn.
  std::vector<S> out;
  for (S s : v) {
    if (out.size() >= 2 && s == S::PollDue && out.back() == S::Polled && out[out.size() - 2] == S::PollDue) {
      out.pop_back();
      continue;
    }
    out.push_back(s);
  }
  return out;
}

// The parameter is the number of ticks the drive works on the request before it answers.
class SyncSequence : public LinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(SyncSequence, RunsThroughStates3To13AndFreesTheKey) {
  const int workTicks = GetParam();
  startLine({0});
  // A handler is keyed by main code and sub code in one number: 0x3000 serves the request built
  // with 0x30 and 0x00, 0x3001 the one with 0x30 and 0x01.
  drive(0, [&](SimDrive& d) { d.setHandler(0x3000, drivesim::transient(workTicks)); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  // Drops what opening the channel recorded, so the comparison below covers this request alone.
  forgetStates();
  const int acksBefore = stats(0).dataAcks;

  FrameFields fields;
  fields.h = {0x1234, -2, 7, 8};
  fields.w = {0x01020304, -5, 9, 10};
  DataAnswer answer;
  int key = 0;
  ASSERT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00, fields, &answer, &key), 0);
  EXPECT_EQ(key, KEY1);
  EXPECT_EQ(answer.type, COMMAND_TYPE0);
  EXPECT_EQ(answer.mainCode, 0x30);
  // The drive sends the request's fields back; the negative ones show that the sign survives in
  // both widths.
  EXPECT_EQ(answer.h[0], 0x1234);
  EXPECT_EQ(answer.h[1], -2);
  EXPECT_EQ(answer.w[0], 0x01020304);
  EXPECT_EQ(answer.w[1], -5);
  const std::vector<S> expected{S::Claimed, S::Built,     S::Sent, S::Accepted, S::PollDue,
                                S::Polled,  S::DataIn,    S::DataAcked, S::Done, S::Free};
  // How many polls fit into the drive's work depends on timing. With the repeats folded, the idle
  // and the working drive share one expected sequence.
  EXPECT_EQ(withoutPollLoops(states(SINGLE_CH, KEY1)), expected);
  EXPECT_EQ(stats(0).dataAcks, acksBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Link, SyncSequence, ::testing::Values(0, 3),
                         [](const auto& info) { return info.param == 0 ? "idle_drive" : "working_drive"; });

TEST_F(LinkTest, KeysRotateOneTwoThreeAndAFourthIsRefused) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    d.setHandler(0x3001, drivesim::transient(1'000'000));  // stays busy
    d.setHandler(0x3002, drivesim::transient(0));
  });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);

  // Requests 1 and 3 go to the handler that stays busy, request 2 to the one that finishes at
  // once, so key 2 is the one key that can deliver data here.
  const std::uint8_t subs[] = {0x01, 0x02, 0x01};
  for (int i = 0; i < 3; ++i) {
    const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, subs[i]);
    EXPECT_EQ(key, i + 1);
    // For a request built with true, the wait ends with 0 once the drive has taken it. Keys 1 and
    // 3 are still being worked on when it returns.
    EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  }
  // Key 2's answer may be in already, but it has not been read, so all three keys still count as
  // taken.
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, TRANSIENT, false), -1);
  EXPECT_EQ(engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x02), -1);

  // Key 2's request ends; once its answer is read the key is free, and the
  // search (from key 1 again) finds it while key 1 is still busy.
  ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::DataReceived).empty(); }));
  const LinkEvent done = eventsOf(EventKind::DataReceived).front();
  EXPECT_EQ(done.key, KEY2);
  EXPECT_EQ(engine_.AnswerKind(SINGLE_CH, KEY2, 0), 0);
  DataAnswer answer;
  EXPECT_EQ(engine_.ReadData(SINGLE_CH, KEY2, 0, answer), 0);
  // With false the call merely looks for a free key, with true it takes it: the same key comes
  // back twice, and after the taking there is none left.
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, TRANSIENT, false), KEY2);
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, TRANSIENT, true), KEY2);
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, TRANSIENT, false), -1);
}

TEST_F(LinkTest, SilentDriveTimesOutAfterTenCyclesAndTheChannelStaysFailed) {
  startLine({0});
  // The fault is tied to key 1, so the channel can still be opened with it in place.
  drive(0, [](SimDrive& d) { d.faults().silentKey = KEY1; });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_TIMEOUT);
  EXPECT_GE(elapsedMs(start), 10 * kCycleMs);
  // Waiting for the queue to drain as well makes the count below meaningful: a second error event
  // would have arrived by then.
  ASSERT_TRUE(pumpUntil([&] { return engine_.PendingEventCount() == 0 && !events_.empty(); }));
  const auto errors = eventsOf(EventKind::LinkError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].channel, SINGLE_CH);
  EXPECT_EQ(errors[0].code, RET_TIMEOUT);

  // The next request ends at once with the channel's code and sends nothing.
  const int requestsBefore = stats(0).requests;
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_TIMEOUT);
  // Staying under the ten cycles shows that the code came from the failed channel and not from
  // another time-out.
  EXPECT_LT(elapsedMs(again), 10 * kCycleMs);

  drive(0, [](SimDrive& d) { d.faults().silentKey = -1; });
  // Starts as a failure, so RET_OK can only have been written by InitLink.
  std::int32_t rc = RET_NG;
  ASSERT_EQ(engine_.InitLink(SINGLE_CH, rc, false), 0);
  EXPECT_EQ(rc, RET_OK);
  // Compared after the link is back, so a frame that reached the drive late would be counted too.
  // It also shows that InitLink adds nothing to this count.
  EXPECT_EQ(stats(0).requests, requestsBefore);  // the refused request never reached the line
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
}

TEST_F(LinkTest, DriveThatTakesARequestAndFallsSilentTimesOut) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  // Switched on after the opening, so that the fault meets the request below and not the exchange
  // that opens the channel.
  drive(0, [](SimDrive& d) { d.faults().muteAfterTaking = true; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_TIMEOUT);
  EXPECT_GE(elapsedMs(start), 15 * kCycleMs);  // the poll time-out
  const auto seen = states(SINGLE_CH, KEY1);
  // Tells this case from a drive that is silent from the start: the request did get as far as
  // being taken.
  EXPECT_NE(std::find(seen.begin(), seen.end(), S::Accepted), seen.end());
}

// A request the drive works on long past the poll time-out is polled on; when
// the drive then falls silent, the time-out counts from its last answer only.
TEST_F(LinkTest, LongPolledRequestTimesOutFifteenCyclesAfterItsDriveFallsSilent) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.setHandler(0x3001, drivesim::transient(1'000'000)); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  // Built with true, so the wait below returns while the drive works and this thread is free to
  // pump events.
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x01);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  // Polled on past the poll time-out: more than 20 polls, however slowly a
  // loaded machine lets them go out.
  ASSERT_TRUE(pumpUntil([&] { return stats(0).nops > 20; }));
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));

  drive(0, [](SimDrive& d) { d.mute(); });
  const auto silentFrom = std::chrono::steady_clock::now();
  ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }));
  // The last answer came at most a tick before the drive fell silent.
  EXPECT_GE(elapsedMs(silentFrom), 15 * kCycleMs - 5);
  EXPECT_EQ(eventsOf(EventKind::LinkError)[0].code, RET_TIMEOUT);
}

TEST_F(LinkTest, KeyNeverReportedIdleGivesAckTimeout) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  drive(0, [](SimDrive& d) { d.faults().kstNeverCleared = true; });
  // The answer itself arrives here; what is missing is the drive reporting the key idle
  // afterwards. That has its own code, and the call and the error event must agree on it.
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), RET_ACK_TIMEOUT);
  ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }));
  EXPECT_EQ(eventsOf(EventKind::LinkError)[0].code, RET_ACK_TIMEOUT);
}

TEST_F(LinkTest, ResetTypeRequestEndsWithSuccessAndTheLinkComesBack) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const auto start = std::chrono::steady_clock::now();
  const int key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Bare, 0x80, 0x00);
  ASSERT_EQ(key, KEY1);
  EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);  // the drive restarted without answering
  // The silence that ends an ordinary request with RET_TIMEOUT counts as success for this one, so
  // the full ten cycles still have to pass.
  EXPECT_GE(elapsedMs(start), 10 * kCycleMs);
  EXPECT_EQ(engine_.RecordCount(SINGLE_CH, key), 0);
  engine_.ResetChannel(SINGLE_CH);
  EXPECT_EQ(engine_.IsChannelOpen(SINGLE_CH), -1);  // the link counts as down

  // The restarting drive answers nothing, so the link is set up again only once the drive can be
  // heard.
  ASSERT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return !l.driveLocked(0).silent(); }, 5s));
  std::int32_t rc = RET_NG;
  ASSERT_EQ(engine_.InitLink(SINGLE_CH, rc, false), 0);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0);
  // Hands over the events queued so far; otherwise the list could be empty merely because nobody
  // had taken them.
  apartment_->pump();
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
}

TEST_F(LinkTest, CloseChannelEndsAWaitAtOnce) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.setHandler(0x3001, drivesim::transient(1'000'000)); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x01);
  ASSERT_EQ(key, KEY1);
  // Closes from a second thread, because this one is blocked in WaitAnswer. Two NOPs show that the
  // request is being polled by then. If they do not come within 5 s the channel is closed all the
  // same, so the wait cannot hang.
  std::jthread closer([&] {
    line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(0).stats().nops >= 2; }, 5s);
    engine_.CloseChannel(SINGLE_CH);
  });
  EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, key), -1);
  // WaitAnswer may return before the closer's own CloseChannel call has, so the thread is joined
  // before the channel is used again.
  closer.join();
  EXPECT_EQ(engine_.CloseChannel(SINGLE_CH), -1);  // not open any more
  EXPECT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
}

TEST_F(LinkTest, MultiDropChannelsReachTheirDrivesAndAnAbsentDriveFailsTheOpen) {
  startLine({0, 2});
  for (std::uint8_t a : {0, 2})
    drive(a, [a](SimDrive& d) {
      // Each drive answers with 100 plus its address, so the answer tells which drive was reached.
      d.setHandler(0x3000, drivesim::transient(0, [a](SimDrive&, const drivesim::Request&) {
                     FrameFields f;
                     f.h[0] = 100 + a;
                     return drivesim::AnswerBody::fields(COMMAND_TYPE0, f);
                   }));
    });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH0), 0);
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH2), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(engine_.OpenChannel(MULTI_CH1), -1);  // no drive at address 1
  EXPECT_GE(elapsedMs(start), 30 * kCycleMs);      // two answer time-outs and the pause
  ASSERT_TRUE(pumpUntil([&] { return !events_.empty() && engine_.PendingEventCount() == 0; }));
  const auto errors = eventsOf(EventKind::LinkError);
  ASSERT_EQ(errors.size(), 1u);  // only the second attempt reports
  EXPECT_EQ(errors[0].channel, MULTI_CH1);

  for (int ch : {MULTI_CH0, MULTI_CH2}) {
    DataAnswer answer;
    ASSERT_EQ(syncRequest(ch, 0x30, 0x00, {}, &answer), 0) << ch;
    // A multi-drop channel number is the drive's address plus one: channel 3 is address 2 and must
    // read 100 + 3 - 1 = 102.
    EXPECT_EQ(answer.h[0], 100 + ch - 1);
  }

  // Opening channel 0 switches the line to single-drive mode: the next request
  // to channel 3 goes out with address 14 and so reaches the single drive.
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  // Both counts are taken after the opening, so its own frames cannot be mistaken for the request.
  const int before0 = stats(0).requests;
  const int before2 = stats(2).requests;
  ASSERT_GT(engine_.BuildRequest(MULTI_CH2, true, RequestVariant::Transient0, 0x30, 0x00), 0);
  ASSERT_TRUE(line_->waitUntil([&](drivesim::SimLine& l) { return l.driveLocked(0).stats().requests > before0; }, 5s));
  EXPECT_EQ(stats(2).requests, before2);
}

TEST_F(LinkTest, RequestUnderWayOnAChannelThatTheLinesModeLeftEndsWithATimeout) {
  startLine({0, 2});
  drive(2, [](SimDrive& d) { d.setHandler(0x3001, drivesim::transient(1'000'000)); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH0), 0);
  ASSERT_EQ(engine_.OpenChannel(MULTI_CH2), 0);
  const int key = engine_.BuildRequest(MULTI_CH2, true, RequestVariant::Transient0, 0x30, 0x01);
  ASSERT_GT(key, 0);
  ASSERT_EQ(engine_.WaitAnswer(MULTI_CH2, key), 0);  // taken; the drive works on it and is polled
  // Makes sure the request is being polled when the line changes its mode, not still on its way.
  ASSERT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(2).stats().nops >= 2; }, 5s));

  // Channel 0 makes the line single-drive: channel 3 gets no NOP and no answer
  // any more, and its request ends by the answer time-out.
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  // Keeps channel 3's events apart, since MULTI_CH0 was left by the mode change as well and is not
  // checked here.
  const auto errorsOnChannel3 = [&] {
    std::vector<LinkEvent> out;
    for (const LinkEvent& e : eventsOf(EventKind::LinkError))
      if (e.channel == MULTI_CH2) out.push_back(e);
    return out;
  };
  ASSERT_TRUE(pumpUntil([&] { return !errorsOnChannel3().empty(); }, 10s));
  // Takes whatever is still queued, so that a second error for the channel would show in the
  // count.
  pumpUntil([&] { return engine_.PendingEventCount() == 0; });
  const auto errors = errorsOnChannel3();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, RET_TIMEOUT);
  EXPECT_TRUE(engine_.IsChannelFailed(MULTI_CH2));
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  EXPECT_EQ(engine_.ReleaseKey(MULTI_CH2, key), 0);
  EXPECT_EQ(states(MULTI_CH2, key).back(), S::Free);  // the key is free again
}

TEST_F(LinkTest, DriverStatusFollowsTheLastAnswer) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.registers() = {0x000F0604u, 0xDEADBEEFu, 0x2Au}; });
  openLink();
  DriverStatus status;
  EXPECT_EQ(engine_.ReadDriverStatus(SINGLE_CH, status), -1);  // link not up
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int nopsBefore = stats(0).nops;
  // The status comes from the drive's last answer, so a NOP is exchanged first to have a fresh
  // one.
  EXPECT_EQ(engine_.PollOnce(SINGLE_CH), 0);
  EXPECT_GT(stats(0).nops, nopsBefore);
  ASSERT_EQ(engine_.ReadDriverStatus(SINGLE_CH, status), 0);
  EXPECT_EQ(status.kst, 0);
  EXPECT_EQ(status.fin, 15);
  EXPECT_EQ(status.mode, 0);
  EXPECT_EQ(status.reg1, 0x000F0604);
  // The top bit of 0xDEADBEEF is set, which makes it negative as a signed 32-bit value; the cast
  // compares the bits.
  EXPECT_EQ(static_cast<std::uint32_t>(status.reg2), 0xDEADBEEFu);
  EXPECT_EQ(status.reg3, 0x2A);
}

TEST_F(LinkTest, OperationsRefuseChannelsKeysAndRecordsOutOfRange) {
  startLine({0});
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  // Starts as success, so the check below proves that InitLink writes RET_NG even when it refuses
  // the channel.
  std::int32_t rc = RET_OK;
  EXPECT_EQ(engine_.OpenChannel(11), -1);
  EXPECT_EQ(engine_.OpenChannel(-1), -1);
  EXPECT_EQ(engine_.InitLink(11, rc, false), -1);
  EXPECT_EQ(rc, RET_NG);
  EXPECT_EQ(engine_.ClaimKey(11, TRANSIENT, false), -1);
  EXPECT_EQ(engine_.BuildRequest(11, false, RequestVariant::Bare, 0x30, 0), -1);
  EXPECT_EQ(engine_.BuildRequest(MULTI_CH0, false, RequestVariant::Bare, 0x30, 0), -1);  // link not up
  // Keys end at 3, so 4 is the first one out of range.
  EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, 4), -1);
  // Records are numbered 0 to 999, so 1000 is the first one outside the store.
  EXPECT_EQ(engine_.AnswerKind(SINGLE_CH, KEY1, 1000), -1);
  DataAnswer data;
  ErrorAnswer error;
  EXPECT_EQ(engine_.ReadData(SINGLE_CH, KEY1, -1, data), -1);
  EXPECT_EQ(engine_.ReadError(SINGLE_CH, 4, 0, error), -1);
  EXPECT_EQ(engine_.OpenChannel(SINGLE_CH), -1);  // already open
}

TEST_F(LinkTest, ErrorAnswerIsReadWithItsCodesAndPrompt) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.setHandler(0x2000, drivesim::failing(1, 0x23, 4, "Out of range")); });
  openLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  const int key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x20, 0x00);
  // An error answer is an answer too: the wait ends with 0, and AnswerKind then tells data (0)
  // from an error (-1).
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  EXPECT_EQ(engine_.AnswerKind(SINGLE_CH, key, 0), -1);
  DataAnswer data;
  // Asking for data is refused without using up the record, so ReadError still finds it. Reading
  // the error is what empties the slot and frees the key.
  EXPECT_EQ(engine_.ReadData(SINGLE_CH, key, 0, data), -1);
  EXPECT_TRUE(engine_.LastRecordIsError(SINGLE_CH, key));
  ErrorAnswer error;
  ASSERT_EQ(engine_.ReadError(SINGLE_CH, key, 0, error), 0);
  EXPECT_EQ(error.mainCode, 0x20);
  EXPECT_EQ(error.topCode, 1);
  EXPECT_EQ(error.mainError, 0x23);
  EXPECT_EQ(error.subError, 4);
  EXPECT_EQ(std::string(error.prompt.begin(), error.prompt.end()), "Out of range");
  EXPECT_EQ(engine_.ClaimKey(SINGLE_CH, TRANSIENT, false), KEY2);  // key 1 is free again; the search moved on
  EXPECT_EQ(engine_.RecordCount(SINGLE_CH, key), 0);
}

}  // namespace
}  // namespace tev::link
