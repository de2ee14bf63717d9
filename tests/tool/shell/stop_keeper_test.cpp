#include "tool/shell/link/stop_keeper.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/tool/shell/link_fixture.h"

namespace tev::shell::testing {
namespace {

// Records the timer switches and the messages of the keeper.
class RecordingKeeperHost : public StopKeeperHost {
 public:
  std::vector<bool> timer;
  std::vector<std::string> messages;
  void runTimer(bool run) override { timer.push_back(run); }
  void showStopAbandoned(const std::string& text) override { messages.push_back(text); }
};

class StopKeeperTest : public LinkTest {
 protected:
  static constexpr std::int32_t kCh = 0;
  static constexpr std::int32_t kKey = 2;

  void SetUp() override {
    LinkTest::SetUp();
    context.connection.boPortOpen = true;
    context.connection.boChActive = true;
    context.stopKeeper.setHost(&host);
    amp->starts(amp::kRealtimeStart, 0, kKey);
    ASSERT_EQ(context.wrappers.wAmpRealtimeStart(window, kCh, 320, 321, 322, 320), 0);
  }
  void TearDown() override {
    context.stopKeeper.setHost(nullptr);
    LinkTest::TearDown();
  }
  // The drive answers every stop with `ret`.
  void stopsAnswer(std::int32_t ret) { amp->answers(amp::kRealtimeStop, ret); }
  int stopsSent() const { return amp->count(amp::kRealtimeStop); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) context.stopKeeper.tick();
  }

