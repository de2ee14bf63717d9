// The servo tuning wizard's model over a scripted drive: the page flow and
// close rules as a table, the status poll's decisions on scripted status
// words, the reads of the bound rows, the table upload with its records fed
// to RecvCycle (also aborted or refused at its start), the EEPROM write, the
// first and later activations, and the box-text rule of the page writes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/tool/tuning/wizard_fakes.h"

namespace tev::tuning {
namespace {

using testing::WizardRig;

// --- page flow and close rules -------------------------------------------------------

struct FlowCase {
  const char* name;
  bool ffNext;
  std::vector<std::string> shown;  // windows shown when the buttons are pressed
  std::vector<std::string> presses;
  int page;
  std::string_view caption;
  bool backShown;
  bool closed;
  std::vector<std::int32_t> messages;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class PageFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(PageFlow, FollowsTheButtonsAndTheCloseRules) {
  const FlowCase& c = GetParam();
  WizardRig rig;
  if (c.ffNext) rig.model.cbFFNextClick(true);
  for (const std::string& w : c.shown) rig.view.shownWindows.insert(w);
  for (const std::string& press : c.presses) {
    if (press == "NEXT") rig.model.cmdNextClick();
    if (press == "BACK") rig.model.cmdBackClick();
    if (press == "Cancel") rig.model.cmdCancelClick();
  }
  EXPECT_EQ(rig.view.closed, c.closed);
  EXPECT_EQ(rig.view.messages, c.messages);
  if (c.closed) {
    EXPECT_TRUE(rig.timers.on.empty()) << "no timer runs after the close";
    return;
  }
  EXPECT_EQ(rig.model.wPage, c.page);
  EXPECT_EQ(rig.model.cmdNextCaption, c.caption);
  EXPECT_EQ(rig.model.cmdBackShown, c.backShown);
}

const std::string N = "NEXT";
INSTANTIATE_TEST_SUITE_P(
    Wizard, PageFlow,
    ::testing::Values(
        FlowCase{"NextFromZeroShowsOne", false, {}, {N}, 1, kCaptionNext, true, false, {}},
        FlowCase{"PageTwoReadsFinish", false, {}, {N, N}, 2, kCaptionFinish, true, false, {}},
        FlowCase{"TickedFeedForwardLeadsToPageThree", true, {}, {N, N, N}, 3, kCaptionFinish, true, false, {}},
        FlowCase{"TickedFeedForwardPageTwoReadsNext", true, {}, {N, N}, 2, kCaptionNext, true, false, {}},
        FlowCase{"BackFromOneHidesBack", false, {}, {N, "BACK"}, 0, kCaptionNext, false, false, {}},
        FlowCase{"BackStopsAtZero", false, {}, {"BACK"}, 0, kCaptionNext, false, false, {}},
        FlowCase{"FinishWithTheFrequencyWindowOpenStays", false, {"frmFRA"}, {N, N, N}, 2, kCaptionFinish, true, false,
                 {kMsgCloseFra}},
        FlowCase{"FinishCloses", false, {}, {N, N, N}, 2, kCaptionFinish, true, true, {}},
        FlowCase{"FinishWithThePlotWindowOpenStays", false, {"frmOscilloB"}, {N, N, N}, 2, kCaptionFinish, true,
                 false, {kMsgCloseScope}},
        FlowCase{"ThePlainFrequencyWindowDoesNotKeepIt", false, {"frmFFT"}, {N, N, N}, 0, kCaptionFinish, true, true,
                 {}},
        FlowCase{"FinishOnPageThreeCloses", true, {}, {N, N, N, N}, 3, kCaptionFinish, true, true, {}},
        FlowCase{"CancelWithTheFrequencyWindowOpenStays", false, {"frmFRA"}, {"Cancel"}, 0, kCaptionNext, false,
                 false, {kMsgCloseFra}},
        FlowCase{"CancelCloses", false, {}, {"Cancel"}, 0, kCaptionNext, false, true, {}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

// --- status poll ---------------------------------------------------------------------

class StatusPoll : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.link.word1 = kStatusAuthRs | kStatusServoOn;
    rig.model.obInitFilterClick(FilterStart::Keep);
    rig.model.cmdNextClick();  // page 1: right and servo on, the move possible
    rig.link.reads.clear();
    rig.timers.start(WizardTimer::Status);  // as a page-1 button does
  }
  WizardRig rig;
};

TEST_F(StatusPoll, AnOperationEndingWithoutAlarmEnablesTheWriteAndRereadsOnce) {
  ASSERT_TRUE(rig.model.cmdMoveStartEnabled);
  EXPECT_FALSE(rig.model.cmdWriteEnabled) << "no write before an operation has ended";
  rig.link.word1 |= kStatusRunning;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.boRunning);
  EXPECT_FALSE(rig.model.cmdMoveStartEnabled);
  EXPECT_FALSE(rig.model.cmdWriteEnabled);
  EXPECT_EQ(rig.link.fullReads(), 0);
  rig.link.word1 &= ~kStatusRunning;
  rig.link.params[1] = 7;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.cmdWriteEnabled) << "the next tick enables the write";
  EXPECT_TRUE(rig.model.cmdMoveStartEnabled);
  EXPECT_EQ(rig.link.fullReads(), 1) << "reread once the move is possible again";
  EXPECT_EQ(rig.model.boxText[7], "7");
  EXPECT_FALSE(rig.model.boRereadParams);
  ASSERT_TRUE(rig.tick());
  EXPECT_EQ(rig.link.fullReads(), 1) << "once";
}

TEST_F(StatusPoll, AnAlarmDuringTheMoveKeepsTheWriteDisabled) {
  rig.link.word1 |= kStatusRunning;
  ASSERT_TRUE(rig.tick());
  rig.link.word1 = (rig.link.word1 & ~kStatusRunning) | kStatusAlarm;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.boAlarm);
  EXPECT_FALSE(rig.model.cmdWriteEnabled);
  EXPECT_EQ(rig.model.adviceTarget, "cmdErrorReset");
}

TEST_F(StatusPoll, TheMainPowerMessageWaitsForTheServoButtonAndShowsOncePerPress) {
  rig.link.word2 = kStatus2MainPower;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.view.messages.empty()) << "not before the servo button";
  rig.model.servoPressed();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.tick());
  EXPECT_EQ(rig.view.messages, std::vector<std::int32_t>{kMsgMainPower});
  rig.model.servoPressed();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.tick());
  EXPECT_EQ(rig.view.messages, (std::vector<std::int32_t>{kMsgMainPower, kMsgMainPower}));
}

