// The servo tuning wizard's model over a scripted drive: the page flow and
// close rules as a table, the status poll's decisions on scripted status
// words, the reads of the bound rows, the table upload with its records fed
// to RecvCycle (also aborted, cut or refused at its start, each told and
// keeping nothing), the EEPROM write, the
// first and later activations, and the box-text rule of the page writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "link/frame/link_types.h"
#include "tests/support/sample_texts.h"
#include "tests/tool/tuning/wizard_fakes.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/shared_ids.h"

namespace tev::tuning {
namespace {

using testing::WizardRig;

// --- page flow and close rules -------------------------------------------------------

struct FlowCase {
  const char* name;
  bool ffNext;
  // Put into the view before the first press, so they count as open when a FINISH or Cancel press
  // checks the close rules.
  std::vector<std::string> shown;  // windows shown when the buttons are pressed
  std::vector<std::string> presses;
  // Page, caption and back button are compared only for a case that leaves the wizard open. For a
  // closing case the test returns before it looks at these three fields.
  int page;
  std::string_view caption;
  bool backShown;
  bool closed;
  std::vector<std::int32_t> messages;
};

// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class PageFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(PageFlow, FollowsTheButtonsAndTheCloseRules) {
  const FlowCase& c = GetParam();
  WizardRig rig;
  // The tick is set before any press because it decides what page 2 offers: NEXT towards page 3
  // when ticked, FINISH when not.
  if (c.ffNext) rig.model.cbFFNextClick(true);
  for (const std::string& w : c.shown) rig.view.shownWindows.insert(w);
  for (const std::string& press : c.presses) {
    if (press == "NEXT") rig.model.cmdNextClick();
    if (press == "BACK") rig.model.cmdBackClick();
    if (press == "Cancel") rig.model.cmdCancelClick();
  }
  EXPECT_EQ(rig.view.closed, c.closed);
  EXPECT_EQ(rig.view.messages, c.messages);
  // The close result and the messages are checked for every case. After a close the one thing left
  // to hold is that the timers are stopped.
  if (c.closed) {
    EXPECT_TRUE(rig.timers.on.empty()) << "no timer runs after the close";
    return;
  }
  EXPECT_EQ(rig.model.wPage, c.page);
  EXPECT_EQ(rig.model.cmdNextCaption, c.caption);
  EXPECT_EQ(rig.model.cmdBackShown, c.backShown);
}

// The text the press loop compares with. It stands for the same button even where its caption
// reads FINISH, so three presses without the tick mean page 1, page 2, then a request to close.
const std::string N = "NEXT";
// The tick moves the closing press by one: without it the third press closes from page 2, with it
// the fourth closes from page 3. An open frmFRA or frmOscilloB keeps the wizard where it is and
// gives one message, while an open frmFFT does not hold it.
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
    // Drops the reads made on the way to page 1, so the tests below count full reads from zero.
    rig.link.reads.clear();
    rig.timers.start(WizardTimer::Status);  // as a page-1 button does
  }
  WizardRig rig;
};

// The write button depends on a change between ticks, not on one status word. The running bit must
// be seen set at one tick and clear at a later one; before that the write stays disabled even
// though the drive stands still.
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
  // Changes a value on the drive as an operation might. Parameter 1 is bound to row 7, so the 7
  // appears in that box only if the reread really took place.
  rig.link.params[1] = 7;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.cmdWriteEnabled) << "the next tick enables the write";
  EXPECT_TRUE(rig.model.cmdMoveStartEnabled);
  EXPECT_EQ(rig.link.fullReads(), 1) << "reread once the move is possible again";
  EXPECT_EQ(rig.model.boxText[7], "7");
  EXPECT_FALSE(rig.model.boRereadParams);
  // A further tick with unchanged status words must not read again, since the reread flag was
  // cleared when the read was done.
  ASSERT_TRUE(rig.tick());
  EXPECT_EQ(rig.link.fullReads(), 1) << "once";
}

