#include "tool/shell/link/stop_keeper.h"

#include <string>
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

}  // namespace
}  // namespace tev::shell::testing