  RecordingReceiver window;
  RecordingKeeperHost host;
};

TEST_F(StopKeeperTest, AnAcceptedStopEndsTheKeepingAndTheTimer) {
  stopsAnswer(amp::RET_OK);
  context.stopKeeper.keep(window, kCh);
  EXPECT_TRUE(context.stopKeeper.pending());
  EXPECT_EQ(stopsSent(), 0) << "the first retry waits for the timer";
  ticks(3);
  EXPECT_EQ(stopsSent(), 1);
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_EQ(host.timer, (std::vector<bool>{true, false}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(StopKeeperTest, ABusyChannelOrATimeOutIsRetriedWithoutLimit) {
  alwaysBusy();
  context.stopKeeper.keep(window, kCh);
  ticks(30);
  EXPECT_EQ(stopsSent(), 0) << "nothing is sent while the channel is busy";
  EXPECT_TRUE(context.stopKeeper.pending());

  amp->returns(amp::kGetCommandStatus, amp::RET_OK);
  stopsAnswer(amp::RET_TIMEOUT);
  ticks(25);
  EXPECT_EQ(stopsSent(), 25);
  EXPECT_TRUE(context.stopKeeper.pending()) << "time-outs are not refusals";

  stopsAnswer(amp::RET_OK);
  ticks(1);
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(StopKeeperTest, TenRefusalsOfTheDriveGiveTheStopUpWithOneMessage) {
  context.texts.msg.set(context.settings.wLanguage, StopKeeper::kMsgStopAbandoned, "The stop was given up.");
  stopsAnswer(amp::RET_NG);
  context.stopKeeper.keep(window, kCh);
  ticks(9);
  EXPECT_TRUE(context.stopKeeper.pending());
  EXPECT_TRUE(host.messages.empty());
  ticks(5);
  EXPECT_EQ(stopsSent(), StopKeeper::kRefusalLimit);
  EXPECT_FALSE(context.stopKeeper.pending());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "The stop was given up.") << "the message of the user's language";
  EXPECT_EQ(host.timer.back(), false);
}

// Cases where the keeper drops the stop without sending one and without a message.
struct DropCase {
  const char* name;
  std::function<void(StopKeeperTest&, ProgramContext&)> happen;
};

TEST_F(StopKeeperTest, AStreamThatEndedOrALinkStartedAfreshNeedsNoStop) {
  const DropCase cases[] = {
      {"abort record", [](StopKeeperTest&, ProgramContext& c) { c.router.vDispatchAmpEvent(true, kCh, kKey, 12, -1); }},
      {"final record", [](StopKeeperTest&, ProgramContext& c) { c.router.vDispatchAmpEvent(true, kCh, kKey, 12, 1); }},
      {"link failure", [](StopKeeperTest&, ProgramContext& c) { c.connection.boReinitNeeded = true; }},
      {"port closed", [](StopKeeperTest&, ProgramContext& c) { c.connection.boPortOpen = false; }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TearDown();
    SetUp();
    amp->clearCalls();
    stopsAnswer(amp::RET_NG);
    context.stopKeeper.keep(window, kCh);
    test.happen(*this, context);
    ticks(1);
    EXPECT_FALSE(context.stopKeeper.pending());
    EXPECT_EQ(stopsSent(), 0);
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(StopKeeperTest, ALaterStreamOnTheSameKeyIsNotStopped) {
  stopsAnswer(amp::RET_NG);
  context.stopKeeper.keep(window, kCh);
  context.router.vDispatchAmpEvent(true, kCh, kKey, 3, -1);
  RecordingReceiver next;
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(next, kCh, 320, 321, 322, 320), 0);
  ticks(1);
  EXPECT_EQ(stopsSent(), 0) << "the new window's stream runs on";
  EXPECT_FALSE(context.stopKeeper.pending());
}

TEST_F(StopKeeperTest, AWindowWithoutAStreamHandsNothingOver) {
  RecordingReceiver idle;
  context.stopKeeper.keep(idle, kCh);
  EXPECT_FALSE(context.stopKeeper.pending());
  context.stopKeeper.keep(window, 5);
  EXPECT_FALSE(context.stopKeeper.pending()) << "the stream runs on another channel";
}

TEST_F(StopKeeperTest, AStopStillPendingAtShutDownIsTriedOnceMoreBeforeTheLinkCloses) {
  alwaysBusy();
  context.stopKeeper.keep(window, kCh);
  ticks(2);
  amp->returns(amp::kGetCommandStatus, amp::RET_OK);
  stopsAnswer(amp::RET_NG);
  for (const auto& finish : context.beforeLinkClose) finish();
  EXPECT_EQ(stopsSent(), 1);
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_TRUE(host.messages.empty());
}

// The stops of streams the link ended as silent (stopSilent): the drive may
// hold such a stop's answer for the link's whole busy bound, so the stop goes
// out at once on a thread of its own and nobody waits for it; one at a time.
class SilentStopTest : public StopKeeperTest {
 protected:
  static constexpr std::chrono::seconds kBound{10};

  void SetUp() override {
    StopKeeperTest::SetUp();
    // The stream the window started has ended here: its abort record came.
    context.router.vDispatchAmpEvent(true, kCh, kKey, 3, -1);
    context.texts.msg.set(context.settings.wLanguage, StopKeeper::kMsgStreamCut, "%1 stopped: link lost.");
    context.texts.msg.set(context.settings.wLanguage, StopKeeper::kMsgInitFirst, "Init first.");
  }
  void TearDown() override {
    release();
    // The stand-in control takes no two calls at once: the stops still on
    // their way return before the link closes (which calls it itself).
    EXPECT_TRUE(waitUntil([this] { return context.cAmp().detachedRunning() == 0; }));
    StopKeeperTest::TearDown();
  }
  // The drive holds each stop of `dispid` until release(), then answers `ret`;
  // the stops that reached it are counted as they come.
  void holdStops(automation::DispId dispid, std::int32_t ret) {
    {
      std::lock_guard lock(mutex_);
      held_ = true;
    }
    amp->on(dispid, [this, ret](std::span<Variant> args, Variant* result) {
      ++reached;
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kBound, [this] { return !held_; });
      const std::size_t n = args.size();
      args[n - 2].setThrough(Variant(std::int32_t{1}));
      args[n - 1].setThrough(Variant(ret));
      if (result) *result = Variant::fromUtf8("");
      return automation::S_OK;
    });
  }
  // The drive answers each stop of `dispid` at once with `ret`.
  void answerStops(automation::DispId dispid, std::int32_t ret) {
    holdStops(dispid, ret);
    release();
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    wake_.notify_all();
  }
  // Ticks until `done` (bounded), as the keeper's timer would.
  template <class F>
  bool tickUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!done() && std::chrono::steady_clock::now() < end) {
      context.stopKeeper.tick();
      std::this_thread::yield();
    }
    return done();
  }
  // Waits (bounded) for what another thread does.
  template <class F>
  static bool waitUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    return done();
  }
  static bool returned(const std::shared_ptr<const DetachedStop>& call) {
    return waitUntil([&] { return call->done.load(); });
  }

  std::atomic<int> reached{0};

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool held_ = false;
};

TEST_F(SilentStopTest, TheStopGoesOutAtOnceAndNoSecondWhileTheDriveHoldsIt) {
  holdStops(amp::kRealtimeStop, amp::RET_OK);
  const auto call = context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "Parameter Monitor", &window);
  ASSERT_TRUE(call) << "sent without waiting for the timer";
  EXPECT_FALSE(call->done) << "the call returned before the drive answered";
  EXPECT_TRUE(context.stopKeeper.pending());
  EXPECT_EQ(host.timer, std::vector<bool>{true});
  ticks(20);
  EXPECT_TRUE(context.stopKeeper.pending());
  release();
  ASSERT_TRUE(returned(call));
  EXPECT_EQ(call->ret, amp::RET_OK);
  ticks(1);
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_EQ(stopsSent(), 1) << "one stop while the drive held it";
  EXPECT_TRUE(context.jobs.nameCutJobs().empty()) << "an answered stop cuts nothing off";
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SilentStopTest, TheSweepsStopIsItsFFTLogStop) {
  answerStops(amp::kFFTLogStop, amp::RET_OK);
  const auto call = context.stopKeeper.stopSilent(kCh, StreamStop::Sweep, "Frequency Response", &window);
  ASSERT_TRUE(call);
  ASSERT_TRUE(returned(call));
  EXPECT_EQ(call->ret, amp::RET_OK);
  EXPECT_EQ(amp->count(amp::kFFTLogStop), 1);
  EXPECT_EQ(stopsSent(), 0);
}

// A stop asked for as soon as the one before was seen answered goes out and
// gets the drive's answer: the one before is no longer on its way once its
// caller sees it returned, whether or not its thread has ended yet. (Its
// thread ends a moment after; a loaded machine may hold it there.)
TEST_F(SilentStopTest, AStopRightAfterAnAnsweredOneGoesOut) {
  answerStops(amp::kRealtimeStop, amp::RET_OK);
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    const auto call = context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "Parameter Monitor", &window);
    ASSERT_TRUE(call && returned(call));
    EXPECT_EQ(call->ret, amp::RET_OK) << "sent and answered, not given up as unanswered";
    ASSERT_EQ(reached, i + 1);
    ticks(1);
    ASSERT_FALSE(context.stopKeeper.pending());
  }
}

