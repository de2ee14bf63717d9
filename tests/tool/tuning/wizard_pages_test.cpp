// Pages 0 and 1 of the servo tuning wizard on its model over a scripted
// drive: the filter start's choices and what each writes, the check boxes'
// rule, the advice arrow as a table, the lamps, and the page-1 buttons with
// their refusals.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/tuning/wizard_fakes.h"

namespace tev::tuning {
namespace {

using testing::WizardRig;
using Writes = std::vector<std::pair<std::int32_t, std::int32_t>>;

// --- page 0 ---------------------------------------------------------------------

class FilterStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands in for the parameter list: a number missing from the map returns false and leaves
    // value untouched, which is how a parameter without a default looks to the model.
    rig.model.paramDefault = [this](std::int32_t no, std::int32_t& value) {
      const auto found = defaults.find(no);
      if (found == defaults.end()) return false;
      value = found->second;
      return true;
    };
    // All of the low 23 bits are set, so a start that clears a wrong bit, or clears one too few,
    // changes the expected value.
    rig.values.valueFor(98)->wValue = 0x7FFFFF;
    // Gives each box its own number, 100 plus its index, so a write shows which box it came from:
    // box 6 yields 106. kDataBoxRows turns the box index into the row in boxText.
    for (int k = 0; k < kDataBoxes; ++k) rig.model.boxText[static_cast<std::size_t>(kDataBoxRows[static_cast<std::size_t>(k)])] = std::to_string(100 + k);
  }
  WizardRig rig;
  // #25 is left out on purpose, as the one filter parameter without a default.
  std::map<std::int32_t, std::int32_t> defaults{{20, 1500}, {21, 10}, {22, 1600}, {23, 20}, {24, 3000}, {27, 900}};
};

TEST_F(FilterStartTest, TheRecommendedStartClearsTheFiltersAndWritesTheDefaults) {
  rig.model.cmdNextClick();
  EXPECT_EQ(rig.link.writes, (Writes{{98, 0x7FFFFF & kFilterBitsCleared}, {1, -3}, {20, 1500}, {21, 10}, {22, 1600},
                                    {23, 20}, {24, 3000}, {27, 900}}))
      << "#25 has no default and keeps its value";
  // One full read follows the writes, so the page shows what the drive holds now.
  EXPECT_EQ(rig.link.fullReads(), 1);
  EXPECT_EQ(rig.model.wPage, 1);
}

TEST_F(FilterStartTest, ByHandWithNothingTickedWritesOnlyTheFilterRegister) {
  rig.model.obInitFilterClick(FilterStart::ByHand);
  EXPECT_TRUE(rig.model.frmFilterManualShown);
  rig.model.cmdNextClick();
  // Neither #1 nor any default is written here; those belong to the recommended start or to a
  // ticked group.
  EXPECT_EQ(rig.link.writes, (Writes{{98, 0x7FFFFF & kFilterBitsCleared}}));
}

TEST_F(FilterStartTest, ByHandWithTheFeedbackFilterAndTheResponse) {
  rig.model.obInitFilterClick(FilterStart::ByHand);
  rig.model.chkFilterClick(3, true);
  // Group 4 is the response: it owns box 7, which goes to #1, and has no bit in #98.
  rig.model.chkFilterClick(4, true);
  EXPECT_TRUE(rig.model.dataBoxEnabled[6]);
  EXPECT_TRUE(rig.model.dataBoxEnabled[7]);
  EXPECT_FALSE(rig.model.dataBoxEnabled[0]);
  rig.model.cmdNextClick();
  // Boxes 7 and 6 hold 107 and 106. #1 goes out first and #98 last, with just bit 21 set again for
  // group 3.
  EXPECT_EQ(rig.link.writes, (Writes{{1, 107}, {27, 106}, {98, (0x7FFFFF & kFilterBitsCleared) | 0x200000}}));
}

