/*
 * Runs the link wrappers against a fake amplifier control and checks what is sent, what comes back
 * and what is kept. A wrapper asks the command status first; when the channel is busy it either
 * refuses at once or asks again after a wait, depending on the wrapper. After the call it keeps
 * the drive's error codes and link failure in the shared registers and lets pending events run.
 * Several tests hold a fake answer back with a promise and release it from the wait hook, so the
 * order of answer, event and timeout is fixed rather than left to chance.
 */
#include "tool/shell/link/amp_wrappers.h"

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "tests/tool/shell/link_fixture.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/link/link_drive_reader.h"

namespace tev::shell::testing {
namespace {

using Wrappers = LinkTest;

// Each wrapper with a busy check: on a busy channel it sends nothing and
// reports -1 (or an empty text with -1).
struct BusyCase {
  const char* name;
  // The command whose count must stay 0. For GetStatusReg1 that is GetParam, because the register
  // is read as a parameter.
  DispId member;
  // Wrappers that return a text give their code through rc. Their lambdas check the empty text
  // themselves and hand on the code, so the loop can treat the rows alike.
  std::function<std::int32_t()> call;  // the code the wrapper reports
};

TEST_F(Wrappers, ABusyChannelSendsNothingAndGivesMinusOne) {
  // A value the drive is not asked for here, so a write to the output during a refused read would
  // show at the end.
  std::int32_t t0 = 7;
  std::int16_t s16 = 0;
  std::int32_t a = 0, b = 0, c = 0;
  const BusyCase cases[] = {
      {"wAmpSetT0", amp::kSetT0, [this] { return context.wrappers.wAmpSetT0(0, 20); }},
      {"wAmpGetT0", amp::kGetT0, [&] { return context.wrappers.wAmpGetT0(0, t0); }},
      {"wAmpResetError", amp::kResetError, [this] { return context.wrappers.wAmpResetError(0); }},
      {"wAmpGetParam", amp::kGetParam, [&] { return context.wrappers.wAmpGetParam(0, 5, 0, s16, a, b); }},
      {"wAmpSecretParam", amp::kSecretParam, [this] { return context.wrappers.wAmpSecretParam(0, 1); }},
      {"GetMotorless", amp::kReferMotorless, [this] { return context.wrappers.GetMotorless(0); }},
      {"csAmpSetParam", amp::kSetParam,
       [this] {
         std::int32_t rc = 0;
         EXPECT_EQ(context.wrappers.csAmpSetParam(0, 5, 1, 1, 0, 0, rc), "");
         return rc;
       }},
      {"csAmpRealtimeStop", amp::kRealtimeStop,
       [this] {
         std::int32_t rc = 0;
         EXPECT_EQ(context.wrappers.csAmpRealtimeStop(0, rc), "");
         return rc;
       }},
      {"csAmpGetError", amp::kGetError,
       [&] {
         std::int32_t rc = 0;
         EXPECT_EQ(context.wrappers.csAmpGetError(0, a, b, c, rc), "");
         return rc;
       }},
      {"wAmpParamStart", amp::kParamStart,
       [this] {
         RecordingReceiver w;
         return context.wrappers.wAmpParamStart(w, 0);
       }},
      {"wAmpExecTextCommandEv", amp::kExecTextCommandEv,
       [this] {
         RecordingReceiver w;
         return context.wrappers.wAmpExecTextCommandEv(w, 0, "#5");
       }},
      {"GetStatusReg1", amp::kGetParam, [this] { return context.wrappers.GetStatusReg1(0); }},
  };
  alwaysBusy();
  for (const auto& c : cases) {
    // Calls and message passes are counted per row, so the previous row's must be dropped first.
    amp->clearCalls();
    pumps = 0;
    EXPECT_EQ(c.call(), amp::RET_NG) << c.name;
    EXPECT_EQ(amp->count(c.member), 0) << c.name << " sent its command";
    EXPECT_EQ(pumps, 0) << c.name << " stopped at its busy check without a message pass";
  }
  EXPECT_EQ(t0, 7) << "a refused read leaves its output";
}

// csAmpGetVersion has no code to report, so a busy channel shows just as an empty text. The answer
// is set up from the start, which proves that the first empty text comes from the busy check and
// not from the drive. Once the status says 0, the same call returns the version.
TEST_F(Wrappers, ThePromptOnlyWrappersGiveAnEmptyTextWhenBusy) {
  amp->answers(amp::kGetVersion, 0, "ID:1.00:ABCD");
  alwaysBusy();
  EXPECT_EQ(context.wrappers.csAmpGetVersion(0), "");
  EXPECT_EQ(amp->count(amp::kGetVersion), 0);
  amp->returns(amp::kGetCommandStatus, 0);
  EXPECT_EQ(context.wrappers.csAmpGetVersion(0), "ID:1.00:ABCD");
}

TEST_F(Wrappers, TheDrivesErrorCodesGoToTheLastErrorGlobals) {
  // The last three values are the top, main and sub codes. They differ from one another, so a swap
  // between the registers would be noticed.
  amp->answers(amp::kSetT0, amp::RET_NG, "BAD", {}, 1, 0x23, 4);
  EXPECT_EQ(context.wrappers.wAmpSetT0(0, 20), amp::RET_NG);
  EXPECT_EQ(context.registers.hLastTopCode, 1);
  EXPECT_EQ(context.registers.hLastMainCode, 0x23);
  EXPECT_EQ(context.registers.hLastSubCode, 4);
}

// After each call the link's failure is known from the call's own code or,
// when the call did not meet it, from the control's OnError, which is pending
// when the call returns (an answer may be the last thing before the link
// went) and runs before the wrapper returns. A call that got the drive's
// answer (data, or an error answer) says so, even then; a request on a
// channel that has failed is refused at once with its failure code.
TEST_F(Wrappers, TheLinksFailureIsKnownRightAfterTheCallAndAnAnswerStands) {
  struct Step {
    const char* name;
    std::int32_t rc;
    const char* prompt;      // an error answer has the drive's prompt
    std::int32_t failure;    // the OnError pending when the call returns (0: none)
    // The failure that must stand afterwards, whether it came from the call's own code or from the
    // event.
    std::int32_t kept;       // wLastLinkFailure
    bool answered;
  };
  const Step steps[] = {
      {"refused before sending", amp::RET_NG, "", 0, 0, false},
      {"the drive refused", amp::RET_NG, "NG", 0, 0, true},
      {"no answer", amp::RET_TIMEOUT, "", amp::RET_TIMEOUT, amp::RET_TIMEOUT, false},
      {"answered, then the link went", amp::RET_OK, "", amp::RET_ACK_TIMEOUT, amp::RET_ACK_TIMEOUT, true},
      {"refused, then the link went", amp::RET_NG, "NG", amp::RET_ACK_TIMEOUT, amp::RET_ACK_TIMEOUT, true},
      {"answered after Init", amp::RET_OK, "", 0, 0, true},
  };
  // Port and channel are marked open, so the outcomes below rest on what each call leaves in the
  // registers.
  context.connection.boPortOpen = true;
  context.connection.boChActive = true;
  amp->countsPendingEvents();
  std::vector<std::int32_t> heard;
  ASSERT_TRUE(connectAnswerEvents(context, [&heard](std::int32_t, std::int32_t code) { heard.push_back(code); }));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    heard.clear();
    amp->answers(amp::kSetT0, s.rc, s.prompt);
    // The existing handler is fetched while the new lambda is being built, before it is replaced.
    // The new one therefore posts the failure and then passes the call on to the old one instead
    // of calling itself.
    if (s.failure != 0) {
      // The control counts the failure's event before the call returns.
      amp->on(amp::kSetT0, [this, answer = amp->handlerOf(amp::kSetT0), failure = s.failure](
                               std::span<Variant> args, Variant* result) {
        amp->postError(0, failure);
        return answer(args, result);
      });
    }
    EXPECT_EQ(context.wrappers.wAmpSetT0(0, 20), s.rc);
    EXPECT_EQ(context.registers.wLastLinkFailure, s.kept);
    EXPECT_EQ(context.registers.boLastDriveAnswer, s.answered);
    // The event reaches the listener during the wrapper call, not at some later message pass. A
    // failure known from the code and also posted as an event must not be told twice.
    EXPECT_EQ(heard, s.failure != 0 ? std::vector<std::int32_t>{s.failure} : std::vector<std::int32_t>{})
        << "the main window hears of it once";
    // An answer outranks a lost link: RET_OK counts as written and an answered RET_NG as refused,
    // even when the link went right after. LinkLost is left for a call without an answer whose
    // failure was kept. A call refused before sending has neither and counts as refused.
    EXPECT_EQ(shell::writeOutcome(s.rc, shell::linkDown(context.connection, context.registers),
                                  shell::driveAnswered(context.registers)),
              s.rc == amp::RET_OK ? shell::WriteOutcome::Written
              : s.answered        ? shell::WriteOutcome::Refused
              : s.kept != 0       ? shell::WriteOutcome::LinkLost
                                  : shell::WriteOutcome::Refused);
  }
  // A channel that has failed: its status says free, and the request is
  // refused at once, unanswered, with the failure code.
  amp->answers(amp::kSetT0, amp::RET_SEQ_ERROR);
  EXPECT_EQ(context.wrappers.wAmpSetT0(0, 20), amp::RET_SEQ_ERROR);
  EXPECT_EQ(context.registers.wLastLinkFailure, amp::RET_SEQ_ERROR);
  EXPECT_FALSE(context.registers.boLastDriveAnswer);
  // The listener refers to the local vector, so it is detached before that goes out of scope.
  context.cAmp().disconnectEvents();
}

// The control's events run while a waiting wrapper waits: a failure heard
// then stands, even when the drive's answer to the call comes after it.
TEST_F(Wrappers, AFailureHeardWhileAWaitingCallWaitsStandsAfterItsAnswer) {
  ASSERT_TRUE(connectAnswerEvents(context, {}));
  // The fake answer blocks on this promise, which the wait hook fulfils while the wrapper waits.
  // That works because the call runs beside the wait and not on the waiting thread. The future is
  // shared because a handler held in a copyable function object needs copyable captures.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  amp->on(amp::kFFTLogStop, [released](std::span<Variant> args, Variant*) {
    released.wait();
    args.back().setThrough(Variant(std::int32_t{amp::RET_OK}));
    return automation::S_OK;
  });
  bool failed = false;
  onWait = [&] {
    // The hook may run again before the call returns, and fulfilling a promise twice throws.
    if (failed) return;
    failed = true;
    // The failure is raised before the release, so the drive's answer is certain to come after it.
    amp->fireError(0, amp::RET_ACK_TIMEOUT);
    release->set_value();
  };
  std::int32_t rc = amp::RET_NG;
  context.wrappers.csAmpFFTLogStop(0, rc);
  EXPECT_EQ(rc, amp::RET_OK);
  EXPECT_TRUE(context.registers.boLastDriveAnswer);
  // The successful answer must not wipe the failure heard earlier: the call reports RET_OK and the
  // link still counts as failed.
  EXPECT_EQ(context.registers.wLastLinkFailure, amp::RET_ACK_TIMEOUT);
  context.cAmp().disconnectEvents();
}

