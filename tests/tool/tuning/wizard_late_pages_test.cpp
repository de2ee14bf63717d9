// Pages 2 and 3 of the servo tuning wizard on its model over a scripted
// drive: which frequency-response window the FFT button opens, the detail
// writes of both pages with their rereads, the limiter adjustment refused and
// accepted, the test rows' table names, the editor's outcome, and start and
// abort with their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/tuning/wizard_fakes.h"

namespace tev::tuning {
namespace {

using testing::WizardRig;
using Writes = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Language index under which the rows show the third field of a name line, for example "Speed
// control" from "1,J1,Speed control,C1,T1".
constexpr std::int32_t kEnglish = 1;

// --- page 2 ---------------------------------------------------------------------

struct FftCase {
  const char* name;
  bool fullFrequency;
  std::string_view window;
};
void PrintTo(const FftCase& c, std::ostream* os) { *os << c.name; }

class FftButton : public ::testing::TestWithParam<FftCase> {};

// Two clicks in a row must show the same window twice, so nothing latches after the first. The
// slot counter stays at 0, unlike the oscilloscope button, which takes a slot when its window
// opens.
TEST_P(FftButton, OpensTheWindowTheSwitchChoosesWithoutTouchingASlot) {
  WizardRig rig;
  rig.view.fullFrequency = GetParam().fullFrequency;
  rig.model.cmdFFTClick();
  rig.model.cmdFFTClick();
  EXPECT_EQ(rig.view.windowsShown, (std::vector<std::string>(2, std::string(GetParam().window))));
  EXPECT_EQ(rig.view.displaySlotTaken, 0);
}

INSTANTIATE_TEST_SUITE_P(Wizard, FftButton,
                         ::testing::Values(FftCase{"Full", true, "frmFRA"}, FftCase{"Plain", false, "frmFFT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three-value writes of pages 2 and 3: written in order, stored in the
// value table, then the three reread with the drive's values shown.
struct DetailWriteCase {
  const char* name;
  void (WizardModel::*click)();
  // Indexes into udParamBind and boxText, not parameter numbers. The test turns each into its
  // drive number through udParamBind before it compares writes and reads.
  std::array<int, 3> rows;
};
void PrintTo(const DetailWriteCase& c, std::ostream* os) { *os << c.name; }

class DetailWrite : public ::testing::TestWithParam<DetailWriteCase> {};

TEST_P(DetailWrite, WritesTheThreeInOrderAndShowsWhatTheDriveHolds) {
  const DetailWriteCase& c = GetParam();
  WizardRig rig;
  const std::int32_t first = udParamBind[static_cast<std::size_t>(c.rows[0])].number;
  const std::int32_t second = udParamBind[static_cast<std::size_t>(c.rows[1])].number;
  const std::int32_t third = udParamBind[static_cast<std::size_t>(c.rows[2])].number;
  rig.model.boxText[static_cast<std::size_t>(c.rows[0])] = "41";
  // A negative value shows that the sign survives the way from the box text to the write.
  rig.model.boxText[static_cast<std::size_t>(c.rows[1])] = "-42";
  rig.model.boxText[static_cast<std::size_t>(c.rows[2])] = "43";
  // The drive takes the second value as something else.
  rig.link.onPump = [&] { rig.link.params[second] = 7; };
  (rig.model.*c.click)();
  EXPECT_EQ(rig.link.writes, (Writes{{first, 41}, {second, -42}, {third, 43}}));
  // The reread covers the same three parameters in the order they were written. It also picks up
  // the 7 that the hook puts in place of -42, so the box ends up differing from what was typed.
  EXPECT_EQ(rig.link.reads, (std::vector<std::int32_t>{first, second, third}));
  EXPECT_EQ(rig.model.boxText[static_cast<std::size_t>(c.rows[0])], "41");
  EXPECT_EQ(rig.model.boxText[static_cast<std::size_t>(c.rows[1])], "7") << "the reread shows the drive";
  EXPECT_EQ(rig.busy.progressMax, 3);
  EXPECT_TRUE(rig.model.fmSvTopEnabled);

  // A box that holds no whole number writes nothing for its parameter.
  rig.link.writes.clear();
  // Only the middle box is spoilt, so the test can tell skipping one parameter from giving up on
  // the rest. The outer boxes still hold 41 and 43 from the reread.
  rig.model.boxText[static_cast<std::size_t>(c.rows[1])] = "abc";
  (rig.model.*c.click)();
  EXPECT_EQ(rig.link.writes, (Writes{{first, 41}, {third, 43}}));
  EXPECT_EQ(rig.values.valueOf(first), 41) << "stored in the value table";
}

INSTANTIATE_TEST_SUITE_P(
    Wizard, DetailWrite,
    ::testing::Values(DetailWriteCase{"FrequencyPanel", &WizardModel::cmdFraParamRegistClick, kFraRegistRows},
                      DetailWriteCase{"FeedForward", &WizardModel::cmdEntryFFClick, kEntryFFRows}),
    [](const auto& info) { return std::string(info.param.name); });

// The click sends one adjustment and then reads parameters 2, 8 and 12, whatever the drive
// answered. A result of -1 adds one plain message, 0 adds none.
TEST(Wizard, TheLimiterAdjustmentTellsARefusalAndRereadsEitherWay) {
  WizardRig rig;
  rig.link.adjustResult = -1;
  rig.model.cmdAutoLimitClick();
  EXPECT_EQ(rig.link.adjustments, 1);
  EXPECT_EQ(rig.view.plain, (std::vector<std::string>{"Can't Execute"}));
  EXPECT_EQ(rig.link.reads, (std::vector<std::int32_t>{2, 8, 12}));

  rig.link.adjustResult = 0;
  rig.link.params[12] = 3;
  rig.model.cmdAutoLimitClick();
  EXPECT_EQ(rig.view.plain.size(), 1u) << "accepted: nothing to tell";
  // The read log is not cleared between the clicks, so three reads from the refusal and three from
  // the acceptance make six.
  EXPECT_EQ(rig.link.reads.size(), 6u);
  // Row 17 is bound to parameter 12, so the 3 the drive now holds there appears in that box after
  // the reread.
  EXPECT_EQ(rig.model.boxText[17], "3");
  EXPECT_TRUE(rig.link.writes.empty());
}

TEST(Wizard, TheTechnicalBoxShowsTheDetailPanel) {
  WizardRig rig;
  EXPECT_FALSE(rig.model.frmTechnicalShown);
  rig.model.cbTechnicalClick(true);
  EXPECT_TRUE(rig.model.frmTechnicalShown);
  rig.model.cbTechnicalClick(false);
  EXPECT_FALSE(rig.model.frmTechnicalShown);
}

// --- page 3 ---------------------------------------------------------------------

class TestRows : public ::testing::Test {
 protected:
  // Names, language and decoded types have to be in place before load(), because load() already
  // fills the row texts. Types are set for tables 7, 20 and 63; table 21 keeps type 0 and so reads
  // "No operation".
  void SetUp() override {
    ASSERT_EQ(rig.tables.loadTableNameText("0,J0,No operation,C0,T0\r\n1,J1,Speed control,C1,T1\r\n"
                                           "4,J4,Positioning,C4,T4\r\n9,J9,Jump,C9,T9\r\n"),
              0);
    rig.model.wLanguage = kEnglish;
    rig.tables.udDecodedTable[7].wType = 4;
    rig.tables.udDecodedTable[20].wType = 1;
    rig.tables.udDecodedTable[63].wType = 9;
    rig.model.load();
  }
  WizardRig rig;
};

// The first argument of cmbTableNoClick is the row, the second the table number. Choosing table 7
// in row 1 finds type 4 and gives "No.07 Positioning", with the number padded to two digits, and
// the view is told of the change.
TEST_F(TestRows, AFreshWizardShowsTables20To22AndAChoiceItsNameAtOnce) {
  EXPECT_EQ(rig.model.cmbTableNo, (std::array<std::int32_t, 3>{20, 21, 22}));
  EXPECT_EQ(rig.model.txtMoveCode[0], "No.20 Speed control");
  EXPECT_EQ(rig.model.txtMoveCode[1], "No.21 No operation");
  const int changes = rig.view.changes;
  rig.model.cmbTableNoClick(1, 7);
  EXPECT_EQ(rig.model.txtMoveCode[1], "No.07 Positioning");
  EXPECT_GT(rig.view.changes, changes);
  rig.model.cmbTableNoClick(2, 63);
  EXPECT_EQ(rig.model.txtMoveCode[2], "No.63 Jump");
}

TEST_F(TestRows, TheRowsFollowTheDecodedTablesWheneverPage3Shows) {
  // The type changes behind the model's back, after load() has built the text. The row keeps its
  // old name until vShowPage runs with wPage at 3.
  rig.tables.udDecodedTable[20].wType = 4;
  EXPECT_EQ(rig.model.txtMoveCode[0], "No.20 Speed control") << "not before the page shows";
  rig.model.wPage = 3;
  rig.model.vShowPage();
  EXPECT_EQ(rig.model.txtMoveCode[0], "No.20 Positioning");
}

TEST_F(TestRows, Table64ShowsTheTypeHeldInItsDecodedEntryAndTheEditorIsHandedIt) {
  rig.model.cmbTableNoClick(0, 64);
  EXPECT_EQ(rig.model.txtMoveCode[0], "No.64 No operation") << "entry 64 is never decoded: type 0";
  // The click names row 0, and the editor receives the table number chosen in that row, 64.
  rig.model.cmdTableSettingClick(0);
  EXPECT_EQ(rig.view.edited, (std::vector<std::int32_t>{64}));
}

TEST_F(TestRows, AChangedEntryUploadsAllTablesAgainAndAnUnchangedOneNothing) {
  rig.model.cmdTableSettingClick(1);
  EXPECT_EQ(rig.view.edited, (std::vector<std::int32_t>{21}));
  EXPECT_EQ(rig.link.tableStarts, 0) << "closed without a change";

  // From here the scripted editor reports a change. Page 3 is put on display first so that the end
  // of the upload has rows to redraw.
  rig.view.editorChanges = true;
  rig.model.wPage = 3;
  rig.model.vShowPage();
  rig.model.cmdTableSettingClick(1);
  EXPECT_EQ(rig.link.tableStarts, 1);
  ASSERT_TRUE(rig.model.uploadRunning());
  // The upload brings a new entry 21 (type 9 in the register word's low
  // bits); its end shows the page with the new name.
  testing::sendTables(rig.model, [](std::int16_t table) { return testing::tableRecord(table, table == 21 ? 9 : 0); });
  EXPECT_FALSE(rig.model.uploadRunning());
  EXPECT_EQ(rig.model.txtMoveCode[1], "No.21 Jump");
}

// One start or abort request with the drive's scripted result: 0 is accepted and leaves the
// overlay off, -1 sets it.
struct MotionCase {
  const char* name;
  bool abort;
  std::int32_t result;
  bool overlay;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class TableMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(TableMotion, ARefusalSetsTheOverlayAndNothingElseFollows) {
  const MotionCase& c = GetParam();
  WizardRig rig;
  rig.model.cmbTableNoClick(2, 33);
  // The flag starts at the opposite of the expected value. An accepted request must clear a true
  // flag, and a refused one must raise a false flag, so a click that left it alone would fail in
  // each case.
  rig.model.boCmdError = !c.overlay;  // cleared first, whatever it was
  rig.link.moveResult = c.result;
  rig.link.abortResult = c.result;
  // Loading the wizard already enables the status timer, so the record is emptied here. Otherwise
  // the check below could not tell whether the click had started the poll.
  rig.timers.on.clear();
  if (c.abort) {
    rig.model.cmdEmStopClick();
    EXPECT_EQ(rig.link.aborts, 1);
    EXPECT_TRUE(rig.link.moveStarts.empty());
  } else {
    rig.model.cmdTableExecClick(2);
    // The button passes row 2, and the drive is sent table 33, the number chosen in that row
    // above.
    EXPECT_EQ(rig.link.moveStarts, (std::vector<std::int16_t>{33}));
    EXPECT_EQ(rig.link.aborts, 0);
  }
  EXPECT_EQ(rig.model.boCmdError, c.overlay);
  const std::vector<SigImage> lamp = rig.model.picAction();
  // The overlay shows as exactly one yellow image in the lamp's list, and as none when the request
  // was accepted.
  EXPECT_EQ(std::count(lamp.begin(), lamp.end(), SigImage::Yellow), c.overlay ? 1 : 0);
  EXPECT_FALSE(rig.timers.running(WizardTimer::Status)) << "the poll is not started";
  EXPECT_EQ(rig.link.statusReads, 0);
}

INSTANTIATE_TEST_SUITE_P(Wizard, TableMotion,
                         ::testing::Values(MotionCase{"StartAccepted", false, 0, false},
                                           MotionCase{"StartNotSent", false, -1, true},
                                           MotionCase{"AbortAccepted", true, 0, false},
                                           MotionCase{"AbortNotSent", true, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first click takes a slot and shows the window. The second shows it again without a second
// slot, so the slot count stays at 1 while the log of shown windows grows to 2.
TEST(Wizard, TheOscilloscopeTakesAFreeDisplaySlotOnlyWhenItOpens) {
  WizardRig rig;
  rig.model.cmdOscilloscopeClick();
  EXPECT_EQ(rig.view.displaySlotTaken, 1);
  EXPECT_EQ(rig.view.windowsShown, (std::vector<std::string>{"frmOscilloB"}));
  rig.model.cmdOscilloscopeClick();
  EXPECT_EQ(rig.view.displaySlotTaken, 1) << "shown: only the focus";
  EXPECT_EQ(rig.view.windowsShown.size(), 2u);
  // While it is shown the wizard stays open, with message 33.
  rig.model.cmdCancelClick();
  EXPECT_FALSE(rig.view.closed);
  EXPECT_EQ(rig.view.messages, (std::vector<std::int32_t>{kMsgCloseScope}));
}

}  // namespace
}  // namespace tev::tuning
