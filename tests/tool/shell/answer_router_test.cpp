/*
 * Plays events of a scripted fake control into the answer router and checks which window receives
 * them, with what content, and what is read from the control on the way. A test usually scripts a
 * start's return code and key, issues the start through a wrapper so that its receiver is
 * registered, then dispatches events for that channel and key and inspects what the receiver
 * recorded. The fake control, the context with its router and registers, and the message pass
 * counter are shared through the fixture. A start has to come before the events meant for its
 * receiver, since routing rests on that registration.
 */
#include "tool/shell/link/answer_router.h"

#include "tests/tool/shell/link_fixture.h"
#include "tool/shell/link/amp_wrappers.h"

namespace tev::shell::testing {
namespace {

class Router : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // A data answer: layout 1, the command and the values, text "TEXT".
    amp->returns(amp::kGetResultCode, 0);
    amp->on(amp::kGetResultData2, [](std::span<Variant> args, Variant* result) {
      FakeAmp::out(args, 3, Variant(std::int32_t{1}));
      FakeAmp::out(args, 4, Variant(std::int32_t{0x1200}));
      FakeAmp::out(args, 5, Variant(std::int16_t{11}));
      // Argument 2 is the count asked for, so the value shows which record was read: count 1 gives
      // 100, count 0 gives 0.
      FakeAmp::out(args, 9, Variant(FakeAmp::in(args, 2) * 100));
      FakeAmp::out(args, 14, Variant(std::int32_t{0}));
      *result = Variant::fromUtf8("TEXT");
      return automation::S_OK;
    });
  }
  // The control refuses the error read.
  void errorAnswer(std::int32_t infoRet) {
    // Replaces the good result code from SetUp, which turns the router from the data read to the
    // error read. infoRet then decides how that read ends: 0 lets the error through to the
    // receiver, RET_NG makes the read itself fail although the codes are still filled in.
    amp->returns(amp::kGetResultCode, amp::RET_NG);
    amp->on(amp::kGetErrorInfo, [infoRet](std::span<Variant> args, Variant* result) {
      FakeAmp::out(args, 3, Variant(std::int32_t{0x3000}));
      FakeAmp::out(args, 4, Variant(std::int16_t{1}));
      FakeAmp::out(args, 5, Variant(std::int16_t{0x23}));
      FakeAmp::out(args, 6, Variant(std::int16_t{4}));
      FakeAmp::out(args, 7, Variant(infoRet));
      *result = Variant::fromUtf8("NO PARAM");
      return automation::S_OK;
    });
  }
  AnswerRouter& router = context.router;
};

TEST_F(Router, ATextCommandsAnswerReachesTheTerminalWithZeroDataUnread) {
  RecordingReceiver terminal;
  amp->starts(amp::kExecTextCommandEv, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(terminal, 0, "#5"), 0);
  EXPECT_EQ(amp->callsOf(amp::kExecTextCommandEv)[0].text, "#5");
  amp->clearCalls();
  // The arguments are the cycle flag, channel, key, count and final mark. With the flag false the
  // receiver gets a data answer, with true a cycle record.
  router.vDispatchAmpEvent(false, 0, 1, 0, 0);
  ASSERT_EQ(terminal.received.size(), 1u);
  EXPECT_EQ(terminal.received[0].kind, "data");
  EXPECT_EQ(terminal.received[0].answer, ui::DriveAnswer{});
  // The default answer above is not a read that happened to give zeros: neither the result code
  // nor the data was asked for.
  EXPECT_EQ(amp->count(amp::kGetResultCode), 0);
  EXPECT_EQ(amp->count(amp::kGetResultData2), 0);
}

