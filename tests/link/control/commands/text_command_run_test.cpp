// The run of one text command line through a recording sink: refused lines,
// requests with the caller's event flag, the link words, and each restart
// word with its own steps.

#include "link/control/commands/text_command_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "link/frame/link_types.h"
#include "tests/link/control/commands/recording_sink.h"

namespace tev::link::control {
namespace {

using test::RecordingSink;
using test::SinkCall;
using textcmd::DriveRequest;
using textcmd::ParsedLine;

// A channel other than 0, so a run that dropped its channel argument and passed on a zero would
// fail the check on the recorded request.
constexpr int kRunCh = 3;

// The returned code, and the key as it stands after the call: still the value passed in if the run
// never wrote it.
struct Outcome {
  std::int32_t rc;
  std::int32_t key;
};

// The default key 77 is no KEY_CODE value (those are 0 to 3 and -1), so reading 77 back shows that
// the run left the key alone.
Outcome run(RecordingSink& sink, bool event, const std::string& line, std::int32_t keyIn = 77) {
  std::int32_t key = keyIn;
  const std::int32_t rc = ParseTextCommand(sink, kRunCh, event, line, key);
  return {rc, key};
}

TEST(TextCommandRun, RefusedLineReachesNothing) {
  for (const char* line : {"", "RST", "@3:64", "#12=99999999999", "\"PSAW:A:B", "12=5", "\"NOP:"}) {
    RecordingSink sink;
    const Outcome r = run(sink, true, line);
    // Only the sign is checked because the code depends on the line: checkOneLine accepts
    // RET_COMMAND_ERR (-2), RET_PARAM_ERR (-3) and RET_RANGE_ERROR (-11).
    EXPECT_LT(r.rc, 0) << line;
    EXPECT_EQ(r.key, 77) << line;
    EXPECT_TRUE(sink.calls.empty()) << line << ": " << sink.script();
  }
}

TEST(TextCommandRun, RequestCarriesChannelEventFlagAndArguments) {
  for (const bool event : {false, true}) {
    RecordingSink sink;
    // KEY2 differs from the 77 passed in, so the key checked below can only have come from the
    // request.
    sink.nextKey = KEY2;
    const Outcome r = run(sink, event, "#12=3-5");
    EXPECT_EQ(r.rc, RET_OK);
    EXPECT_EQ(r.key, KEY2);
    // Fatal on purpose: calls[0] is read next and does not exist in an empty list.
    ASSERT_EQ(sink.calls.size(), 1u);
    const SinkCall& c = sink.calls[0];
    EXPECT_EQ(c.kind, SinkCall::Kind::Request);
    EXPECT_EQ(c.ch, kRunCh);
    EXPECT_EQ(c.event, event);
    // The operator between the two values makes the line a calculation; a plain assignment has the
    // code HOSTCOM_PRM_EQ.
    EXPECT_EQ(c.request.code, HOSTCOM_PRM_EQ_CALC);
  }
}

// A refused line returns its parse code as it is, but a request that fails in the sink is reduced
// to RET_NG: RET_TIMEOUT (-4) goes in and -1 comes out. The caller can so tell a refusal from a
// failed exchange.
TEST(TextCommandRun, FailedRequestGivesRetNgAndKeyErrWhateverItsReason) {
  for (const std::int32_t reason : {RET_TIMEOUT, RET_ACK_TIMEOUT, RET_SEND_ERROR, RET_PARAM_ERR}) {
    RecordingSink sink;
    sink.nextKey = KEY_ERR;
    sink.failCode = reason;
    const Outcome r = run(sink, true, "@44");
    EXPECT_EQ(r.rc, RET_NG);
    EXPECT_EQ(r.key, KEY_ERR);
  }
}

TEST(TextCommandRun, NopPollsOnceAndLeavesTheKey) {
  RecordingSink sink;
  const Outcome r = run(sink, true, "\"NOP");
  EXPECT_EQ(r.rc, RET_OK);
  EXPECT_EQ(r.key, 77);
  EXPECT_EQ(sink.script(), "poll");
}

TEST(TextCommandRun, IniNotifiesOnlyInTheEventForm) {
  RecordingSink waiting;
  EXPECT_EQ(run(waiting, false, "\"INI").rc, RET_OK);
  EXPECT_EQ(waiting.script(), "init");

  RecordingSink ev;
  const Outcome r = run(ev, true, "\"INI");
  EXPECT_EQ(r.rc, RET_OK);
  EXPECT_EQ(r.key, KEY0);
  EXPECT_EQ(ev.script(), "init(notify)");

  RecordingSink failing;
  // Fails the first initialisation. INI has no retry, unlike the restart words, so a second
  // attempt would show as another "init" in the script.
  failing.initResults = {false};
  const Outcome f = run(failing, true, "\"INI");
  EXPECT_EQ(f.rc, RET_NG);
  EXPECT_EQ(f.key, KEY_ERR);
  EXPECT_EQ(failing.script(), "init(notify)");  // no second attempt
}

// The restarts block even in the event form: the request is sent waiting.
struct RestartCase {
  const char* name;
  const char* line;
  bool event;
  // Key the sink gives the request; KEY_ERR makes the request fail.
  int nextKey;
  // Results of the initialisations in order. Once they are used up the sink reports success, so {}
  // succeeds at the first try.
  std::deque<bool> inits;
  std::int32_t rc;
  // The request's key survives a failed initialisation: FiveInitialisationsFail expects RET_NG
  // together with KEY1.
  std::int32_t key;
  // Expected calls in order: (w) is a request sent waiting, (ev) one sent as an event.
  const char* script;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class TextCommandRunRestart : public ::testing::TestWithParam<RestartCase> {};

// The @90 rows differ from the other restart words in two ways. They keep the caller's event flag,
// and they try the initialisation once, so {false, true} ends in RET_NG after a single init. In
// both groups a failed request skips the pause but not the initialisation.
TEST_P(TextCommandRunRestart, SendsWaitingThenPausesAndInitialises) {
  const RestartCase& c = GetParam();
  RecordingSink sink;
  sink.nextKey = c.nextKey;
  sink.initResults = c.inits;
  const Outcome r = run(sink, c.event, c.line);
  EXPECT_EQ(r.rc, c.rc);
  EXPECT_EQ(r.key, c.key);
  // One text comparison covers order and number together: a sixth init or a pause before the
  // request fails here.
  EXPECT_EQ(sink.script(), c.script);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextCommandRunRestart, ::testing::Values(
    RestartCase{"SoftResetEventFormSentWaiting", "\"RST", true, KEY1, {}, RET_OK, KEY1,
                "request(w) pause(3000) init"},
    RestartCase{"DriveReset", "@96", false, KEY2, {}, RET_OK, KEY2, "request(w) pause(3000) init"},
    RestartCase{"HoldReset", "@97", true, KEY3, {}, RET_OK, KEY3, "request(w) pause(3000) init"},
    RestartCase{"ServoReset", "@98", true, KEY1, {}, RET_OK, KEY1, "request(w) pause(3000) init"},
    RestartCase{"ThirdInitialisationSucceeds", "@96", true, KEY1, {false, false, true}, RET_OK, KEY1,
                "request(w) pause(3000) init init init"},
    RestartCase{"FiveInitialisationsFail", "@96", true, KEY1, {false, false, false, false, false}, RET_NG, KEY1,
                "request(w) pause(3000) init init init init init"},
    RestartCase{"FailedRequestInitialisesAtOnce", "\"RST", true, KEY_ERR, {}, RET_NG, KEY_ERR,
                "request(w) init"},
    RestartCase{"FailedRequestTriesFiveTimesInARow", "@97", false, KEY_ERR, {false, false, false, false, false},
                RET_NG, KEY_ERR, "request(w) init init init init init"},
    RestartCase{"AllResetKeepsEventFlag", "@90:#H5A5A", true, KEY2, {}, RET_OK, KEY2,
                "request(ev) pause(3000) init"},
    RestartCase{"AllResetWaiting", "@90:1", false, KEY2, {}, RET_OK, KEY2, "request(w) pause(3000) init"},
    RestartCase{"AllResetOneInitialisationOnly", "@90:1", true, KEY2, {false, true}, RET_NG, KEY2,
                "request(ev) pause(3000) init"},
    RestartCase{"AllResetFailedRequest", "@90:1", true, KEY_ERR, {}, RET_NG, KEY_ERR, "request(ev) init"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TextCommandRun, AllResetSendsItsGuardNumber) {
  RecordingSink sink;
  run(sink, true, "@90:#H5A5A");
  ASSERT_FALSE(sink.calls.empty());
  EXPECT_EQ(sink.calls[0].request.code, HOSTCOM_AT_SUB_GEN_ALLRESET);
  EXPECT_EQ(sink.calls[0].request.args[0], 0x5A5A);
}

// Lines run at the same time on several threads keep to themselves: each
// call parses into its own state, so no thread sees another's word, argument
// or string-register text.
TEST(TextCommandRun, CallsOnSeveralThreadsDoNotShareTheirParseState) {
  const std::vector<std::string> lines = {"\"PSAW:" + std::string(40, 'a'), "\"PSBW:b", "#12=3-5", "@71:1:0:1:2:3:4:5",
                                          "\"MB:1000:FF", "##7=##8*#9"};
  // Filled before the first thread starts and only read afterwards, so the threads need no lock
  // for it.
  std::vector<DriveRequest> expected;
  for (const std::string& line : lines) {
    ParsedLine parsed;
    ASSERT_EQ(textcmd::parseTextLine(line, parsed), RET_OK) << line;
    expected.push_back(parsed.request);
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < lines.size(); ++t) {
    // The index is captured by value because the loop goes on changing t while the thread runs.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        RecordingSink sink;
        std::int32_t key = 0;
        // The size test must come before calls[0], which the short circuit then never reads from
        // an empty list.
        if (ParseTextCommand(sink, kRunCh, true, lines[t], key) != RET_OK || sink.calls.size() != 1 ||
            !(sink.calls[0].request == expected[t])) {
          ++mismatches;
        }
      }
    });
  }
  // Joining comes before the count is read and before the locals captured by reference end;
  // destroying a thread that is still joinable would terminate the program.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace tev::link::control