// The channel argument, 3, and the channel in use, 2, differ on purpose. The busy check asks about
// the argument, while the parameter read itself goes to the channel in use.
TEST_F(Wrappers, InUseWrappersSendToTheChannelInUseAndAskAboutTheirArgument) {
  context.settings.wActiveCh = 2;
  amp->answers(amp::kGetParam, 0, "", [](std::span<Variant> args) { FakeAmp::out(args, 5, Variant(std::int32_t{77})); });
  std::int16_t count = 0;
  std::int32_t exp = 0, data = 0;
  EXPECT_EQ(context.wrappers.wAmpGetParam(3, 9, 0, count, exp, data), 0);
  EXPECT_EQ(data, 77);
  // The busy check.
  ASSERT_EQ(amp->callsOf(amp::kGetCommandStatus).size(), 1u);
  for (const auto& call : amp->callsOf(amp::kGetCommandStatus)) EXPECT_EQ(call.inputs.at(0), 3);
  EXPECT_EQ(amp->callsOf(amp::kGetParam)[0].inputs.at(0), 2);
  EXPECT_EQ(amp->callsOf(amp::kGetParam)[0].inputs.at(1), 9);
}

// The fake returns ten times the parameter number, so each register shows which parameter filled
// it: 320 gives 3200, 321 gives 3210 and 322 gives 3220. The reset itself fails, yet the three
// reads follow and the wrapper still reports the reset's own code.
TEST_F(Wrappers, RefreshingWrappersReadTheThreeRegistersAfterAFailureToo) {
  amp->answers(amp::kResetError, amp::RET_NG);
  amp->answers(amp::kGetParam, 0, "", [](std::span<Variant> args) {
    FakeAmp::out(args, 5, Variant(FakeAmp::in(args, 1) * 10));
  });
  EXPECT_EQ(context.wrappers.wAmpResetError(0), amp::RET_NG);
  const auto reads = amp->callsOf(amp::kGetParam);
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].inputs.at(1), 320);
  EXPECT_EQ(reads[1].inputs.at(1), 321);
  EXPECT_EQ(reads[2].inputs.at(1), 322);
  EXPECT_EQ(context.registers.wStatusReg1, 3200);
  EXPECT_EQ(context.registers.wStatusReg2, 3210);
  EXPECT_EQ(context.registers.wStatusReg3, 3220);
}