TEST_F(Router, EachStreamRecordIsOneRecvCycleWithItsCountAndFinal) {
  RecordingReceiver window;
  amp->starts(amp::kParamStart, 0, 2);
  ASSERT_EQ(context.wrappers.wAmpParamStart(window, 0), 0);
  router.vDispatchAmpEvent(true, 0, 2, 0, 0);
  router.vDispatchAmpEvent(true, 0, 2, 1, 1);
  ASSERT_EQ(window.received.size(), 2u);
  EXPECT_EQ(window.received[1].kind, "cycle");
  EXPECT_EQ(window.received[1].count, 1);
  EXPECT_EQ(window.received[1].final, 1);
  EXPECT_EQ(window.received[1].answer.wComNo, 0x1200);
  EXPECT_EQ(window.received[1].answer.hD1, 11);
  EXPECT_EQ(window.received[1].answer.wD1, 100) << "the record of count 1";
  EXPECT_EQ(window.received[1].answer.strPrompt, "TEXT");
  const auto reads = amp->callsOf(amp::kGetResultData2);
  ASSERT_EQ(reads.size(), 2u);
  // The inputs are channel 0, key 2 and count 1, so the event's own count selects the record.
  EXPECT_EQ(reads[1].inputs, (std::vector<std::int32_t>{0, 2, 1}));
}

TEST_F(Router, AnErrorRecordGoesToRecvErrorWithTheSameChannelAndKey) {
  RecordingReceiver window;
  amp->starts(amp::kMonitorStart, 0, 3);
  ASSERT_EQ(context.wrappers.wAmpMonitorStart(window, 0), 0);
  errorAnswer(0);
  router.vDispatchAmpEvent(true, 0, 3, 4, 0);
  ASSERT_EQ(window.received.size(), 1u);
  const auto& r = window.received[0];
  EXPECT_EQ(r.kind, "error");
  EXPECT_EQ(r.ch, 0);
  EXPECT_EQ(r.key, 3);
  EXPECT_EQ(r.comNo, 0x3000);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.main, 0x23);
  EXPECT_EQ(r.sub, 4);
  EXPECT_EQ(r.prompt, "NO PARAM");
  // The codes are also kept in the shared registers, apart from the call to the receiver.
  EXPECT_EQ(context.registers.hLastMainCode, 0x23);
}

TEST_F(Router, AnErrorAnswerWhoseReadFailsReachesNoWindowButKeepsItsCodes) {
  RecordingReceiver window;
  amp->starts(amp::kServoControlEv, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpServoControlEv(window, 0, 1), 0);
  // The fake still writes sub code 4 before reporting the failure, which is why the register can
  // hold it while the window hears nothing.
  errorAnswer(amp::RET_NG);
  router.vDispatchAmpEvent(false, 0, 1, 0, 0);
  EXPECT_TRUE(window.received.empty());
  EXPECT_EQ(context.registers.hLastSubCode, 4);
}

TEST_F(Router, AnEventForAClosedWindowIsDroppedEvenWhenAnEarlierWindowOfTheKeyIsOpen) {
  RecordingReceiver earlier;
  amp->starts(amp::kTableStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpTableStart(earlier, 0), 0);
  // The final record ends the first stream, so key 1 is free when the next start is given it
  // again.
  router.vDispatchAmpEvent(true, 0, 1, 0, 1);
  {
    // The inner scope destroys the later receiver before its event arrives. The router must then
    // neither call it nor fall back to the earlier holder of key 1.
    RecordingReceiver later;
    ASSERT_EQ(context.wrappers.wAmpTableStart(later, 0), 0);
  }
  router.vDispatchAmpEvent(true, 0, 1, 0, 1);
  EXPECT_EQ(earlier.received.size(), 1u) << "only the record from before the later start";
}

TEST_F(Router, AHiddenReceiverGetsNothing) {
  RecordingReceiver window;
  amp->starts(amp::kGetErrorQue, 0, 2);
  ASSERT_EQ(context.wrappers.wAmpGetErrorQue(window, 0), 0);
  // Hidden only after the start, so visibility has to be checked when the event is delivered, not
  // when the receiver is registered.
  window.visible = false;
  router.vDispatchAmpEvent(true, 0, 2, 0, 1);
  EXPECT_TRUE(window.received.empty());
}