TEST_F(FilterStartTest, ABoxThatHoldsNoWholeNumberWritesNothing) {
  rig.model.obInitFilterClick(FilterStart::ByHand);
  rig.model.chkFilterClick(0, true);
  // A parser that stops at the first bad character would accept 12 here, so the whole text has to
  // be a number.
  rig.model.boxText[0] = "12.5";
  rig.model.boxText[1] = "abc";
  rig.model.cmdNextClick();
  // The tick alone decides the bit in #98, so bit 16 is set although neither value of group 0 was
  // written.
  EXPECT_EQ(rig.link.writes, (Writes{{98, (0x7FFFFF & kFilterBitsCleared) | 0x10000}}));
}

TEST_F(FilterStartTest, KeepWritesNothingAndBackThenNextAppliesAgain) {
  rig.model.obInitFilterClick(FilterStart::Keep);
  EXPECT_FALSE(rig.model.frmFilterManualShown);
  rig.model.cmdNextClick();
  EXPECT_TRUE(rig.link.writes.empty());
  EXPECT_EQ(rig.model.wPage, 1);
  // Going back does not mark the choice as done, so the next click on Next applies whatever is
  // selected then.
  rig.model.cmdBackClick();
  rig.model.obInitFilterClick(FilterStart::ByHand);
  rig.model.cmdNextClick();
  // With nothing ticked the single write is the one to #98.
  EXPECT_EQ(rig.link.writes.size(), 1u);
}

TEST(FilterBoxes, UntickedGroupsAreDisabledButNeverEnabledByThePoll) {
  WizardRig rig;
  rig.model.chkFilterClick(1, true);
  rig.model.dataBoxEnabled[0] = true;  // as a stale state would leave it
  // Group 0 is not ticked, so its box 0 is switched off again, while boxes 2 and 3 of the ticked
  // group 1 stay enabled.
  rig.model.vEnableFilterBoxes();
  EXPECT_FALSE(rig.model.dataBoxEnabled[0]);
  EXPECT_TRUE(rig.model.dataBoxEnabled[2]);
  EXPECT_TRUE(rig.model.dataBoxEnabled[3]);
  rig.model.chkFilterClick(1, false);
  EXPECT_FALSE(rig.model.dataBoxEnabled[2]);
}

// --- the advice arrow ----------------------------------------------------------------

struct AdviceCase {
  const char* name;
  // The state the model is put into before the arrow is placed; written means the EEPROM write has
  // been done.
  bool right, servo, alarm, writeEnabled, written;
  std::string_view target;
  // Expected height of the arrow; -1 means it was not moved from the test's starting value.
  float y;
  // Kept apart from target, since the arrow can have a target and still be hidden.
  bool shown;
};
// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of its raw bytes.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }

class AdviceTable : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(AdviceTable, PointsAtTheNextStep) {
  const AdviceCase& c = GetParam();
  WizardRig rig;
  // Neither starting value is a real result, so a case passes only if vPlaceAdvice set the target,
  // and a height still at -1 shows that it was left alone.
  rig.model.fAdviceY = -1;
  rig.model.adviceTarget = "before";
  rig.model.boAuthRS = c.right;
  rig.model.boServoOn = c.servo;
  rig.model.boAlarm = c.alarm;
  rig.model.cmdWriteEnabled = c.writeEnabled;
  rig.model.boWritten = c.written;
  rig.model.vPlaceAdvice();
  EXPECT_EQ(rig.model.adviceTarget, c.target);
  EXPECT_EQ(rig.model.fAdviceY, c.y);
  EXPECT_EQ(rig.model.adviceShown(), c.shown);
}