// A failed link names each job whose stop the drive had not answered (held
// by the drive, or not sent yet for a busy channel), once, whether the
// keeper looked at it since or not; not one whose owner told the user
// itself, nor one whose stop was answered. (One stop at a time is under way
// here: the stand-in control takes no two calls at once.)
TEST_F(SilentStopTest, AFailedLinkNamesTheJobsWhoseStopWasNotAnsweredOnce) {
  struct Row {
    const char* name;
    bool tickAfterTheFailure;
    bool ownerTold;
    std::vector<std::string> named;
  };
  const Row rows[] = {
      {"before the next tick", false, false, {"Parameter Monitor", "Oscilloscope"}},
      {"after a tick", true, false, {"Parameter Monitor", "Oscilloscope"}},
      {"one owner told it itself", true, true, {"Oscilloscope"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    RecordingReceiver scope;
    RecordingReceiver answered;
    answerStops(amp::kRealtimeStop, amp::RET_OK);
    const auto first = context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "I/O Monitor", &answered);
    ASSERT_TRUE(first && returned(first));
    ticks(1);
    holdStops(amp::kRealtimeStop, amp::RET_OK);
    const int before = reached;
    ASSERT_TRUE(context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "Parameter Monitor", &window));
    ASSERT_TRUE(waitUntil([&] { return reached == before + 1; })) << "the drive holds it";
    alwaysBusy();
    EXPECT_FALSE(context.stopKeeper.stopSilent(kCh + 1, StreamStop::Realtime, "Oscilloscope", &scope));
    context.connection.boReinitNeeded = true;
    if (row.tickAfterTheFailure) ticks(2);
    if (row.ownerTold) context.jobs.toldBy(&window);
    std::vector<std::string> named;
    for (const CutJob& job : context.jobs.nameCutJobs()) named.push_back(job.name);
    context.stopKeeper.linkLost();
    EXPECT_EQ(named, row.named);
    EXPECT_TRUE(context.jobs.nameCutJobs().empty()) << "named once";
    EXPECT_FALSE(context.stopKeeper.pending()) << "the link starts afresh";
    release();
  }
  EXPECT_EQ(streamsCutText({"Parameter Monitor", "Oscilloscope"}),
            "Parameter Monitor stopped: link lost.\nOscilloscope stopped: link lost.\nInit first.");
  EXPECT_EQ(streamsCutText({}), "");
}