// The variant without the pass is for reads during which window events must not run; apart from
// that both calls are made with the same arguments.
TEST_F(Wrappers, EveryCallEndsWithOneMessagePassButTheNoDoEventsRead) {
  amp->answers(amp::kGetParam, 0);
  std::int16_t count = 0;
  std::int32_t exp = 0, data = 0;
  context.wrappers.wAmpGetParam(0, 1, 0, count, exp, data);
  EXPECT_EQ(pumps, 1);
  pumps = 0;
  context.wrappers.wAmpGetParamNoDoEvents(0, 1, 0, count, exp, data);
  EXPECT_EQ(pumps, 0);
}

// While drive work runs (a window's job), a call that the drive is slow to
// answer lets window events run until it returns (the main window's Stop is
// taken meanwhile), and its answer stands; a call of no job waits for the
// drive as it always did. The drive here answers a call of a job only once
// an event pass has run while it was waited for.
TEST_F(Wrappers, ACallOfAJobThatTheDriveIsSlowToAnswerLetsWindowEventsRunUntilItReturns) {
  // The same slow call is made twice, once with a job registered and once without, so the job is
  // the sole difference.
  for (const bool job : {true, false}) {
    SCOPED_TRACE(job ? "a call of a job" : "a call of no job");
    auto pass = std::make_shared<std::promise<void>>();
    std::shared_future<void> passed = pass->get_future().share();
    bool told = false;
    onWait = [&] {
      // A second pass must not fulfil the promise again, and told also records whether a pass ran
      // at all.
      if (!std::exchange(told, true)) pass->set_value();
    };
    // The bound of 300 ms lets the call without a job end, since no event pass comes to release
    // it. The value tells the two apart: 77 after a pass, 1 after the time ran out.
    amp->on(amp::kGetParam, [passed](std::span<Variant> args, Variant*) {
      // A job's call: answered after the event pass; else within a bound.
      const bool eventsRan = passed.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
      FakeAmp::out(args, 5, Variant(std::int32_t{eventsRan ? 77 : 1}));
      args[args.size() - 1].setThrough(Variant(std::int32_t{amp::RET_OK}));
      return automation::S_OK;
    });
    std::optional<JobRegistry::Job> work;
    // The job lasts as long as this object, which goes at the end of the round.
    if (job) work.emplace(context.jobs.begin("Reading of the page's parameters"));
    std::int16_t count = 0;
    std::int32_t exp = 0, data = 0;
    EXPECT_EQ(context.wrappers.wAmpGetParam(0, 1, 0, count, exp, data), amp::RET_OK);
    EXPECT_EQ(data, job ? 77 : 1) << "window events ran while the drive was answering the call of a job, and only then";
    EXPECT_EQ(told, job);
    // The hook refers to locals of this round and must not outlive them.
    onWait = nullptr;
  }
}