TEST_F(Router, DuringAStartAnEventOfAnUnknownKeyOfItsChannelGoesToTheStarter) {
  RecordingReceiver starter;
  RecordingReceiver other;
  amp->starts(amp::kParamStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpParamStart(other, 0), 0);  // key 1 of channel 0 is in flight
  // The handler runs inside the start call, before the key is handed back, so these events arrive
  // while the router cannot yet know that key 2 belongs to the starter.
  amp->on(amp::kRealtimeStart, [&](std::span<Variant> args, Variant* result) {
    router.vDispatchAmpEvent(true, 0, 2, 0, 0);  // not known yet: the starter's
    router.vDispatchAmpEvent(true, 0, 1, 5, 0);  // the other window's stream
    router.vDispatchAmpEvent(true, 3, 2, 0, 0);  // another channel: nobody's
    // The key goes back through the last argument, by reference. Only from here on can the wrapper
    // learn it.
    args.back().setThrough(Variant(std::int32_t{2}));
    *result = Variant(std::int32_t{0});
    return automation::S_OK;
  });
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(starter, 0, 1, 2, 3, 4), 0);
  ASSERT_EQ(starter.received.size(), 1u);
  EXPECT_EQ(starter.received[0].key, 2);
  ASSERT_EQ(other.received.size(), 1u);
  EXPECT_EQ(other.received[0].count, 5);
}

TEST_F(Router, DuringAStartAHiddenStarterLosesTheEvent) {
  RecordingReceiver starter;
  starter.visible = false;
  amp->on(amp::kCaptureStart, [&](std::span<Variant> args, Variant* result) {
    router.vDispatchAmpEvent(true, 0, 1, 0, 0);
    args.back().setThrough(Variant(std::int32_t{1}));
    *result = Variant(std::int32_t{0});
    return automation::S_OK;
  });
  // The start itself still succeeds; only the event that came during it is lost.
  ASSERT_EQ(context.wrappers.wAmpCaptureStart(starter, 0), 0);
  EXPECT_TRUE(starter.received.empty());
}

TEST_F(Router, AfterAFailedStartEventsGoToTheWindowsRegisteredForTheirKeys) {
  RecordingReceiver registered;
  RecordingReceiver failing;
  amp->starts(amp::kTableStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpTableStart(registered, 0), 0);
  // The failing start also hands back key 1, which is already registered. That key must not
  // replace the existing entry.
  amp->starts(amp::kParamStart, amp::RET_NG, 1);
  EXPECT_EQ(context.wrappers.wAmpParamStart(failing, 0), amp::RET_NG);
  // Were the router still in its issuing state, events of unknown keys on channel 0 would go on
  // reaching the failed starter.
  EXPECT_FALSE(router.issuing());
  EXPECT_EQ(router.receiverOf(0, 1), &registered);
  router.vDispatchAmpEvent(true, 0, 1, 0, 1);
  EXPECT_EQ(registered.received.size(), 1u);
  EXPECT_TRUE(failing.received.empty());
}

TEST_F(Router, WindowsOnTwoChannelsWithTheSameKeyEachGetTheirOwnAnswers) {
  RecordingReceiver first;
  RecordingReceiver second;
  // One script serves both starts, so both get key 1 and only the channel tells their events
  // apart.
  amp->starts(amp::kRealtimeStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(first, 2, 1, 2, 3, 4), 0);
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(second, 5, 1, 2, 3, 4), 0);
  router.vDispatchAmpEvent(true, 2, 1, 7, 0);
  router.vDispatchAmpEvent(true, 5, 1, 8, 0);
  ASSERT_EQ(first.received.size(), 1u);
  EXPECT_EQ(first.received[0].ch, 2);
  ASSERT_EQ(second.received.size(), 1u);
  EXPECT_EQ(second.received[0].ch, 5);
}