TEST(StatusPollPages, ThePollStopsAfterEachTickOffPageOneAndSetsTheFlagsAtItsFirstTick) {
  WizardRig rig;
  EXPECT_TRUE(rig.timers.running(WizardTimer::Status)) << "enabled from the load";
  EXPECT_TRUE(rig.timers.running(WizardTimer::Advice));
  rig.link.word1 = kStatusServoOn;
  rig.link.word2 = kStatus2MainPower;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.boServoOn);
  EXPECT_TRUE(rig.model.boMainPowerOff);
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "page 0: the tick stops the poll";
  rig.model.cmdNextClick();
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "showing page 1 does not start it";
  rig.timers.start(WizardTimer::Status);
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.timers.running(WizardTimer::Status)) << "page 1 polls on";
  rig.model.boTableReading = true;
  ASSERT_TRUE(rig.tick());
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "not while the tables upload";
}

TEST(Advice, StepsItsFramesOneTwoThree) {
  WizardRig rig;
  std::vector<std::int32_t> frames;
  for (int i = 0; i < 4; ++i) {
    rig.model.timAdviceTick();
    frames.push_back(rig.model.wAdviceImage);
  }
  EXPECT_EQ(frames, (std::vector<std::int32_t>{2, 3, 1, 2}));
}

// --- reads -----------------------------------------------------------------------------