// One question at once and one after each of 60 waits of 50 ms make 61 questions in 3000 ms. The
// command itself is then not sent, and the code is the timeout, unlike the -1 of wrappers that do
// not wait.
TEST_F(Wrappers, AChannelThatStaysBusyIsAsked61TimesThenGivesMinusFour) {
  alwaysBusy();
  amp->answers(amp::kCaptureLogStop, 0);
  std::int32_t rc = 0;
  EXPECT_EQ(context.wrappers.csAmpCaptureLogStop(0, rc), "");
  EXPECT_EQ(rc, amp::RET_TIMEOUT);
  EXPECT_EQ(amp->count(amp::kGetCommandStatus), 61);
  EXPECT_EQ(waits, std::vector<int>(60, 50));
  EXPECT_EQ(amp->count(amp::kCaptureLogStop), 0);
}

// A waiting wrapper whose call the drive keeps unanswered (a stop it holds
// while its stream has stalled) gives up 3000 ms after the call went out:
// -4 and an empty text, with window events let run meanwhile. The late answer
// is dropped, and the wrapper can be called again at once.
TEST_F(Wrappers, AnUnansweredCallGivesMinusFourAfter3000MsAndCanBeMadeAgain) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Holds the first stop until the test releases it, so the wrapper has to give up by itself.
  amp->on(amp::kFFTLogStop, [released](std::span<Variant> args, Variant*) {
    released.wait();
    const std::size_t n = args.size();
    if (n >= 2) args[n - 1].setThrough(Variant(std::int32_t{amp::RET_OK}));
    return automation::S_OK;
  });
  // Each wait takes a millisecond of real time instead of spinning, since the limit is measured on
  // a clock below.
  onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  std::int32_t rc = 0;
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(context.wrappers.csAmpFFTLogStop(0, rc), "");
  const auto waited = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(rc, amp::RET_TIMEOUT);
  EXPECT_GE(waited, std::chrono::milliseconds(kBusyWaitLimitMs));
  // The upper bound shows that the limit applies once; a second full wait would break it.
  EXPECT_LT(waited, std::chrono::milliseconds(2 * kBusyWaitLimitMs));
  EXPECT_FALSE(waits.empty()) << "window events ran while it waited";
  EXPECT_EQ(amp->count(amp::kFFTLogStop), 1);
  // Pressed again while the drive still holds the first: no second stop.
  EXPECT_EQ(context.wrappers.csAmpFFTLogStop(0, rc), "");
  EXPECT_EQ(rc, amp::RET_TIMEOUT);
  EXPECT_EQ(amp->count(amp::kFFTLogStop), 1) << "one stop at a time for the stream";
  // The loop below waits until the abandoned call has really ended. The check of rc after it would
  // prove little if the late answer had not yet arrived.
  release.set_value();
  while (context.cAmp().detachedRunning() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(rc, amp::RET_TIMEOUT) << "the late answer is dropped";
  // Replaces the blocking handler. With no abandoned call left running, the next stop is sent and
  // its answer is taken.
  amp->answers(amp::kFFTLogStop, amp::RET_OK);
  EXPECT_EQ(context.wrappers.csAmpFFTLogStop(0, rc), "");
  EXPECT_EQ(rc, amp::RET_OK) << "pressed again, the stop goes out";
}