TEST_F(StatusPoll, AnAlarmDuringTheMoveKeepsTheWriteDisabled) {
  rig.link.word1 |= kStatusRunning;
  ASSERT_TRUE(rig.tick());
  // The running bit goes and the alarm bit comes in the same status word, so the model sees the
  // end of the move and the alarm at a single tick. The alarm wins: the write stays disabled and
  // the advice points to the reset button.
  rig.link.word1 = (rig.link.word1 & ~kStatusRunning) | kStatusAlarm;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.boAlarm);
  EXPECT_FALSE(rig.model.cmdWriteEnabled);
  EXPECT_EQ(rig.model.adviceTarget, "cmdErrorReset");
}

// The condition holds at each of the nine ticks, yet two messages result. Each servo press allows
// one message, and the first tick after the press that sees the main power bit uses it up.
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
  // Both words are set while page 0 shows. The tick still takes them over into the flags before it
  // stops the timer, so the state is current by the time page 1 appears.
  rig.link.word1 = kStatusServoOn;
  rig.link.word2 = kStatus2MainPower;
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.model.boServoOn);
  EXPECT_TRUE(rig.model.boMainPowerOff);
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "page 0: the tick stops the poll";
  rig.model.cmdNextClick();
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "showing page 1 does not start it";
  // Started by hand because changing the page does not do it. A tick on page 1 then leaves the
  // timer running.
  rig.timers.start(WizardTimer::Status);
  ASSERT_TRUE(rig.tick());
  EXPECT_TRUE(rig.timers.running(WizardTimer::Status)) << "page 1 polls on";
  // Set directly to stand for an upload in progress, without sending anything. The flag stops the
  // poll even on page 1.
  rig.model.boTableReading = true;
  ASSERT_TRUE(rig.tick());
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "not while the tables upload";
}

// The frame number starts at 1, so the first tick gives 2. After 3 it wraps to 1 and never shows
// 0.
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
  // A marker in each box tells a row the read reached from one it never touched.
  for (int row = 0; row < kBindRows; ++row) rig.model.boxText[static_cast<std::size_t>(row)] = "old";
  for (const ParamBind& b : udParamBind) rig.link.params[b.number] = b.number * 10;
  // Two bits in parameter 98, from which the filter boxes are set. They must show up below
  // although the row read breaks off early.
  rig.link.params[98] = 0x10000 | 0x200000;
  // Parameter 25 belongs to row 5. Rows 0 to 4 therefore receive ten times their parameter number,
  // and from row 5 on the marker remains.
  rig.link.refuseGet = {25};
  rig.model.vReadAllParams();
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(rig.model.boxText[static_cast<std::size_t>(row)], std::to_string(udParamBind[static_cast<std::size_t>(row)].number * 10));
  }
  for (int row = 5; row < kBindRows; ++row) EXPECT_EQ(rig.model.boxText[static_cast<std::size_t>(row)], "old") << row;
  EXPECT_TRUE(rig.view.plain.empty()) << "silently";
  // The two bits tick filter groups 0 and 3, and data boxes 0, 1 and 6 become usable with them.
  EXPECT_EQ(rig.model.chkFilter, (std::array<bool, kFilterGroups>{true, false, false, true, false}));
  EXPECT_EQ(rig.model.dataBoxEnabled, (std::array<bool, kDataBoxes>{true, true, false, false, false, false, true, false}));
  EXPECT_EQ(rig.busy.progressMax, kFullReadMax);
  EXPECT_EQ(rig.busy.progressCaption, shell::kTextReadingDrive);
  // Stopping early takes the same way out as a complete read: progress window closed, form
  // enabled, default pointer back. Without that a refused row would leave the wizard locked.
  EXPECT_FALSE(rig.busy.progressShown) << "closed";
  EXPECT_TRUE(rig.model.fmSvTopEnabled);
  EXPECT_EQ(rig.busy.pointer, kPointerDefault);
}