TEST(Reads, AFullReadStopsSilentlyAtARefusedRowAndStillSetsTheFilterBoxes) {
  WizardRig rig;
  for (int row = 0; row < kBindRows; ++row) rig.model.boxText[static_cast<std::size_t>(row)] = "old";
  for (const ParamBind& b : udParamBind) rig.link.params[b.number] = b.number * 10;
  rig.link.params[98] = 0x10000 | 0x200000;
  rig.link.refuseGet = {25};
  rig.model.vReadAllParams();
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(rig.model.boxText[static_cast<std::size_t>(row)], std::to_string(udParamBind[static_cast<std::size_t>(row)].number * 10));
  }
  for (int row = 5; row < kBindRows; ++row) EXPECT_EQ(rig.model.boxText[static_cast<std::size_t>(row)], "old") << row;
  EXPECT_TRUE(rig.view.plain.empty()) << "silently";
  EXPECT_EQ(rig.model.chkFilter, (std::array<bool, kFilterGroups>{true, false, false, true, false}));
  EXPECT_EQ(rig.model.dataBoxEnabled, (std::array<bool, kDataBoxes>{true, true, false, false, false, false, true, false}));
  EXPECT_EQ(rig.busy.progressMax, kFullReadMax);
  EXPECT_EQ(rig.busy.progressCaption, shell::kTextReadingDrive);
  EXPECT_FALSE(rig.busy.progressShown) << "closed";
  EXPECT_TRUE(rig.model.fmSvTopEnabled);
  EXPECT_EQ(rig.busy.pointer, kPointerDefault);
}

TEST(Reads, APartialReadTellsARefusedItemOnceAfterTheReadAndGoesOn) {
  WizardRig rig;
  for (const ParamBind& b : udParamBind) rig.link.params[b.number] = b.number + 100;
  rig.values.valueFor(51)->wValue = 44;
  rig.values.valueFor(0)->wValue = 45;
  rig.link.refuseGet = {51, 0};
  rig.model.vReadTuningParams();
  EXPECT_EQ(rig.link.reads, (std::vector<std::int32_t>{1, 51, 0, 2, 8, 53}));
  EXPECT_EQ(rig.view.messages, std::vector<std::int32_t>{shell::kMsgWriteRefused}) << "once, in the program's words";
  EXPECT_TRUE(rig.view.plain.empty()) << "no bare message box";
  EXPECT_EQ(rig.model.boxText[9], "45");
  EXPECT_EQ(rig.model.boxText[8], "44") << "the value held for that number";
  EXPECT_EQ(rig.model.boxText[7], "101");
  EXPECT_EQ(rig.model.boxText[19], "153");
  EXPECT_EQ(rig.busy.progressMax, 6);
  EXPECT_EQ(rig.busy.progressValues, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  rig.model.vReadFraParams();
  rig.model.vReadFFParams();
  EXPECT_EQ(rig.model.boxText[17], "112");
  EXPECT_EQ(rig.model.boxText[12], "114");
  EXPECT_EQ(rig.view.messages.size(), 1u) << "reads that get everything tell nothing";
}

TEST(Reads, AFullReadAskedForDuringAReadFollowsIt) {
  WizardRig rig;
  int nested = 0;
  rig.link.onPump = [&] {
    if (nested++ == 0) rig.model.vReadAllParams();
  };
  rig.model.vReadTuningParams();
  rig.link.onPump = nullptr;
  EXPECT_EQ(rig.link.fullReads(), 1) << "after the partial read, not inside it";
  EXPECT_EQ(rig.link.reads.front(), 1);
  EXPECT_FALSE(rig.model.reading());
}

TEST(Reads, ACloseDuringAReadEndsIt) {
  WizardRig rig;
  rig.link.onPump = [&] {
    if (!rig.view.closed) rig.view.closeWindow();
  };
  rig.model.vReadAllParams();
  EXPECT_TRUE(rig.view.closed);
  EXPECT_LT(rig.link.reads.size(), static_cast<std::size_t>(kBindRows)) << "no read after the close";
  EXPECT_FALSE(rig.busy.progressShown);
  EXPECT_FALSE(rig.model.reading());
  EXPECT_TRUE(rig.timers.on.empty());
}

TEST(CloseRules, TheProgramsForcedCloseIsNeverRefused) {
  WizardRig rig;
  rig.view.shownWindows = {"frmFRA", "frmOscilloB"};
  EXPECT_FALSE(rig.model.queryUnload());
  EXPECT_TRUE(rig.model.queryUnload(true));
  EXPECT_EQ(rig.view.messages, std::vector<std::int32_t>{kMsgCloseFra}) << "nothing asked of the user when forced";
}

// --- the table upload --------------------------------------------------------------

ui::DriveAnswer tableRecord(std::int16_t table, std::int16_t reg, std::int16_t param0, std::int32_t param1) {
  ui::DriveAnswer a;
  a.wComNo = kTableUploadCommand;
  a.hD1 = table;
  a.hD2 = reg;
  a.hD3 = param0;
  a.wD1 = param1;
  return a;
}

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.link.word1 = kStatusAuthRs | kStatusServoOn;
    rig.model.obInitFilterClick(FilterStart::Keep);
    rig.model.cmdNextClick();
    rig.timers.stop(WizardTimer::Status);
  }
  // The window usable again and the poll started, as the upload's end leaves it.
  void expectRecovered() {
    EXPECT_FALSE(rig.busy.progressShown);
    EXPECT_EQ(rig.busy.pointer, kPointerDefault);
    EXPECT_TRUE(rig.model.fmSvTopEnabled);
    EXPECT_FALSE(rig.model.boTableReading);
    EXPECT_FALSE(rig.model.uploadRunning());
    EXPECT_TRUE(rig.timers.running(WizardTimer::Status));
    ASSERT_TRUE(rig.tick());
    EXPECT_TRUE(rig.timers.running(WizardTimer::Status)) << "the page-1 poll goes on";
  }
  WizardRig rig;
};