// A call still unanswered when the port closes has its channel closed
// first (which ends its wait for the drive) and is waited for.
TEST_F(Wrappers, ACallGivenUpOnEndsWithTheChannelWhenThePortCloses) {
  auto closed = std::make_shared<std::promise<void>>();
  std::shared_future<void> chClosed = closed->get_future().share();
  // This call ends when the channel is closed and not before. Were ClosePort to wait for it first,
  // the two would wait for each other and the test would hang.
  amp->on(amp::kCaptureStop, [chClosed](std::span<Variant>, Variant*) {
    chClosed.wait();
    return automation::S_OK;
  });
  amp->on(amp::kCloseCh, [closed](std::span<Variant> args, Variant* result) {
    closed->set_value();
    if (!args.empty()) args.back().setThrough(Variant(std::int32_t{0}));
    if (result) *result = Variant(std::int32_t{0});
    return automation::S_OK;
  });
  amp->returns(amp::kClosePort, amp::RET_OK);
  onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  std::int32_t rc = 0;
  context.wrappers.csAmpCaptureStop(0, rc);
  EXPECT_EQ(rc, amp::RET_TIMEOUT);
  // The wrapper has given up, but its call is still running and is counted as detached.
  EXPECT_EQ(context.cAmp().detachedRunning(), 1u);
  context.cAmp().ClosePort();
  // When ClosePort returns, no abandoned call may still be running against the control, and the
  // channel was closed once.
  EXPECT_EQ(context.cAmp().detachedRunning(), 0u);
  EXPECT_EQ(amp->count(amp::kCloseCh), 1);
}

// One stop at a time for a stream whose stop may be given up on: Stop
// pressed while the stream's stop waits for the drive (window events run, as
// Stop in the main window does then) sends no second stop, which would go out
// on another key and leave the drive holding two. Once the first has
// returned, a stop goes out again.
struct StopCase {
  const char* name;
  DispId member;
  // rc comes back through the second argument and the text as the result, so the three streams can
  // share one test body.
  std::function<std::string(LinkWrappers&, std::int32_t&)> stop;
};

TEST_F(Wrappers, AStreamsStopGoesOneAtATime) {
  const StopCase cases[] = {
      {"sweep", amp::kFFTLogStop, [](LinkWrappers& w, std::int32_t& rc) { return w.csAmpFFTLogStop(0, rc); }},
      {"capture upload", amp::kCaptureStop,
       [](LinkWrappers& w, std::int32_t& rc) { return w.csAmpCaptureStop(0, rc); }},
      {"capture log", amp::kCaptureLogStop,
       [](LinkWrappers& w, std::int32_t& rc) { return w.csAmpCaptureLogStop(0, rc); }},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // Each stop blocks until the round's promise is fulfilled. The future then stays ready, so the
    // last stop of the round is answered at once by the same handler.
    amp->on(c.member, [released](std::span<Variant> args, Variant* result) {
      released.wait();
      args.back().setThrough(Variant(std::int32_t{amp::RET_OK}));
      if (result) *result = Variant::fromUtf8("OK");
      return automation::S_OK;
    });
    bool pressed = false;
    std::int32_t second = amp::RET_OK;
    std::string secondText = "-";
    onWait = [&] {
      // The stop pressed inside the hook could lead to the hook being run again. The flag is set
      // before that stop, so there is no nesting and the promise is fulfilled once.
      if (pressed) return;
      pressed = true;
      secondText = c.stop(context.wrappers, second);
      // Released after the second press has returned, so the first stop was certainly still on its
      // way when it was refused.
      release->set_value();
    };
    std::int32_t first = amp::RET_NG;
    EXPECT_EQ(c.stop(context.wrappers, first), "OK");
    EXPECT_EQ(first, amp::RET_OK);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(second, amp::RET_TIMEOUT);
    EXPECT_EQ(secondText, "");
    EXPECT_EQ(amp->count(c.member), 1) << "no second stop while the first was on its way";
    // The hook refers to this round's locals, and the next stop is meant to run without a press in
    // the middle.
    onWait = nullptr;
    EXPECT_EQ(c.stop(context.wrappers, second), "OK");
    EXPECT_EQ(second, amp::RET_OK);
    EXPECT_EQ(amp->count(c.member), 2) << "the next stop goes out once the first has returned";
  }
}

// Three busy answers cost three waits of 50 ms, and the start goes out on the fourth question. The
// window is then registered with the router under channel 0 and the number 2 that the fake start
// gave, which is how later data finds it.
TEST_F(Wrappers, ARealtimeStartWaitsWhileTheChannelIsBusyAndThenStarts) {
  busyFor(3);
  amp->starts(amp::kRealtimeStart, 0, 2);
  RecordingReceiver window;
  EXPECT_EQ(context.wrappers.wAmpRealtimeStart(window, 0, 300, 301, 302, 303), 0);
  EXPECT_EQ(waits, std::vector<int>(3, 50));
  ASSERT_EQ(amp->count(amp::kRealtimeStart), 1);
  EXPECT_EQ(amp->callsOf(amp::kRealtimeStart)[0].inputs, (std::vector<std::int32_t>{0, 300, 301, 302, 303}));
  EXPECT_EQ(context.router.receiverOf(0, 2), &window);
}