TEST(Reads, APartialReadTellsARefusedItemOnceAfterTheReadAndGoesOn) {
  WizardRig rig;
  // Each parameter answers with its number plus 100, so a box text tells which parameter it was
  // filled from: "153" in row 19 came from parameter 53.
  for (const ParamBind& b : udParamBind) rig.link.params[b.number] = b.number + 100;
  // Values the program already holds for the two parameters the drive will refuse. They differ
  // from the 151 and 100 the drive would give, so the boxes reveal their source.
  rig.values.valueFor(51)->wValue = 44;
  rig.values.valueFor(0)->wValue = 45;
  rig.link.refuseGet = {51, 0};
  rig.model.vReadTuningParams();
  // The refusals come second and third in the list, and the remaining three parameters are still
  // asked for. This is where a partial read differs from a full one, which stops at the first
  // refusal.
  EXPECT_EQ(rig.link.reads, (std::vector<std::int32_t>{1, 51, 0, 2, 8, 53}));
  EXPECT_EQ(rig.view.messages, std::vector<std::int32_t>{shell::kMsgWriteRefused}) << "once, in the program's words";
  EXPECT_TRUE(rig.view.plain.empty()) << "no bare message box";
  EXPECT_EQ(rig.model.boxText[9], "45");
  EXPECT_EQ(rig.model.boxText[8], "44") << "the value held for that number";
  EXPECT_EQ(rig.model.boxText[7], "101");
  EXPECT_EQ(rig.model.boxText[19], "153");
  EXPECT_EQ(rig.busy.progressMax, 6);
  // The bar also advances for the two refused items, so it reaches its maximum of 6 whatever the
  // drive answers.
  EXPECT_EQ(rig.busy.progressValues, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  // The refusals of 51 and 0 are still in force, but neither of these reads meets them. The
  // message count therefore stays at 1.
  rig.model.vReadFraParams();
  rig.model.vReadFFParams();
  EXPECT_EQ(rig.model.boxText[17], "112");
  EXPECT_EQ(rig.model.boxText[12], "114");
  EXPECT_EQ(rig.view.messages.size(), 1u) << "reads that get everything tell nothing";
}

// A read lets window events run, so another read can be requested from inside it. The inner
// request is remembered and carried out once the running read is done, which keeps the two from
// mixing their requests and progress.
TEST(Reads, AFullReadAskedForDuringAReadFollowsIt) {
  WizardRig rig;
  int nested = 0;
  rig.link.onPump = [&] {
    // The counter lets only the first pump ask. Without it the full read would ask for another at
    // each of its own pumps.
    if (nested++ == 0) rig.model.vReadAllParams();
  };
  rig.model.vReadTuningParams();
  rig.link.onPump = nullptr;
  EXPECT_EQ(rig.link.fullReads(), 1) << "after the partial read, not inside it";
  // Parameter 1 opens the partial read, which shows that the outer read began before the postponed
  // one.
  EXPECT_EQ(rig.link.reads.front(), 1);
  EXPECT_FALSE(rig.model.reading());
}

// The window is closed from an event handled in the middle of the read. The loop has to notice
// this, stop before it has gone through the rows, and still close the progress window and clear
// its reading state.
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
  // With both windows open the unforced query refuses at the first one it meets and names the
  // frequency window alone. The forced query that follows returns true and adds no message, so the
  // log holds one entry.
  EXPECT_FALSE(rig.model.queryUnload());
  EXPECT_TRUE(rig.model.queryUnload(true));
  EXPECT_EQ(rig.view.messages, std::vector<std::int32_t>{kMsgCloseFra}) << "nothing asked of the user when forced";
}

// --- the table upload --------------------------------------------------------------

using testing::sendTables;
using testing::tableRecord;

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.link.word1 = kStatusAuthRs | kStatusServoOn;
    rig.model.obInitFilterClick(FilterStart::Keep);
    rig.model.cmdNextClick();
    // Stopped on purpose: when expectRecovered later finds the timer running, it was the end of
    // the upload that started it.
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
    // Running a tick matters beyond the timer check. Had the table-reading flag or a wrong page
    // been left behind, this tick would stop the poll again.
    ASSERT_TRUE(rig.tick());
    EXPECT_TRUE(rig.timers.running(WizardTimer::Status)) << "the page-1 poll goes on";
  }
  WizardRig rig;
};

