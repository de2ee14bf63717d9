// The operation panel's enable rules as one table: each row a panel state
// (right, error mark, servo bit, motion bits, outstanding motion, pending
// servo changes, pressed and in-flight stops, warn mark, main power) and the
// buttons of the current function it enables, with the "stop here" rows and
// the stop controls kept usable while the motor may move.

#include <gtest/gtest.h>

#include "tool/terminal/ope_buttons.h"

namespace tev::terminal {
namespace {

namespace b = opebit;

// Checks how decideOpeButtons turns one panel status into one decision: a state, an optional
// enable value for each button, the stop-here mark, the servo state and two flags. The helpers
// build a status, the table pairs it with the expected result, and the first test runs the whole
// table. An empty optional means the button is left as it is, which is not the same as false, and
// the later tests depend on that difference.
struct Row {
  const char* name;
  OpeButtonInputs in;
  const char* enabled;  // the enabled buttons of the function
  // A true mark does not imply an empty button list: the stop controls and ServoOff can still be
  // enabled beside it.
  bool stopHere = false;
  OpeState state = OpeState::Idle;
};

// mayMove is passed separately and not derived from reg1, so a row can describe possible motion
// with no motion bit set, as after an accepted start. Inputs not named here keep their defaults.
OpeButtonInputs with(std::int32_t func, std::uint32_t reg1, bool mayMove = false) {
  return {.func = func, .opRight = true, .reg1 = reg1, .mayMove = mayMove};
}
template <class F>
OpeButtonInputs with(std::int32_t func, std::uint32_t reg1, bool mayMove, F change) {
  // The change runs on the finished inputs, so it can override what the base call set, such as
  // opRight, which starts out true.
  OpeButtonInputs in = with(func, reg1, mayMove);
  change(in);
  return in;
}

constexpr std::uint32_t kServo = b::kServo;
// The run or jog bit is what makes the state Moving. kMoving with the servo bit alone stays Idle,
// as the row for bit 10 expects.
constexpr std::uint32_t kRunning = b::kServo | b::kRun | b::kMoving;
constexpr std::uint32_t kJogging = b::kServo | b::kJog | b::kMoving;

// A missing right and an error both take precedence over the motion bits: kRunning alone gives
// Moving, but with errorMark it gives Error and adds Reset to the stop controls. Function 1 has no
// Stop of its own, so its rows list Abort where the others list Stop and Abort.
const Row kRows[] = {
    // The states as the rules give them.
    {"no right", with(2, kServo, false, [](auto& i) { i.opRight = false; }), "", false, OpeState::NoRight},
    {"error", with(2, kServo, false, [](auto& i) { i.errorMark = true; }), "ServoOff Reset", false, OpeState::Error},
    {"idle, jog", with(1, kServo), "JogCW JogCCW ServoOff", false, OpeState::Idle},
    {"idle, homing", with(2, kServo), "Start ServoOff", false, OpeState::Idle},
    {"idle, table", with(3, kServo), "Start ServoOff TableList", false, OpeState::Idle},
    {"idle, table 61", with(5, kServo), "Start ServoOff", false, OpeState::Idle},
    {"moving, table", with(3, kRunning, true), "Stop Abort ServoOff", false, OpeState::Moving},
    {"moving, jog", with(1, kJogging, true), "Abort ServoOff", false, OpeState::Moving},
    {"servo off", with(2, 0), "ServoOn", false, OpeState::ServoOff},
    {"servo off, jog", with(1, 0), "ServoOn", false, OpeState::ServoOff},
    {"servo off, main power abnormal", with(2, 0, false, [](auto& i) { i.mainPowerOff = true; }), "ServoOn", false,
     OpeState::ServoOff},
    {"servo off with a warning", with(2, 0, false, [](auto& i) { i.warnMark = true; }), "ServoOn", false,
     OpeState::ServoOff},
    // The "stop here" exits: only Reset is touched (disabled).
    {"servo on pending", with(2, 0, false, [](auto& i) { i.servoOnPending = true; }), "", true, OpeState::ServoOff},
    {"servo on pending, main power abnormal", with(2, 0, false, [](auto& i) {
       // Abnormal main power ends the wait for the servo: the row above expects no button at all,
       // this one offers ServoOn again.
       i.servoOnPending = true;
       i.mainPowerOff = true;
     }),
     "ServoOn", false, OpeState::ServoOff},
    {"servo on pending after a warning", with(2, 0, false, [](auto& i) {
       // A warning releases the pending servo-on in the same way, with the main power normal.
       i.servoOnPending = true;
       i.warnMark = true;
     }),
     "ServoOn", false, OpeState::ServoOff},
    {"servo off pending", with(2, kServo, false, [](auto& i) { i.servoOffPending = true; }), "", true,
     OpeState::Idle},
    {"servo off pending after a warning", with(2, kServo, false, [](auto& i) {
       // The warning also releases a pending servo-off, so the idle buttons return and the
       // stop-here mark is gone.
       i.servoOffPending = true;
       i.warnMark = true;
     }),
     "Start ServoOff", false, OpeState::Idle},
    {"stop pressed, still running", with(2, kRunning, true, [](auto& i) { i.stopPressed = true; }),
     "Stop Abort ServoOff", true, OpeState::Moving},
    {"abort pressed, still jogging", with(1, kJogging, true, [](auto& i) { i.abortPressed = true; }),
     "Abort ServoOff", true, OpeState::Moving},
    {"stop pressed, motion ended", with(2, kServo, false, [](auto& i) { i.stopPressed = true; }), "Start ServoOff",
     false, OpeState::Idle},
    // The stop controls while the motor may move.
    {"stop in flight", with(2, kRunning, true, [](auto& i) {
       // A pressed stop alone keeps Stop enabled; once it is in flight Stop goes, and Abort and
       // ServoOff remain.
       i.stopPressed = true;
       i.stopInFlight = true;
     }),
     "Abort ServoOff", true, OpeState::Moving},
    {"jog stop in flight", with(1, kJogging, true, [](auto& i) {
       // Abort is the one stop control of a jog, so with it in flight just ServoOff is left.
       i.abortPressed = true;
       i.abortInFlight = true;
     }),
     "ServoOff", true, OpeState::Moving},
    {"error while moving", with(2, kRunning, true, [](auto& i) { i.errorMark = true; }), "Stop Abort ServoOff Reset",
     false, OpeState::Error},
    {"error while jogging", with(1, kJogging, true, [](auto& i) { i.errorMark = true; }), "Abort ServoOff Reset",
     false, OpeState::Error},
    {"accepted start, no bits yet", with(3, kServo, true, [](auto& i) { i.ownMotion = true; }),
     "Start Stop Abort ServoOff TableList", false, OpeState::Idle},
    {"axis still moving (bit 10)", with(2, kServo | b::kMoving, true), "Start Stop Abort ServoOff", false,
     OpeState::Idle},
    {"servo off pending while moving", with(2, kRunning, true, [](auto& i) { i.servoOffPending = true; }),
     "Stop Abort", true, OpeState::Moving},
    {"servo off, motion not seen ended", with(2, 0, true, [](auto& i) { i.ownMotion = true; }),
     "Stop Abort ServoOn", false, OpeState::ServoOff},
    {"right taken back during the panel's motion", with(3, kRunning, true, [](auto& i) {
       // ownMotion decides this case: the panel keeps the stop controls of its own motion without
       // the right, though not ServoOff. The last row has the same bits without ownMotion and
       // enables nothing.
       i.opRight = false;
       i.ownMotion = true;
     }),
     "Stop Abort", false, OpeState::NoRight},
    {"right taken back during the panel's jog", with(1, kJogging, true, [](auto& i) {
       i.opRight = false;
       i.ownMotion = true;
     }),
     "Abort", false, OpeState::NoRight},
    {"the controller's own run", with(3, kRunning, true, [](auto& i) { i.opRight = false; }), "", false,
     OpeState::NoRight},
};

TEST(OpeButtons, EachStateEnablesItsRowOfTheCurrentFunction) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const OpeButtonDecision d = decideOpeButtons(row.in);
    // The whole string is compared, so a row must list its names in the order enabledNames gives
    // them, separated by single spaces.
    EXPECT_EQ(enabledNames(d.enabled), row.enabled);
    EXPECT_EQ(d.stopHere, row.stopHere);
    EXPECT_EQ(d.state, row.state);
    for (std::size_t i = 0; i < kOpeButtonCount; ++i) {
      // A button of another function must have no value at all; false would already be a decision
      // about it.
      if (!buttonOnFunction(static_cast<OpeButton>(i), row.in.func)) {
        EXPECT_FALSE(d.enabled[i].has_value()) << i;
      }
    }
  }
}