// A refused realtime stop is sent again, one at a time, up to the refusal
// limit, then given up with one message; the sweep's window tells a refused
// stop itself, so it is not sent again.
TEST_F(SilentStopTest, ARefusedRealtimeStopIsSentAgainUpToTheLimitASweepsIsNot) {
  context.texts.msg.set(context.settings.wLanguage, StopKeeper::kMsgStopAbandoned, "The stop was given up.");
  answerStops(amp::kRealtimeStop, amp::RET_NG);
  ASSERT_TRUE(context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "Axis Monitor", &window));
  ASSERT_TRUE(tickUntil([&] { return !context.stopKeeper.pending(); }));
  EXPECT_EQ(reached, StopKeeper::kRefusalLimit);
  EXPECT_EQ(host.messages, std::vector<std::string>{"The stop was given up."});

  answerStops(amp::kFFTLogStop, amp::RET_NG);
  const auto sweep = context.stopKeeper.stopSilent(kCh, StreamStop::Sweep, "Frequency Response", &window);
  ASSERT_TRUE(sweep && returned(sweep));
  ticks(5);
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_EQ(amp->count(amp::kFFTLogStop), 1);
  EXPECT_EQ(host.messages.size(), 1U);
}

// While the channel is busy nothing goes out and the stop waits for the next
// tick; nothing goes out once a later stream runs on the channel (the silent
// one has ended in the drive) or the connection has ended.
TEST_F(SilentStopTest, ABusyChannelWaitsForATickALaterStreamOrAnEndedConnectionNeedsNoStop) {
  answerStops(amp::kRealtimeStop, amp::RET_OK);
  alwaysBusy();
  EXPECT_FALSE(context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "Axis Monitor", &window));
  ticks(3);
  EXPECT_TRUE(context.stopKeeper.pending());
  EXPECT_EQ(stopsSent(), 0);
  amp->returns(amp::kGetCommandStatus, amp::RET_OK);
  ASSERT_TRUE(tickUntil([&] { return !context.stopKeeper.pending(); }));
  EXPECT_EQ(stopsSent(), 1);

  const DropCase cases[] = {
      {"a later stream",
       [](StopKeeperTest&, ProgramContext& c) {
         RecordingReceiver next;
         ASSERT_EQ(c.wrappers.wAmpRealtimeStart(next, kCh, 320, 321, 322, 320), 0);
       }},
      {"port closed", [](StopKeeperTest&, ProgramContext& c) { c.connection.boPortOpen = false; }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TearDown();
    SetUp();
    amp->clearCalls();
    answerStops(amp::kRealtimeStop, amp::RET_OK);
    alwaysBusy();
    EXPECT_FALSE(context.stopKeeper.stopSilent(kCh, StreamStop::Realtime, "Axis Monitor", &window));
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
    test.happen(*this, context);
    ticks(1);
    EXPECT_FALSE(context.stopKeeper.pending());
    EXPECT_EQ(stopsSent(), 0);
    EXPECT_TRUE(context.jobs.nameCutJobs().empty());
  }
}

}  // namespace
}  // namespace tev::shell::testing