TEST_F(Upload, StoresTheRecordsAndEndsWithTheFinalOne) {
  rig.model.vReadTables();
  EXPECT_EQ(rig.view.stopActions, 1);
  EXPECT_TRUE(rig.model.boTableReading);
  EXPECT_TRUE(rig.busy.progressShown);
  EXPECT_EQ(rig.busy.progressShows, 1);
  EXPECT_EQ(rig.busy.progressMax, kTableUploadMax);
  EXPECT_FALSE(rig.model.fmSvTopEnabled);
  rig.model.RecvCycle(0, 0, tableRecord(0, -2, 5, 70000));
  ui::DriveAnswer other = tableRecord(1, 1, 1, 1);
  other.wComNo = 4096;
  rig.model.RecvCycle(1, 0, other);
  rig.model.RecvCycle(2, 0, tableRecord(1, 3, -4, -5));
  EXPECT_TRUE(rig.busy.progressShown);
  rig.model.RecvCycle(3, 1, tableRecord(64, 7, 8, 9));
  EXPECT_EQ(rig.tables.udTableEntries[0].hReg, -2) << "sign-extended";
  EXPECT_EQ(rig.tables.udTableEntries[0].wParam1, 70000);
  EXPECT_EQ(rig.tables.udTableEntries[1].hParam0, -4);
  EXPECT_EQ(rig.tables.udTableEntries[64].wParam1, 9);
  EXPECT_EQ(rig.busy.progressValues, (std::vector<std::int32_t>{1, 2, kTableUploadMax}));
  expectRecovered();
}

// An upload the drive ends with an end record of its own after the last
// table (all zeros): that record is no table, and table 0 stays the drive's.
TEST_F(Upload, AnEndRecordOfItsOwnIsNoTable) {
  rig.model.vReadTables();
  rig.model.RecvCycle(0, 0, tableRecord(0, -2, 5, 70000));
  rig.model.RecvCycle(1, 0, tableRecord(1, 3, -4, -5));
  rig.model.RecvCycle(2, 1, tableRecord(0, 0, 0, 0));
  EXPECT_EQ(rig.tables.udTableEntries[0].hReg, -2);
  EXPECT_EQ(rig.tables.udTableEntries[0].wParam1, 70000);
  EXPECT_EQ(rig.tables.udTableEntries[1].hParam0, -4);
  expectRecovered();
}

TEST_F(Upload, AnAbortedUploadRecovers) {
  rig.model.vReadTables();
  rig.model.RecvCycle(0, 0, tableRecord(0, 1, 2, 3));
  rig.model.RecvCycle(1, -1, tableRecord(0, 0, 0, 0));
  expectRecovered();
}

TEST_F(Upload, AnErrorAnswerToTheStartRecovers) {
  rig.model.vReadTables();
  rig.model.RecvError(0x4008);
  EXPECT_TRUE(rig.model.uploadRunning()) << "another request's error answer is ignored";
  rig.model.RecvError(kTableUploadCommand);
  expectRecovered();
}

TEST_F(Upload, ARefusedStartRecovers) {
  rig.link.tableStartResult = -1;
  rig.model.vReadTables();
  EXPECT_EQ(rig.link.tableStarts, 1);
  EXPECT_EQ(rig.busy.progressShows, 0) << "no progress window, not even for a moment";
  expectRecovered();
}