// The channel would be free at a second question, so a wrapper that waited would get through here.
// This one reports -1 after the first, and the 5 shows that rc is overwritten.
TEST_F(Wrappers, ARealtimeStopAsksOnceAndNeverWaits) {
  busyFor(1);
  std::int32_t rc = 5;
  EXPECT_EQ(context.wrappers.csAmpRealtimeStop(0, rc), "");
  EXPECT_EQ(rc, -1);
  EXPECT_TRUE(waits.empty());
}

// The failure of the call itself must reach the caller in both styles, as the return value and
// through rc with an empty text.
TEST_F(Wrappers, ACallTheControlDoesNotImplementIsAFailure) {
  // No handler for SetT0: the control answers "not implemented".
  EXPECT_EQ(context.wrappers.wAmpSetT0(0, 20), amp::RET_NG);
  std::int32_t rc = 0;
  EXPECT_EQ(context.wrappers.csAmpResetHold(0, rc), "");
  EXPECT_EQ(rc, amp::RET_NG);
}

// The name is replaced on every read, also by the empty text of a failed one. An empty name
// therefore means that the last read gave none, and the name of a drive read earlier does not
// linger.
TEST_F(Wrappers, TheBaseStringIsKeptAsTheDrivesNameWhateverTheOutcome) {
  context.drive.csDriveName = "old";
  amp->answers(amp::kGetBaseString, 0, "TEV-J6-0100-STD1-C");
  EXPECT_EQ(context.wrappers.csAmpGetBaseString(0), "TEV-J6-0100-STD1-C");
  EXPECT_EQ(context.drive.csDriveName, "TEV-J6-0100-STD1-C");
  amp->answers(amp::kGetBaseString, amp::RET_TIMEOUT, "");
  EXPECT_EQ(context.wrappers.csAmpGetBaseString(0), "");
  EXPECT_EQ(context.drive.csDriveName, "");
}

struct MotorlessCase {
  const char* name;
  // What the drive answers: its code, then the three outputs in their order. The remaining fields
  // are the state expected afterwards.
  std::int32_t ret, motorless, power, param;
  bool boMotorless, boNoPower;
  std::int32_t load;
};

// Without motor-less operation the other outputs do not count: a power of 0 does not set the
// no-power flag, and the 5 reported as parameter leaves the load at 0.
TEST_F(Wrappers, MotorlessStateFromReferMotorless) {
  const MotorlessCase cases[] = {
      {"motor-less with power", 0, 1, 1, 7, true, false, 7},
      {"motor-less without power", 0, 1, 0, 9, true, true, 9},
      {"normal operation", 0, 0, 0, 5, false, false, 0},
      {"failed read keeps the state", amp::RET_NG, 0, 0, 0, true, true, 3},
  };
  for (const auto& c : cases) {
    // Set to values that a successful normal read would change, so that the failed read can be
    // seen to leave them alone.
    context.drive.boMotorless = true;
    context.drive.boMotorlessNoPower = true;
    context.drive.wMotorlessLoad = 3;
    amp->answers(amp::kReferMotorless, c.ret, "", [c](std::span<Variant> args) {
      FakeAmp::out(args, 1, Variant(c.motorless));
      FakeAmp::out(args, 2, Variant(c.power));
      FakeAmp::out(args, 3, Variant(c.param));
    });
    EXPECT_EQ(context.wrappers.GetMotorless(0), c.ret) << c.name;
    EXPECT_EQ(context.drive.boMotorless, c.boMotorless) << c.name;
    EXPECT_EQ(context.drive.boMotorlessNoPower, c.boNoPower) << c.name;
    EXPECT_EQ(context.drive.wMotorlessLoad, c.load) << c.name;
  }
}

struct BaseStringCase {
  const char* name;
  const char* base;
  std::int32_t family;
  std::int32_t iface;
};