// The drive's tables in these tests: 0 and 1 with values of their own, 64
// with 7, 8, 9, the others their number in each field.
ui::DriveAnswer driveTable(std::int16_t table) {
  // After the table number come the register word, hParam0 and wParam1. The values are chosen to
  // expose narrowing: -2 needs its sign kept, and 70000 does not fit in 16 bits.
  if (table == 0) return tableRecord(0, -2, 5, 70000);
  if (table == 1) return tableRecord(1, 3, -4, -5);
  if (table == 64) return tableRecord(64, 7, 8, 9);
  return tableRecord(table, table, table, table);
}

// Records are gathered first and copied to the table entries in one go when the final one arrives.
// A list that breaks off therefore leaves the held tables untouched.
TEST_F(Upload, StoresTheRecordsAndEndsWithTheFinalOne) {
  rig.model.vReadTables();
  EXPECT_EQ(rig.view.stopActions, 1);
  EXPECT_TRUE(rig.model.boTableReading);
  EXPECT_TRUE(rig.busy.progressShown);
  EXPECT_EQ(rig.busy.progressShows, 1);
  EXPECT_EQ(rig.busy.progressMax, kTableUploadMax);
  EXPECT_FALSE(rig.model.fmSvTopEnabled);
  // Sends tables 0 to 63 with the flag 0, meaning more to come. Table 64 follows after the loop
  // with the flag 1, which ends the upload.
  for (std::int16_t table = 0; table < kLastTableNo; ++table) {
    rig.model.RecvCycle(table, 0, driveTable(table));
    if (table == 1) {
      // A record of another command is no table.
      ui::DriveAnswer other = tableRecord(1, 1, 1, 1);
      // Another command number on an otherwise valid record for table 1. If it were accepted, the
      // entry would hold 1 instead of the -4 checked below, and the progress count would be one
      // too high.
      other.wComNo = 4096;
      rig.model.RecvCycle(2, 0, other);
    }
  }
  EXPECT_TRUE(rig.busy.progressShown);
  EXPECT_EQ(rig.tables.udTableEntries[0].wParam1, 0) << "nothing is stored before the list is whole";
  rig.model.RecvCycle(kLastTableNo, 1, driveTable(kLastTableNo));
  EXPECT_EQ(rig.tables.udTableEntries[0].hReg, -2) << "sign-extended";
  EXPECT_EQ(rig.tables.udTableEntries[0].wParam1, 70000);
  EXPECT_EQ(rig.tables.udTableEntries[1].hParam0, -4);
  EXPECT_EQ(rig.tables.udTableEntries[40].wParam1, 40);
  EXPECT_EQ(rig.tables.udTableEntries[64].wParam1, 9);
  // Sixty-six records were delivered, one of them foreign, so the bar moved 65 times, once per
  // table.
  ASSERT_EQ(rig.busy.progressValues.size(), 65u);
  EXPECT_EQ(rig.busy.progressValues.front(), 1);
  EXPECT_EQ(*std::max_element(rig.busy.progressValues.begin(), rig.busy.progressValues.end()), kTableUploadMax)
      << "the bar never passes its maximum";
  EXPECT_EQ(rig.busy.progressValues.back(), kTableUploadMax);
  EXPECT_TRUE(rig.view.texts.empty());
  expectRecovered();
}

// An upload the drive ends with an end record of its own after the last
// table (all zeros): that record is no table, and table 0 stays the drive's.
// Tables 0 to 63 alone, or with table 64, are the whole list.
TEST_F(Upload, AnEndRecordOfItsOwnIsNoTable) {
  for (const std::int16_t last : {std::int16_t{63}, std::int16_t{64}}) {
    SCOPED_TRACE(last);
    // Empties entry 0 before each round, so the second round cannot pass on what the first one
    // stored.
    rig.tables.udTableEntries[0] = {};
    rig.model.vReadTables();
    for (std::int16_t table = 0; table <= last; ++table) rig.model.RecvCycle(table, 0, driveTable(table));
    // The end record carries table number 0 with zero fields. Taken as a table, it would replace
    // the -2 and 70000 of table 0, which the next two checks would catch.
    rig.model.RecvCycle(last + 1, 1, tableRecord(0, 0, 0, 0));
    EXPECT_EQ(rig.tables.udTableEntries[0].hReg, -2);
    EXPECT_EQ(rig.tables.udTableEntries[0].wParam1, 70000);
    EXPECT_EQ(rig.tables.udTableEntries[1].hParam0, -4);
    EXPECT_TRUE(rig.view.texts.empty());
    expectRecovered();
  }
}

