// The restart step after a machine-parameter write, as a table of its
// outcomes with the link control's calls each makes: the acknowledgement
// first, ResetHold, then SetT0 with the program's T0 or ResetError. The
// restore's first restart tries ResetServo before ResetHold. Nothing goes out
// over a lost link: a link lost while the question was up sends no reset, a
// reset whose write never reached the line is not sent, and a reset that met
// the lost link is followed by no other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/shell/link_fixture.h"
#include "tool/shell/link/restart_hold.h"

namespace tev::shell::testing {
namespace {

struct RestartCase {
  const char* name;
  std::int32_t holdRet;        // ResetHold's RET_CODE
  const char* holdPrompt;      // its prompt text
  std::int32_t resetErrorRet;  // ResetError's RET_CODE
  bool busy;                   // the channel stays busy
  RestartOutcome outcome;
  std::vector<DispId> calls;   // the drive commands, in order (status reads left out)
  bool servo = false;          // restartWithServo: ResetServo first
  std::int32_t servoRet = amp::RET_OK;
  bool lostWhileAsked = false;  // the link is given up while the question is up
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RestartHoldTest : public LinkTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartHoldTest, OutcomeAndCalls) {
  const RestartCase& c = GetParam();
  if (c.busy) alwaysBusy();
  amp->answers(amp::kResetServo, c.servoRet, "Servo failed");
  amp->answers(amp::kResetHold, c.holdRet, c.holdPrompt);
  amp->answers(amp::kSetT0, amp::RET_OK);
  amp->answers(amp::kResetError, c.resetErrorRet);
  amp->answers(amp::kGetParam, amp::RET_OK);
  context.settings.wActiveCh = 2;
  context.settings.wCommT0 = 30;
  context.connection.boPortOpen = true;
  context.connection.boChActive = true;
  int acknowledged = 0;
  std::size_t callsAtAcknowledge = 99;
  const auto acknowledge = [&] {
    ++acknowledged;
    callsAtAcknowledge = amp->calls().size();
    if (c.lostWhileAsked) context.connection.boReinitNeeded = true;
  };
  std::string prompt;
  const RestartOutcome outcome = c.servo ? restartWithServo(context.wrappers, 2, 30, acknowledge, &prompt)
                                         : restartWithHold(context.wrappers, 2, 30, acknowledge, &prompt);
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(restartSucceeded(outcome), c.outcome != RestartOutcome::Failed && c.outcome != RestartOutcome::NotSent);
  EXPECT_EQ(acknowledged, 1) << "message 22 comes first, once";
  EXPECT_EQ(callsAtAcknowledge, 0u) << "nothing is sent before the user acknowledged";
  std::vector<DispId> commands;
  for (const Call& call : amp->calls()) {
    if (call.dispid == amp::kGetCommandStatus || call.dispid == amp::kGetParam) continue;
    commands.push_back(call.dispid);
  }
  EXPECT_EQ(commands, c.calls);
  for (const Call& call : amp->callsOf(amp::kSetT0)) {
    ASSERT_GE(call.inputs.size(), 2u);
    EXPECT_EQ(call.inputs[0], 2);
    EXPECT_EQ(call.inputs[1], 30) << "the program's T0 goes back to the drive";
  }
  // The prompt handed back is the refused ResetHold's, never ResetServo's.
  EXPECT_EQ(prompt, c.holdRet != amp::RET_OK && !c.busy ? std::string(c.holdPrompt) : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RestartHoldTest,
    ::testing::Values(
        RestartCase{"Restarted", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::Restarted,
                    {amp::kResetHold, amp::kSetT0}},
        RestartCase{"RefusedWithPromptResetErrorTakes", 1, "Hold failed", amp::RET_OK, false,
                    RestartOutcome::ErrorReset, {amp::kResetHold, amp::kResetError}},
        RestartCase{"RefusedWithPromptResetErrorRefused", 1, "Hold failed", 1, false, RestartOutcome::Failed,
                    {amp::kResetHold, amp::kResetError}},
        RestartCase{"RefusedWithEmptyPrompt", 1, "", amp::RET_OK, false, RestartOutcome::Failed,
                    {amp::kResetHold}},
        RestartCase{"ChannelBusy", amp::RET_OK, "", amp::RET_OK, true, RestartOutcome::Failed, {}},
        RestartCase{"ServoRestarted", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::Restarted,
                    {amp::kResetServo, amp::kSetT0}, true, amp::RET_OK},
        RestartCase{"ServoRefusedHoldRestarted", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::Restarted,
                    {amp::kResetServo, amp::kResetHold, amp::kSetT0}, true, 1},
        RestartCase{"ServoAndHoldRefusedResetErrorTakes", 1, "Hold failed", amp::RET_OK, false,
                    RestartOutcome::ErrorReset, {amp::kResetServo, amp::kResetHold, amp::kResetError}, true, 1},
        RestartCase{"ServoAndHoldRefusedWithEmptyPrompt", 1, "", amp::RET_OK, false, RestartOutcome::Failed,
                    {amp::kResetServo, amp::kResetHold}, true, 1},
        RestartCase{"ServoChannelBusy", amp::RET_OK, "", amp::RET_OK, true, RestartOutcome::Failed, {}, true,
                    amp::RET_OK},
        RestartCase{"LinkLostWhileAsked", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::NotSent, {}, false,
                    amp::RET_OK, true},
        RestartCase{"ServoLinkLostWhileAsked", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::NotSent, {}, true,
                    amp::RET_OK, true},
        RestartCase{"HoldNeverReachedTheLine", amp::RET_SEND_ERROR, "", amp::RET_OK, false, RestartOutcome::NotSent,
                    {amp::kResetHold}},
        RestartCase{"ServoNeverReachedTheLine", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::NotSent,
                    {amp::kResetServo}, true, amp::RET_SEND_ERROR},
        RestartCase{"ServoSentAndTheLinkWent", amp::RET_OK, "", amp::RET_OK, false, RestartOutcome::Failed,
                    {amp::kResetServo}, true, amp::RET_ACK_TIMEOUT}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::shell::testing