// The rows fix the priority: right, servo, alarm, then move or write. NoRight also has an alarm
// and an enabled write, yet points at cmdSirial. Written clears the target but leaves the height
// at -1. WrittenThenNoRight still gets a target and height 175, but stays hidden. The names become
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Wizard, AdviceTable,
    ::testing::Values(AdviceCase{"NoRight", false, true, true, true, false, "cmdSirial", 175, true},
                      AdviceCase{"ServoOff", true, false, true, true, false, "cmdServo", 655, true},
                      AdviceCase{"Alarm", true, true, true, true, false, "cmdErrorReset", 2830, true},
                      AdviceCase{"NoWriteYet", true, true, false, false, false, "cmdMoveStart", 1135, true},
                      AdviceCase{"WriteNext", true, true, false, true, false, "cmdWrite", 1630, true},
                      AdviceCase{"Written", true, true, false, true, true, "", -1, false},
                      AdviceCase{"WrittenThenNoRight", false, true, false, false, true, "cmdSirial", 175, false}),
    [](const ::testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

// --- page 1 ----------------------------------------------------------------------------

class AutoTuningPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keep reaches page 1 without writing anything, so link.writes is still empty when a test
    // begins.
    rig.model.obInitFilterClick(FilterStart::Keep);
    rig.model.cmdNextClick();
  }
  WizardRig rig;
};

TEST_F(AutoTuningPage, TheRightSwitchGoesBothWaysAndARefusalShowsTheOverlay) {
  EXPECT_FALSE(rig.model.cmdServoEnabled);
  EXPECT_EQ(rig.model.adviceTarget, "cmdSirial");
  // The same button takes the right and gives it back; which way it goes depends on boAuthRS.
  rig.model.operationRightSwitchClick();
  EXPECT_EQ(rig.link.modes, std::vector<std::int32_t>{kAuthRs});
  EXPECT_TRUE(rig.model.boAuthRS);
  EXPECT_TRUE(rig.model.cmdServoEnabled);
  EXPECT_EQ(rig.model.cmdSirialTextId, kTextReleaseRight);
  EXPECT_TRUE(rig.timers.running(WizardTimer::Status));
  rig.model.operationRightSwitchClick();
  EXPECT_EQ(rig.link.modes.back(), kAuthPlc);
  EXPECT_FALSE(rig.model.boAuthRS);
  EXPECT_FALSE(rig.model.cmdServoEnabled);
  EXPECT_FALSE(rig.model.cmdMoveStartEnabled);
  EXPECT_FALSE(rig.model.cmdWriteEnabled);
  // From here the link refuses the change, so the right must stay as it was and only the error
  // flag may rise.
  rig.link.changeModeResult = -1;
  rig.model.operationRightSwitchClick();
  EXPECT_TRUE(rig.model.boCmdError);
  EXPECT_FALSE(rig.model.boAuthRS);
  // Black stands for not running; the yellow overlay for the refused command is added to it and
  // does not replace it.
  EXPECT_EQ(rig.model.picAction(), (std::vector<SigImage>{SigImage::Black, SigImage::Yellow}));
}

TEST_F(AutoTuningPage, ARefusedServoRequestLeavesTheOverlayUntilTheMoveOrTheReset) {
  // The right comes from the status word here, not from a click, so link.modes stays untouched.
  rig.link.word1 = kStatusAuthRs;
  rig.model.vShowPage();
  ASSERT_TRUE(rig.model.cmdServoEnabled);
  rig.link.servoResult = -1;
  rig.model.cmdServoClick();
  EXPECT_EQ(rig.link.servoRequests, std::vector<bool>{true});
  EXPECT_FALSE(rig.model.boServoOn);
  EXPECT_TRUE(rig.model.boCmdError);
  // The first click releases the right and the second takes it back; both are accepted, and still
  // the flag stays.
  rig.model.operationRightSwitchClick();  // the switches never clear it
  rig.model.operationRightSwitchClick();
  EXPECT_TRUE(rig.model.boCmdError);
  rig.model.cmdMoveStartClick();
  EXPECT_EQ(rig.link.moveStarts, std::vector<std::int16_t>{kTuningTable});
  EXPECT_FALSE(rig.model.boCmdError) << "cleared by the move";
  // A refused move raises the flag again, which gives the reset below something to clear.
  rig.link.moveResult = -1;
  rig.model.cmdMoveStartClick();
  EXPECT_TRUE(rig.model.boCmdError);
  rig.model.cmdErrorResetClick();
  EXPECT_EQ(rig.link.resets, 1);
  EXPECT_FALSE(rig.model.boCmdError) << "cleared by the reset";
}