// An upload that does not come whole ends with a report that names what was
// not read; nothing of it is stored (the tables keep what they held before),
// the page is not redrawn as if the tables had come, and the wizard is usable
// again with its poll running. The next upload that comes whole is taken.
struct UploadCut {
  const char* name;
  // May be empty. It runs before vReadTables and makes the start itself fail, in which case
  // nothing needs to arrive afterwards.
  std::function<void(testing::WizardRig&)> fault;  // set before the upload's start
  std::function<void(WizardModel&)> arrive;         // what the drive sends
  std::int32_t what;                                // the text of what was not read
  // When this is filled, the expected report is built from the text that has a place for it,
  // otherwise from the plain text.
  std::string prompt{};                             // the drive's error text in it
  bool linkLost = false;                            // the main window tells it
};
void PrintTo(const UploadCut& c, std::ostream* os) { *os << c.name; }

// Tables 0 to 64 but the one `lost`, the last one final.
void sendAllBut(WizardModel& m, std::int16_t lost) {
  for (std::int16_t table = 0; table <= kLastTableNo; ++table) {
    // The final record is sent as usual even though one table is missing. The end flag alone is
    // thus no proof of a whole list; the model has to notice the gap.
    if (table != lost) m.RecvCycle(table, table == kLastTableNo ? 1 : 0, driveTable(table));
  }
}
// The first `count` tables, then the stream's end without its last record.
void sendAborted(WizardModel& m, std::int16_t count) {
  for (std::int16_t table = 0; table < count; ++table) m.RecvCycle(table, 0, driveTable(table));
  // A flag of -1 ends the stream without completing it. The record that comes with it is not
  // counted as a table.
  m.RecvCycle(count, -1, tableRecord(0));
}

// The cases cover an error answer, gaps in a stream that does end, a stream broken off, and a
// start that fails. The case for the last table drops 63 rather than 64, because tables 0 to 63
// alone already count as a whole list.
const UploadCut kUploadCuts[] = {
    {"an error answer", {}, [](WizardModel& m) { m.RecvError(kTableUploadCommand); }, shell::kTextTableListError},
    {"an error answer with the drive's text", {}, [](WizardModel& m) { m.RecvError(kTableUploadCommand, "E.21"); },
     shell::kTextTableListErrorSaid, "E.21"},
    {"the first record lost", {}, [](WizardModel& m) { sendAllBut(m, 0); }, shell::kTextTableListCut},
    {"a record lost in the middle", {}, [](WizardModel& m) { sendAllBut(m, 30); }, shell::kTextTableListCut},
    {"the last table lost", {}, [](WizardModel& m) { sendAllBut(m, 63); }, shell::kTextTableListCut},
    {"the stream stalls after 20 of 65 records", {}, [](WizardModel& m) { sendAborted(m, 20); },
     shell::kTextTableListCut},
    {"the start got no answer", [](testing::WizardRig& r) { r.link.tableStartResult = link::RET_TIMEOUT; }, {},
     shell::kTextTableListSilent},
    {"the start could not be sent", [](testing::WizardRig& r) { r.link.tableStartResult = link::RET_NG; }, {},
     shell::kTextTableListNotSent},
    {"the link is lost in the middle",
     {},
     [](WizardModel& m) { sendAborted(m, 20); },
     shell::kTextTableListCut,
     {},
     true},
};

// Upload is already a gtest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class UploadCuts : public Upload, public ::testing::WithParamInterface<UploadCut> {
 protected:
  // Kept as a member so the sample texts stay in place for the whole test, both for the model's
  // reports and for the expected strings built here.
  const tev::testing::SampleTexts english;
};