// The start lets window events run: what arrives before it returns. An
// upload that ended meanwhile shows no progress window; one still running
// shows it with the records already taken.
TEST_F(Upload, WhatArrivesDuringTheStart) {
  const struct {
    const char* name;
    std::function<void(WizardModel&)> arrive;
    int shows;
    std::int32_t firstParam1;
  } cases[] = {
      {"an error answer", [](WizardModel& m) { m.RecvError(kTableUploadCommand); }, 0, 0},
      {"an aborted stream", [](WizardModel& m) { m.RecvCycle(0, -1, tableRecord(0, 0, 0, 0)); }, 0, 0},
      {"the whole upload",
       [](WizardModel& m) {
         m.RecvCycle(0, 0, tableRecord(0, 1, 2, 3));
         m.RecvCycle(1, 1, tableRecord(64, 4, 5, 6));
       },
       0, 3},
      {"its first records",
       [](WizardModel& m) {
         m.RecvCycle(0, 0, tableRecord(0, 1, 2, 3));
         m.RecvCycle(1, 0, tableRecord(1, 4, 5, 6));
       },
       1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardRig r;
    r.link.word1 = kStatusAuthRs | kStatusServoOn;
    r.model.obInitFilterClick(FilterStart::Keep);
    r.model.cmdNextClick();
    r.link.duringTableStart = [&] { c.arrive(r.model); };
    r.model.vReadTables();
    EXPECT_EQ(r.busy.progressShows, c.shows);
    EXPECT_EQ(r.tables.udTableEntries[0].wParam1, c.firstParam1);
    if (c.shows == 0) {
      EXPECT_FALSE(r.model.uploadRunning());
      EXPECT_TRUE(r.model.fmSvTopEnabled);
      EXPECT_FALSE(r.model.boTableReading);
      EXPECT_EQ(r.busy.pointer, kPointerDefault);
      continue;
    }
    EXPECT_TRUE(r.busy.progressShown);
    ASSERT_FALSE(r.busy.progressValues.empty());
    EXPECT_EQ(r.busy.progressValues.back(), 2) << "the bar counts the records taken";
    EXPECT_FALSE(r.model.fmSvTopEnabled);
    EXPECT_TRUE(r.model.uploadRunning());
    r.model.RecvCycle(2, 1, tableRecord(64, 7, 8, 9));
    EXPECT_FALSE(r.busy.progressShown);
    EXPECT_FALSE(r.model.uploadRunning());
    EXPECT_TRUE(r.model.fmSvTopEnabled);
  }
}

// The error answer arrives while the pointer changes to the hourglass, after
// the progress window showed: the upload ends with the default pointer.
TEST_F(Upload, AnErrorAnswerWhileThePointerChangesLeavesTheDefaultPointer) {
  rig.busy.duringPointer = [this] { rig.model.RecvError(kTableUploadCommand); };
  rig.model.vReadTables();
  EXPECT_EQ(rig.busy.progressShows, 1);
  expectRecovered();
}

// --- the EEPROM write ----------------------------------------------------------------

TEST(EepromWrite, ShowsItsOutcome) {
  WizardRig ok;
  ok.model.vWriteEEPROM();
  EXPECT_EQ(ok.view.writeLabels, (std::vector<std::string>{"Writing...", "Writing...OK"}));
  EXPECT_EQ(ok.view.writeValues, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(ok.model.boWritten);
  EXPECT_FALSE(ok.view.writeFailedMarked);
  EXPECT_TRUE(ok.view.writeEnded);

  WizardRig ng;
  ng.link.registResult = -2;
  ng.model.vWriteEEPROM();
  EXPECT_EQ(ng.view.writeLabels, (std::vector<std::string>{"Writing...", "Writing...NG"}));
  EXPECT_EQ(ng.view.writeValues, (std::vector<std::int32_t>{1, 2}));
  EXPECT_FALSE(ng.model.boWritten);
  EXPECT_TRUE(ng.view.writeFailedMarked) << "marked before EnableOK, so the window stays";
  EXPECT_TRUE(ng.view.writeEnded);
}

// --- activations -----------------------------------------------------------------------

struct FirstActivationCase {
  const char* name;
  bool rightOnLink;
  std::int32_t answer;
  std::int32_t changeResult;
  bool authRs;
  std::vector<std::int32_t> messages;
  std::vector<std::int32_t> modes;
};

void PrintTo(const FirstActivationCase& c, std::ostream* os) { *os << c.name; }

class FirstActivation : public ::testing::TestWithParam<FirstActivationCase> {};

TEST_P(FirstActivation, SettlesTheRightThenReadsAndUploads) {
  const FirstActivationCase& c = GetParam();
  WizardRig rig;
  rig.link.word1 = c.rightOnLink ? kStatusAuthRs : 0;
  rig.view.answer = c.answer;
  rig.link.changeModeResult = c.changeResult;
  rig.model.firstActivate();
  EXPECT_EQ(rig.model.boAuthRS, c.authRs);
  EXPECT_EQ(rig.view.messages, c.messages);
  EXPECT_EQ(rig.link.modes, c.modes);
  EXPECT_GE(rig.view.stopActions, 1);
  EXPECT_EQ(rig.link.fullReads(), 1) << "the parameters are read";
  EXPECT_EQ(rig.link.tableStarts, 1) << "the tables are uploaded";
}

INSTANTIATE_TEST_SUITE_P(
    Wizard, FirstActivation,
    ::testing::Values(FirstActivationCase{"RightOnTheLink", true, 6, 0, true, {}, {}},
                      FirstActivationCase{"NoToMessage14", false, 7, 0, false, {kMsgTakeRight}, {}},
                      FirstActivationCase{"YesToMessage14", false, 6, 0, true, {kMsgTakeRight}, {kAuthRs}},
                      FirstActivationCase{"YesButRefused", false, 6, -1, false, {kMsgTakeRight}, {kAuthRs}}),
    [](const ::testing::TestParamInfo<FirstActivationCase>& info) { return std::string(info.param.name); });

// --- a lost link ------------------------------------------------------------------------

TEST(LostLink, AWizardOpenedOnALostLinkClosesAtItsFirstActivationWithoutAskingOrSending) {
  WizardRig rig;
  rig.link.lost = true;
  rig.model.firstActivate();
  EXPECT_TRUE(rig.view.closed);
  EXPECT_TRUE(rig.view.messages.empty());
  EXPECT_TRUE(rig.link.modes.empty());
  EXPECT_TRUE(rig.link.reads.empty());
  EXPECT_EQ(rig.link.tableStarts, 0);
  EXPECT_TRUE(rig.timers.on.empty()) << "nothing runs after the close";
}

TEST(LostLink, NextKeepsThePageWhenTheLinkWasLostWhileThePageWasApplied) {
  WizardRig rig;
  rig.link.onPump = [&rig] { rig.link.lost = true; };  // the failure arrives during the apply's read
  rig.model.cmdNextClick();
  EXPECT_FALSE(rig.link.writes.empty()) << "the recommended filters were sent";
  EXPECT_EQ(rig.model.wPage, 0);
  EXPECT_FALSE(rig.model.cmdBackShown);
  rig.link.onPump = {};
  rig.link.lost = false;
  rig.model.cmdNextClick();
  EXPECT_EQ(rig.model.wPage, 1) << "with the link up NEXT goes on";
  rig.model.cmdNextClick();
  rig.link.lost = true;
  EXPECT_EQ(rig.model.cmdNextCaption, kCaptionFinish);
  rig.model.cmdNextClick();
  EXPECT_TRUE(rig.view.closed) << "FINISH closes on a lost link too";
}

TEST(LaterActivation, RereadsOnceAfterAFilterRegistration) {
  WizardRig rig;
  rig.model.activateAgain();
  EXPECT_EQ(rig.link.fullReads(), 0);
  rig.model.boUpdateFFT_Param = true;
  rig.model.activateAgain();
  rig.model.activateAgain();
  EXPECT_EQ(rig.link.fullReads(), 1);
  EXPECT_FALSE(rig.model.boUpdateFFT_Param);
}

// --- box texts --------------------------------------------------------------------------

struct BoxCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(BoxWholeNumber, WritesOnlyWholeNumbersWithin32Bits) {
  const BoxCase cases[] = {{"1500", 1500},     {"-3", -3},        {" 42 ", 42},         {"2147483647", 2147483647},
                           {"-2147483648", -2147483647 - 1},      {"2147483648", std::nullopt},
                           {"1.5", std::nullopt}, {"2.0", 2},     {"abc", std::nullopt}, {"", std::nullopt}};
  for (const BoxCase& c : cases) EXPECT_EQ(boxWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tev::tuning