TEST_F(AutoTuningPage, AnAcceptedServoRequestSetsTheFlagUntilThePollSaysOtherwise) {
  rig.link.word1 = kStatusAuthRs;
  rig.model.vShowPage();
  rig.model.cmdServoClick();
  EXPECT_TRUE(rig.model.boServoOn) << "at once";
  EXPECT_FALSE(rig.model.boCmdError);
  // word1 has the bit for the right but not the one for servo on, so the first poll takes the flag
  // back.
  ASSERT_TRUE(rig.tick());
  EXPECT_FALSE(rig.model.boServoOn) << "the drive's status word holds it off";
}

TEST_F(AutoTuningPage, TheLampsFollowTheState) {
  // The flags are set directly, since the lamps are worked out from them at each call and need no
  // poll.
  rig.model.boAuthRS = true;
  rig.model.boServoOn = false;
  rig.model.boRunning = true;
  rig.model.boCmdError = true;
  rig.model.boAlarm = true;
  EXPECT_EQ(rig.model.picRS(), std::vector<SigImage>{SigImage::Green});
  EXPECT_EQ(rig.model.picSvr(), std::vector<SigImage>{SigImage::Black});
  // The images are stacked, so running, command error and alarm show together, in this order.
  EXPECT_EQ(rig.model.picAction(), (std::vector<SigImage>{SigImage::Green, SigImage::Yellow, SigImage::Red}));
}

TEST_F(AutoTuningPage, TheDetailWriteTakesTheBoxesInOrderAndRereads) {
  // The index is the row of the box and the note names its parameter. The writes follow the order
  // of the parameters, 0, 1, 53, and not that of the rows, 7, 9, 19.
  rig.model.boxText[9] = "150";   // #0
  rig.model.boxText[7] = "5";     // #1
  rig.model.boxText[8] = "x";     // #51: not a number, not written
  rig.model.boxText[19] = "3";    // #53
  rig.values.valueFor(1)->wValue = 77;
  // Drops the reads made while SetUp opened the page, so that only the reread is compared.
  rig.link.reads.clear();
  rig.model.cmdAutoRegistClick();
  EXPECT_EQ(rig.link.writes, (Writes{{0, 150}, {1, 5}, {53, 3}}));
  // All six detail parameters are read again, including #51, whose text was rejected.
  EXPECT_EQ(rig.link.reads, (std::vector<std::int32_t>{1, 51, 0, 2, 8, 53}));
}

TEST_F(AutoTuningPage, TheWriteHidesTheArrowForGood) {
  rig.link.word1 = kStatusAuthRs | kStatusServoOn;
  rig.model.vShowPage();
  // No switch is clicked in this test, so it starts the status timer itself.
  rig.timers.start(WizardTimer::Status);
  ASSERT_TRUE(rig.tick());
  // The write is enabled by the end of a move, so one tick has to see the running bit set and a
  // later one has to see it gone.
  rig.link.word1 |= kStatusRunning;
  ASSERT_TRUE(rig.tick());
  rig.link.word1 &= ~kStatusRunning;
  ASSERT_TRUE(rig.tick());
  ASSERT_TRUE(rig.model.cmdWriteEnabled);
  EXPECT_EQ(rig.model.adviceTarget, "cmdWrite");
  rig.model.vWriteEEPROM();
  // The arrow is checked after a poll, which places it again and must now keep it hidden.
  ASSERT_TRUE(rig.tick());
  EXPECT_FALSE(rig.model.adviceShown());
  // Repeats the full cycle of running and stopped that brought up the arrow at cmdWrite before.
  rig.link.word1 |= kStatusRunning;
  ASSERT_TRUE(rig.tick());
  rig.link.word1 &= ~kStatusRunning;
  ASSERT_TRUE(rig.tick());
  EXPECT_FALSE(rig.model.adviceShown()) << "another move does not bring it back";
}

}  // namespace
}  // namespace tev::tuning