TEST_P(UploadCuts, EndWithAReportAndKeepNothing) {
  const UploadCut& c = GetParam();
  // What the program held before, and page 3 showing it.
  for (std::size_t t = 0; t < rig.tables.udTableEntries.size(); ++t) {
    // No record sent by driveTable carries -7 in this field, so a single entry taken from the cut
    // upload would make the later comparison fail.
    rig.tables.udTableEntries[t].wParam1 = -7;
  }
  rig.model.wPage = 3;
  rig.model.vShowPage();
  // Copies, not references, because the live tables and rows are compared with them after the
  // upload has ended.
  const auto heldBefore = rig.tables.udTableEntries;
  const auto rowsBefore = rig.model.txtMoveCode;
  const int pageShows = rig.view.changes;
  if (c.fault) c.fault(rig);
  if (c.linkLost) rig.link.lost = true;
  rig.model.vReadTables();
  if (c.arrive) c.arrive(rig.model);

  const std::string what = c.prompt.empty() ? services::csGetLangText(c.what)
                                            : services::csGetLangTextFilled(c.what, {c.prompt});
  const std::string notRead = services::csGetMsgTextFilled(kMsgTablesNotRead, {what});
  const std::string advice = services::csGetMsgText(kMsgTablesNotReadAdvice);
  // These three asserts guard the comparison itself. With missing texts both sides could be empty
  // or lack the reason, and the test would pass without showing anything.
  ASSERT_NE(notRead.find(what), std::string::npos) << notRead;
  ASSERT_FALSE(what.empty());
  ASSERT_FALSE(advice.empty());
  if (c.linkLost) {
    // The lost link has closed the wizard: no advice to close and open it
    // again, only what was not read (the main window asks for Init).
    EXPECT_TRUE(rig.view.texts.empty()) << "the main window tells it with the lost link";
    // With the link lost the report goes to the drive work's list, and the wizard shows no text of
    // its own. In the other cases it is the reverse: one text shown and an empty list.
    EXPECT_EQ(rig.view.work.takeReports(), std::vector<std::string>{notRead});
  } else {
    EXPECT_EQ(rig.view.texts, std::vector<std::string>{notRead + "\n" + advice});
    EXPECT_TRUE(rig.view.work.takeReports().empty());
  }
  EXPECT_TRUE(rig.tables.udTableEntries == heldBefore) << "nothing of the upload is kept";
  EXPECT_EQ(rig.model.txtMoveCode, rowsBefore);
  // The view is refreshed, since the controls become usable again, while the row texts checked
  // above stay as they were.
  EXPECT_GT(rig.view.changes, pageShows);
  EXPECT_EQ(rig.model.wPage, 3);
  EXPECT_FALSE(rig.view.work.running()) << "the upload no longer holds the drive work";
  // Records that still come after the end are no part of any upload.
  rig.model.RecvCycle(60, 1, driveTable(64));
  EXPECT_TRUE(rig.tables.udTableEntries == heldBefore);
  // The link has to be up again and the wizard on page 1 before expectRecovered, whose tick
  // expects the poll to go on. Two steps back lead from page 3 to page 1.
  rig.link.lost = false;
  rig.model.cmdBackClick();
  rig.model.cmdBackClick();
  ASSERT_EQ(rig.model.wPage, 1);
  expectRecovered();

  // The next upload that comes whole is taken.
  rig.view.texts.clear();
  // Clears the start failure of the two cases that script one, so the same wizard can now run a
  // complete upload. It shows that nothing of the failed attempt, such as a gap or a count, is
  // carried over.
  rig.link.tableStartResult = 0;
  rig.model.vReadTables();
  sendTables(rig.model, driveTable);
  EXPECT_TRUE(rig.view.texts.empty());
  EXPECT_EQ(rig.tables.udTableEntries[0].wParam1, 70000);
  EXPECT_EQ(rig.tables.udTableEntries[40].wParam1, 40);
  expectRecovered();
}

// No name generator is given because these case names contain spaces, which gtest does not allow
// in test names. The cases are numbered, and PrintTo supplies the readable name.
INSTANTIATE_TEST_SUITE_P(Wizard, UploadCuts, ::testing::ValuesIn(kUploadCuts));

TEST_F(Upload, AnAbortedUploadRecovers) {
  rig.model.vReadTables();
  rig.model.RecvCycle(0, 0, tableRecord(0, 1, 2, 3));
  // The stream ends after one table. The record's zeros name table 0, but the flag -1 makes it an
  // end and not data.
  rig.model.RecvCycle(1, -1, tableRecord(0, 0, 0, 0));
  expectRecovered();
}

