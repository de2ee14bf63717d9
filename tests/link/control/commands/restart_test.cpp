// The restart routine over a recording link, with the steps of each way of
// asking for a restart: the reset members (a pause before, 200 ms between up
// to five tries, nothing after a failed request), the restart words (five
// tries in a row, at once after a failed request) and the all reset word
// (one try).

#include "link/control/commands/restart.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "link/frame/link_types.h"
#include "tests/link/control/commands/recording_sink.h"

namespace tev::link::control {
namespace {

using std::chrono::milliseconds;
using test::RecordingSink;

constexpr int kCh = 4;

struct StepsCase {
  const char* name;
  RestartSteps steps;
  bool requestSucceeded;
  std::deque<bool> inits;  // outcomes of the initialisations; afterwards they succeed
  std::int32_t rc;
  const char* script;
};
void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }

class RestartRoutine : public ::testing::TestWithParam<StepsCase> {};

TEST_P(RestartRoutine, PausesAndTriesAsItsStepsSay) {
  const StepsCase& c = GetParam();
  RecordingSink link;
  link.initResults = c.inits;
  EXPECT_EQ(restartLink(link, kCh, c.requestSucceeded, c.steps), c.rc);
  EXPECT_EQ(link.script(), c.script);
  for (const test::SinkCall& call : link.calls) {
    if (call.kind == test::SinkCall::Kind::Init) {
      EXPECT_EQ(call.ch, kCh);
      EXPECT_FALSE(call.event) << "a restart's initialisation notifies nobody";
    }
  }
}

const std::deque<bool> kNeverBack = {false, false, false, false, false, false};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RestartRoutine, ::testing::Values(
    StepsCase{"MemberFirstTry", kResetMemberSteps, true, {}, RET_OK, "pause(3000) init"},
    StepsCase{"MemberThirdTry", kResetMemberSteps, true, {false, false}, RET_OK,
              "pause(3000) init pause(200) init pause(200) init"},
    StepsCase{"MemberNeverBack", kResetMemberSteps, true, kNeverBack, RET_NG,
              "pause(3000) init pause(200) init pause(200) init pause(200) init pause(200) init"},
    StepsCase{"MemberFailedRequest", kResetMemberSteps, false, {}, RET_NG, ""},
    StepsCase{"WordFirstTry", kRestartWordSteps, true, {}, RET_OK, "pause(3000) init"},
    StepsCase{"WordThirdTry", kRestartWordSteps, true, {false, false}, RET_OK, "pause(3000) init init init"},
    StepsCase{"WordNeverBack", kRestartWordSteps, true, kNeverBack, RET_NG,
              "pause(3000) init init init init init"},
    StepsCase{"WordFailedRequest", kRestartWordSteps, false, {}, RET_OK, "init"},
    StepsCase{"WordFailedRequestNeverBack", kRestartWordSteps, false, kNeverBack, RET_NG,
              "init init init init init"},
    StepsCase{"AllResetFirstTry", kAllResetWordSteps, true, {}, RET_OK, "pause(3000) init"},
    StepsCase{"AllResetNoSecondTry", kAllResetWordSteps, true, {false}, RET_NG, "pause(3000) init"},
    StepsCase{"AllResetFailedRequest", kAllResetWordSteps, false, {false}, RET_NG, "init"},
    StepsCase{"WaitAfterAFailedRequest", RestartSteps{milliseconds(3000), milliseconds(50), milliseconds(0), 2}, false,
              {false, false}, RET_NG, "pause(50) init init"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace tev::link::control