TEST(OpeButtons, StopHereLeavesEverythingButResetAndTheStopControls) {
  // The motor is at rest here, so Stop and Abort get no value either.
  OpeButtonInputs in = with(2, kServo);
  in.servoOffPending = true;
  const OpeButtonDecision d = decideOpeButtons(in);
  ASSERT_TRUE(d.stopHere);
  for (std::size_t i = 0; i < kOpeButtonCount; ++i) {
    if (static_cast<OpeButton>(i) == OpeButton::Reset) {
      // An empty optional does not equal false, so this also fails if Reset is merely left alone.
      EXPECT_EQ(d.enabled[i], false);
    } else {
      EXPECT_FALSE(d.enabled[i].has_value()) << i;
    }
  }
  // The servo bit is still set while the servo-off is pending, and the decision reports that bit
  // rather than the requested state.
  EXPECT_EQ(d.servoOn, true);
}

TEST(OpeButtons, ServoStateAndPressedFlagsFollowTheStatus) {
  EXPECT_EQ(decideOpeButtons(with(2, kServo)).servoOn, true);
  EXPECT_EQ(decideOpeButtons(with(2, 0)).servoOn, false);
  OpeButtonInputs error = with(2, 0);
  error.errorMark = true;
  EXPECT_FALSE(decideOpeButtons(error).servoOn.has_value()) << "the error state does not update the servo";

  OpeButtonInputs ended = with(2, kServo);
  ended.stopPressed = ended.abortPressed = true;
  EXPECT_TRUE(decideOpeButtons(ended).clearPressed) << "servo on and no motion clears both";
  OpeButtonInputs running = with(2, kRunning, true);
  running.stopPressed = true;
  // While the run goes on the pressed flag has to survive, since the stop-here mark of the table's
  // pressed rows depends on it.
  EXPECT_FALSE(decideOpeButtons(running).clearPressed);
}

// The decision just reads powerMsgShown; setting and resetting it is left to the caller, whose
// part the test plays by hand.
TEST(OpeButtons, TheMainPowerMessageComesOnceUntilItIsReset) {
  OpeButtonInputs in = with(2, 0);
  in.mainPowerOff = true;
  EXPECT_TRUE(decideOpeButtons(in).showPowerMessage);
  in.powerMsgShown = true;
  EXPECT_FALSE(decideOpeButtons(in).showPowerMessage);
  // The flag is cleared again so that the servo bit alone must suppress the message.
  in.powerMsgShown = false;
  in.reg1 = kServo;
  EXPECT_FALSE(decideOpeButtons(in).showPowerMessage) << "only while the servo is off";
}

}  // namespace
}  // namespace tev::terminal