TEST_F(Upload, AnErrorAnswerToTheStartRecovers) {
  rig.model.vReadTables();
  // The error answer carries a different command number, so the upload must go on waiting. Only
  // the answer with the upload's own command ends it.
  rig.model.RecvError(0x4008);
  EXPECT_TRUE(rig.model.uploadRunning()) << "another request's error answer is ignored";
  rig.model.RecvError(kTableUploadCommand);
  expectRecovered();
}

// The start is tried once and not repeated. Since it fails before the progress window is due, the
// window's show count stays at 0 rather than going up and being closed again.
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
    // Also serves as the switch for the checks: 0 means the upload was over before the start
    // returned, 1 means it is still running.
    int shows;
    // The wParam1 that entry 0 holds in the end. For the case still running, it is 0 at first and
    // becomes 3 once the remaining tables have arrived.
    std::int32_t firstParam1;
  } cases[] = {
      {"an error answer", [](WizardModel& m) { m.RecvError(kTableUploadCommand); }, 0, 0},
      {"an aborted stream", [](WizardModel& m) { m.RecvCycle(0, -1, tableRecord(0, 0, 0, 0)); }, 0, 0},
      {"the whole upload",
       [](WizardModel& m) {
         sendTables(m, [](std::int16_t table) { return tableRecord(table, 1, 2, table == 0 ? 3 : 0); });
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
    // A wizard of its own for each case, so that show counts and stored tables begin at zero. The
    // page-1 setup of the fixture is therefore repeated here.
    WizardRig r;
    r.link.word1 = kStatusAuthRs | kStatusServoOn;
    r.model.obInitFilterClick(FilterStart::Keep);
    r.model.cmdNextClick();
    // Runs inside the call that starts the upload, so the model must be ready to take records
    // before that call returns.
    r.link.duringTableStart = [&] { c.arrive(r.model); };
    r.model.vReadTables();
    EXPECT_EQ(r.busy.progressShows, c.shows);
    // Nothing is stored before the list has come whole.
    EXPECT_EQ(r.tables.udTableEntries[0].wParam1, c.shows == 0 ? c.firstParam1 : 0);
    if (c.shows == 0) {
      EXPECT_FALSE(r.model.uploadRunning());
      EXPECT_TRUE(r.model.fmSvTopEnabled);
      EXPECT_FALSE(r.model.boTableReading);
      EXPECT_EQ(r.busy.pointer, kPointerDefault);
      continue;
    }
    EXPECT_TRUE(r.busy.progressShown);
    ASSERT_FALSE(r.busy.progressValues.empty());
    // Two records came before the window was shown. The bar has to begin at 2, not at 0, or it
    // would end two short.
    EXPECT_EQ(r.busy.progressValues.back(), 2) << "the bar counts the records taken";
    EXPECT_FALSE(r.model.fmSvTopEnabled);
    EXPECT_TRUE(r.model.uploadRunning());
    // Goes on at table 2, right behind the two already taken. If those had been dropped when the
    // start returned, the list would have a gap and nothing would be stored.
    for (std::int16_t table = 2; table <= kLastTableNo; ++table) {
      r.model.RecvCycle(table, table == kLastTableNo ? 1 : 0, tableRecord(table, 7, 8, 9));
    }
    EXPECT_EQ(r.tables.udTableEntries[0].wParam1, c.firstParam1);
    EXPECT_FALSE(r.busy.progressShown);
    EXPECT_FALSE(r.model.uploadRunning());
    EXPECT_TRUE(r.model.fmSvTopEnabled);
  }
}

// The error answer arrives while the pointer changes to the hourglass, after
// the progress window showed: the upload ends with the default pointer.
TEST_F(Upload, AnErrorAnswerWhileThePointerChangesLeavesTheDefaultPointer) {
  // Ends the upload from inside the pointer change. If the hourglass were set after that end
  // without another look at the state, it would stay on a wizard that is no longer busy.
  rig.busy.duringPointer = [this] { rig.model.RecvError(kTableUploadCommand); };
  rig.model.vReadTables();
  EXPECT_EQ(rig.busy.progressShows, 1);
  expectRecovered();
}

// --- the EEPROM write ----------------------------------------------------------------

TEST(EepromWrite, ShowsItsOutcome) {
  // The drive's default result is success, so the label ends in OK and the progress takes its
  // third step. With -2 below, the progress stops at 2 and boWritten stays false.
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
  // The scripted reply to the question about taking the right: 6 is yes and 7 is no, as in the
  // Windows message box results.
  std::int32_t answer;
  std::int32_t changeResult;
  bool authRs;
  std::vector<std::int32_t> messages;
  std::vector<std::int32_t> modes;
};

void PrintTo(const FirstActivationCase& c, std::ostream* os) { *os << c.name; }

class FirstActivation : public ::testing::TestWithParam<FirstActivationCase> {};

// Whether the right is obtained changes boAuthRS, the messages and the mode requests, but not what
// follows. One full read and one table upload start in each case, also after a no or a refusal.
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

// RightOnTheLink also carries an answer of 6, but no question is asked there, so it has no effect.
// In YesButRefused the mode request is sent and fails with -1, which leaves boAuthRS false
// although the user agreed.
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
  // The link is still up when NEXT is pressed, so the writes go out and the loss comes during the
  // read after them. The page change must therefore check the link again after applying, not just
  // before.
  rig.link.onPump = [&rig] { rig.link.lost = true; };  // the failure arrives during the apply's read
  rig.model.cmdNextClick();
  EXPECT_FALSE(rig.link.writes.empty()) << "the recommended filters were sent";
  EXPECT_EQ(rig.model.wPage, 0);
  EXPECT_FALSE(rig.model.cmdBackShown);
  // The hook goes first, since otherwise the next read would mark the link as lost again.
  rig.link.onPump = {};
  rig.link.lost = false;
  rig.model.cmdNextClick();
  EXPECT_EQ(rig.model.wPage, 1) << "with the link up NEXT goes on";
  rig.model.cmdNextClick();
  // Page 2 reads FINISH because the feed-forward box is not ticked. A lost link blocks moving to
  // another page, but it must not keep the user from leaving.
  rig.link.lost = true;
  EXPECT_EQ(rig.model.cmdNextCaption, kCaptionFinish);
  rig.model.cmdNextClick();
  EXPECT_TRUE(rig.view.closed) << "FINISH closes on a lost link too";
}