// The fifth character gives the family, J, L and N being 0, 1 and 2 in either case, and another
// letter gives -1. In these rows the closing letter gives the interface: C is 1, P is 2, M is 3
// and others are 0. The free functions and the wrappers have to agree. A text too short for a
// family gives -1, while its interface is 0.
TEST_F(Wrappers, FamilyAndInterfaceFromTheBaseString) {
  const BaseStringCase cases[] = {
      {"J6 pulse", "TEV-J6-0100-STD1-x", 0, 0},
      {"upper-case L6, PROFIBUS", "TEV-L6-0200-PDP1-P", 1, 2},
      {"N6, CC-Link", "TEV-n6-0400-STD3-c", 2, 1},
      {"MECHATROLINK", "TEV-J6-0100-ML2--M", 0, 3},
      {"unknown family", "TEV-K6-0100-STD1-C", -1, 1},
      {"shorter than five characters", "TEV", -1, 0},
      {"family only", "TEV-L6", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(driveFamilyOfBaseString(c.base), c.family) << c.name;
    EXPECT_EQ(driveInterfaceOfBaseString(c.base), c.iface) << c.name;
    amp->answers(amp::kGetBaseString, 0, c.base);
    EXPECT_EQ(context.wrappers.wGetDriveFamily(0), c.family) << c.name;
    EXPECT_EQ(context.wrappers.wGetDriveInterface(0), c.iface) << c.name;
  }
  // The text is a good one, but the read failed, so both wrappers report -1 instead of judging it.
  amp->answers(amp::kGetBaseString, amp::RET_TIMEOUT, "TEV-J6-0100-STD1-C");
  EXPECT_EQ(context.wrappers.wGetDriveFamily(0), -1);
  EXPECT_EQ(context.wrappers.wGetDriveInterface(0), -1);
}

struct BaseParamCase {
  const char* name;
  std::int32_t value;
  std::int32_t motorType;
  std::int32_t kind;
};

// The motor type is bit 2 of its value: 4 gives 1, and 3, with just the two lower bits set, gives
// 0. The kind is the whole value and knows 0 and 1; 2 gives -1, as does a failed read.
TEST_F(Wrappers, MotorTypeAndKindFromTheBaseParameters) {
  const BaseParamCase cases[] = {
      {"bit 2 set", 4, 1, -1}, {"bit 2 clear", 3, 0, -1}, {"kind 0", 0, 0, 0}, {"kind 1", 1, 0, 1},
      {"kind 2", 2, 0, -1},
  };
  for (const auto& c : cases) {
    amp->answers(amp::kBPR, 0, "", [c](std::span<Variant> args) { FakeAmp::out(args, 3, Variant(c.value)); });
    EXPECT_EQ(context.wrappers.wGetMotorType(0), c.motorType) << c.name;
    EXPECT_EQ(context.wrappers.wGetDriveKind(0), c.kind) << c.name;
  }
  amp->answers(amp::kBPR, amp::RET_NG);
  EXPECT_EQ(context.wrappers.wGetMotorType(0), -1);
  EXPECT_EQ(context.wrappers.wGetDriveKind(0), -1);
  const auto reads = amp->callsOf(amp::kBPR);
  // The two wrappers read different base parameters, number 50 for the motor type and number 0 for
  // the kind. The fake gives both the same value, so the tables alone would not show a mix-up.
  EXPECT_EQ(reads[0].inputs.at(1), 50);
  EXPECT_EQ(reads[1].inputs.at(1), 0);
}

// The channel opens and the read reports success, but an empty base string means that no drive is
// there. The code becomes RET_OPEN_ERR, and the channel is closed all the same.
TEST_F(Wrappers, AProbeOfAChannelWithoutDriveGivesOpenErrorAndClosesIt) {
  amp->returns(amp::kOpenCh, 0);
  amp->returns(amp::kCloseCh, 0);
  amp->answers(amp::kGetBaseString, 0, "");
  std::int32_t rc = 0;
  EXPECT_EQ(context.wrappers.csAmpProbeCh(4, rc), "");
  EXPECT_EQ(rc, amp::RET_OPEN_ERR);
  ASSERT_EQ(amp->count(amp::kCloseCh), 1);
  EXPECT_EQ(amp->callsOf(amp::kCloseCh)[0].inputs.at(0), 4);
}

// The exact order matters: the status is asked after the channel has been opened and before the
// string is read, and the close comes last.
TEST_F(Wrappers, AProbeReadsTheBaseStringBetweenOpenAndClose) {
  amp->returns(amp::kOpenCh, 0);
  amp->returns(amp::kCloseCh, 0);
  amp->answers(amp::kGetBaseString, 0, "TEV-L6-0200-STD1-C");
  std::int32_t rc = -9;
  EXPECT_EQ(context.wrappers.csAmpProbeCh(2, rc), "TEV-L6-0200-STD1-C");
  EXPECT_EQ(rc, 0);
  std::vector<DispId> order;
  for (const auto& call : amp->calls()) order.push_back(call.dispid);
  EXPECT_EQ(order, (std::vector<DispId>{amp::kOpenCh, amp::kGetCommandStatus, amp::kGetBaseString, amp::kCloseCh}));
}

// When the open fails there is nothing to read, so no base string is asked for.
TEST_F(Wrappers, AProbeThatCannotOpenTheChannelGivesOpenError) {
  amp->returns(amp::kOpenCh, amp::RET_NG);
  amp->returns(amp::kCloseCh, amp::RET_NG);
  std::int32_t rc = 0;
  EXPECT_EQ(context.wrappers.csAmpProbeCh(1, rc), "");
  EXPECT_EQ(rc, amp::RET_OPEN_ERR);
  EXPECT_EQ(amp->count(amp::kGetBaseString), 0);
}

TEST_F(Wrappers, AProbeOfABusyChannelClosesItAgain) {
  amp->returns(amp::kOpenCh, 0);
  amp->returns(amp::kCloseCh, 0);
  alwaysBusy();
  std::int32_t rc = 0;
  EXPECT_EQ(context.wrappers.csAmpProbeCh(3, rc), "");
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(amp->count(amp::kCloseCh), 1) << "a probed channel never stays open";
}

// The wrapper returns the result code, not the register. The fake delivers 0x7777 along with a
// timeout, and that value must not replace the 0x21 kept from before; a caller has to look at the
// code to know whether the register is fresh.
TEST_F(Wrappers, AFailedStatusReadIsAFailureAndKeepsNoStaleValue) {
  context.registers.wStatusReg1 = 0x21;
  amp->answers(amp::kGetParam, amp::RET_TIMEOUT, "", [](std::span<Variant> args) {
    FakeAmp::out(args, 5, Variant(std::int32_t{0x7777}));
  });
  EXPECT_EQ(context.wrappers.GetStatusReg1(0), amp::RET_TIMEOUT);
  EXPECT_EQ(context.registers.wStatusReg1, 0x21) << "a failed read stores nothing";
  amp->answers(amp::kGetParam, 0, "", [](std::span<Variant> args) { FakeAmp::out(args, 5, Variant(std::int32_t{1})); });
  EXPECT_EQ(context.wrappers.GetStatusReg1(0), 0);
  EXPECT_EQ(context.registers.wStatusReg1, 1);
  context.wrappers.vClearStatusRegisters();
  EXPECT_EQ(context.registers.wStatusReg1, 0);
}

// Each of the three registers asks for a redraw of its own, so one refresh gives 3.
TEST_F(Wrappers, StatusReadsRedrawTheStatusWindows) {
  int redraws = 0;
  context.statusRedraw = [&] { ++redraws; };
  amp->answers(amp::kGetParam, 0);
  EXPECT_EQ(context.wrappers.GetStatusRegAll(0), 0);
  EXPECT_EQ(redraws, 3);
}

// The drive's answer is wider than the output: 0x10003 keeps its lower 16 bits and becomes 3.
TEST_F(Wrappers, IOAssignNarrowsTheLogicalPlaceTo16Bits) {
  amp->answers(amp::kGetIOAssign, 0, "", [](std::span<Variant> args) {
    FakeAmp::out(args, 5, Variant(std::int16_t{1}));
    FakeAmp::out(args, 6, Variant(std::int32_t{0x10003}));
    FakeAmp::out(args, 7, Variant(std::int32_t{5}));
  });
  std::int16_t assign = 0, block = 0, bit = 0;
  EXPECT_EQ(context.wrappers.wAmpGetIOAssign(0, 1, 1, 2, 3, assign, block, bit), 0);
  EXPECT_EQ(assign, 1);
  EXPECT_EQ(block, 3);
  EXPECT_EQ(bit, 5);
}

// The reader takes no channel. It adds the one in use, so the fake sees 4 followed by the block 1.
// A busy channel comes through as -1, as from the wrappers themselves.
TEST_F(Wrappers, TheDataModelReadsTheIOSettingsOnTheChannelInUse) {
  context.settings.wActiveCh = 4;
  amp->answers(amp::kGetIOLogic, 0, "", [](std::span<Variant> args) {
    FakeAmp::out(args, 2, Variant(std::int32_t{0x0F}));
    FakeAmp::out(args, 3, Variant(std::int32_t{0xF0}));
  });
  amp->answers(amp::kGetIOInit, 0, "", [](std::span<Variant> args) { FakeAmp::out(args, 1, Variant(std::int32_t{7})); });
  LinkDriveReader reader(context);
  std::int32_t map1 = 0, map2 = 0;
  EXPECT_EQ(reader.getIoLogic(1, map1, map2), 0);
  EXPECT_EQ(map1, 0x0F);
  EXPECT_EQ(map2, 0xF0);
  EXPECT_EQ(amp->callsOf(amp::kGetIOLogic)[0].inputs, (std::vector<std::int32_t>{4, 1}));
  EXPECT_EQ(reader.getIoInit(map1, map2), 0);
  EXPECT_EQ(map1, 7);
  alwaysBusy();
  EXPECT_EQ(reader.getIoInit(map1, map2), -1);
}

// Reading and looking up are separate steps: wStatusReg1 returns the kept value, 0 at first, and
// GetStatusReg1 fetches the 0x11 from channel 2. A caller who skips the fetch gets the old value.
TEST_F(Wrappers, TheDataFileWritersReadTheDriveThroughTheWrappers) {
  context.settings.wActiveCh = 2;
  context.connection.boPortOpen = true;
  amp->answers(amp::kGetBaseString, 0, "TEV-L6-0200-STD1-C");
  amp->answers(amp::kGetParam, 0, "", [](std::span<Variant> args) { FakeAmp::out(args, 5, Variant(std::int32_t{0x11})); });
  LinkDataFileDrive drive(context);
  EXPECT_TRUE(drive.boPortOpen());
  EXPECT_EQ(drive.wGetDriveFamily(), 1);
  EXPECT_EQ(drive.wStatusReg1(), 0);
  drive.GetStatusReg1();
  EXPECT_EQ(drive.wStatusReg1(), 0x11);
  EXPECT_EQ(amp->callsOf(amp::kGetParam)[0].inputs.at(0), 2);
}

}  // namespace
}  // namespace tev::shell::testing