// A window's later stream supersedes its earlier stream on that channel: the
// earlier stream's records still on their way, its last one above all, are
// read and dropped, so that they never end or feed the later stream. A
// transient start, another window's stream and a stream on another channel
// supersede nothing.
TEST_F(Router, AWindowsEarlierStreamNeverReachesItOnceItsLaterStreamStarted) {
  RecordingReceiver window;
  RecordingReceiver other;
  amp->starts(amp::kFFTLogStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpFFTLogStart(window, 0, 3000, 1000), 0);
  // Key 1 again, but on channel 4, so a router that superseded by key or by window alone would
  // drop this stream too.
  amp->starts(amp::kMonitorStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpMonitorStart(window, 4), 0);
  amp->starts(amp::kParamStart, 0, 3);
  ASSERT_EQ(context.wrappers.wAmpParamStart(other, 0), 0);
  amp->starts(amp::kServoControlEv, 0, 2);
  ASSERT_EQ(context.wrappers.wAmpServoControlEv(window, 0, 1), 0);
  router.vDispatchAmpEvent(false, 0, 2, 0, 0);
  router.vDispatchAmpEvent(true, 0, 1, 4, 0);
  ASSERT_EQ(window.received.size(), 2u) << "a transient start supersedes no stream";
  EXPECT_EQ(window.received[1].count, 4);
  // Taken before the later start, because requestOf names the running stream and would afterwards
  // give key 2.
  const std::optional<RequestId> earlier = router.requestOf(window, 0);
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->key, 1);

  amp->starts(amp::kFFTLogStart, 0, 2);
  ASSERT_EQ(context.wrappers.wAmpFFTLogStart(window, 0, 3000, 1000), 0);
  const std::optional<RequestId> later = router.requestOf(window, 0);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->key, 2) << "the running stream, not the superseded one";
  // Keys are handed out again, so the serial is what tells a newer request from an older one.
  EXPECT_GT(later->serial, earlier->serial);
  window.received.clear();
  const int readsBefore = amp->count(amp::kGetResultData2);
  // Two records of the superseded stream, the second one final. Both are read from the control,
  // hence the two extra reads below, and the final one ends the request.
  router.vDispatchAmpEvent(true, 0, 1, 5, 0);
  router.vDispatchAmpEvent(true, 0, 1, 6, 1);
  EXPECT_TRUE(window.received.empty()) << "the earlier stream's records";
  EXPECT_EQ(amp->count(amp::kGetResultData2), readsBefore + 2) << "read all the same, so that the key is freed";
  EXPECT_FALSE(router.inFlight(*earlier)) << "its last record arrived";
  EXPECT_TRUE(router.inFlight(*later));

  // One event each for the later stream, the window's stream on channel 4 and the other window's
  // stream. The first two make up the window's two records.
  router.vDispatchAmpEvent(true, 0, 2, 0, 0);
  router.vDispatchAmpEvent(true, 4, 1, 7, 0);
  router.vDispatchAmpEvent(true, 0, 3, 8, 1);
  ASSERT_EQ(window.received.size(), 2u);
  EXPECT_EQ(window.received[0].key, 2) << "the later stream";
  EXPECT_EQ(window.received[1].ch, 4) << "the stream on another channel";
  ASSERT_EQ(other.received.size(), 1u) << "another window's stream";
  EXPECT_EQ(other.received[0].count, 8);
}

TEST_F(Router, KeysOutsideTheTableAreDroppedAndEveryEventEndsWithAMessagePass) {
  RecordingReceiver window;
  amp->starts(amp::kParamStart, 0, 1);
  ASSERT_EQ(context.wrappers.wAmpParamStart(window, 0), 0);
  // Drops the passes counted during the start, so that the 2 below stands for one pass per dropped
  // event.
  pumps = 0;
  router.vDispatchAmpEvent(true, 0, 7, 0, 0);
  router.vDispatchAmpEvent(true, 0, -1, 0, 0);
  EXPECT_TRUE(window.received.empty());
  EXPECT_EQ(amp->count(amp::kGetResultCode), 0);
  EXPECT_EQ(pumps, 2);
}

TEST_F(Router, TheControlsEventsReachTheRouterThroughTheConnectionPoint) {
  RecordingReceiver window;
  amp->starts(amp::kMonitorStart, 0, 3);
  ASSERT_EQ(context.wrappers.wAmpMonitorStart(window, 1), 0);
  std::vector<std::string> errors;
  // The callback receives the control's error events as channel and code; the window gets only
  // data and cycle answers.
  ASSERT_TRUE(connectAnswerEvents(context, [&](std::int32_t ch, std::int32_t code) {
    errors.push_back(std::to_string(ch) + ":" + std::to_string(code));
  }));
  amp->fireData(1, 3);
  ASSERT_EQ(window.received.size(), 1u) << "a data answer reaches the window without the main window";
  window.received.clear();
  amp->fireCycle(1, 3, 9, 1);
  amp->fireError(1, -4);
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].count, 9);
  EXPECT_EQ(window.received[0].final, 1);
  EXPECT_EQ(errors, std::vector<std::string>{"1:-4"});
  // The callback holds a reference to the local errors vector, so the connection has to end before
  // this test returns.
  context.cAmp().disconnectEvents();
  EXPECT_EQ(amp->sinkCount(), 0u);
}

}  // namespace
}  // namespace tev::shell::testing