TEST(LaterActivation, RereadsOnceAfterAFilterRegistration) {
  WizardRig rig;
  rig.model.activateAgain();
  EXPECT_EQ(rig.link.fullReads(), 0);
  // Stands for a filter registration done elsewhere. The first activation after it reads once and
  // clears the flag, so the second finds nothing to do.
  rig.model.boUpdateFFT_Param = true;
  rig.model.activateAgain();
  rig.model.activateAgain();
  EXPECT_EQ(rig.link.fullReads(), 1);
  EXPECT_FALSE(rig.model.boUpdateFFT_Param);
}

// --- box texts --------------------------------------------------------------------------

struct BoxCase {
  const char* text;
  // Empty means that the text gives no number to write, which the page writes take as a reason to
  // skip that parameter.
  std::optional<std::int32_t> value;
};

// The accepted range ends exactly at the 32-bit limits: 2147483647 passes and 2147483648 does not.
// Blanks around a number are ignored, and "2.0" counts as whole while "1.5" does not. The lowest
// value is spelled as a subtraction because 2147483648 by itself does not fit a 32-bit int.
TEST(BoxWholeNumber, WritesOnlyWholeNumbersWithin32Bits) {
  const BoxCase cases[] = {{"1500", 1500},     {"-3", -3},        {" 42 ", 42},         {"2147483647", 2147483647},
                           {"-2147483648", -2147483647 - 1},      {"2147483648", std::nullopt},
                           {"1.5", std::nullopt}, {"2.0", 2},     {"abc", std::nullopt}, {"", std::nullopt}};
  for (const BoxCase& c : cases) EXPECT_EQ(boxWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tev::tuning
