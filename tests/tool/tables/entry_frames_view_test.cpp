// The entry editor's parameter areas built from their control table in a
// host window (offline program: English texts, J6 definitions), each layout
// shown by the field logic and rendered into screenshots/ of the build
// folder.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/screenshot.h"
#include "tests/tool/tables/offline_tables_fixture.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/table_model.h"
#include "tool/services/model/value_tables.h"
#include "tool/services/qt/localize.h"
#include "tool/tables/entry_frames_view.h"
#include "tool/ui/window_builder.h"

namespace tev::tables::testing {
namespace {

// The fixture builds the entry editor's parameter areas into a bare host window and hands the
// tests a map of its controls. A test describes a decoded entry, show() passes it through the
// frame logic, the field plan and the edit enabling in that order, and the small accessors then
// read the widgets back by name and index. One window serves a whole test, so an entry shown later
// also has to undo what the one before it left behind.
class EntryFramesHost : public OfflineTablesTest {
 protected:
  void SetUp() override {
    OfflineTablesTest::SetUp();
    controlRows = entryParamControls(120, 120);
    const ui::WindowLayout layout{.name = "frmEntryFramesHost",
                              .width = kParamAreaWidth + 240,
                              .height = kParam0AreaHeight + kParam1AreaHeight + 240,
                              .controls = controlRows,
                              .title = "Entry editor frames"};
    host = std::make_unique<QWidget>();
    controls = std::make_unique<ui::ControlMap>(ui::buildWindow(*host, layout));
    vFillChoiceLists(*controls, services::kLanguageEnglish, text);
    // isVisible() is true only for a widget whose ancestors are shown as well, so without this
    // call visible() would answer false for every frame.
    host->show();
  }
  void TearDown() override {
    // The map hands out pointers to widgets built into the host, so it goes before the host does.
    controls.reset();
    host.reset();
    OfflineTablesTest::TearDown();
  }

  // The entry shown as the editor shows it, its port closed.
  void show(const model::DecodedTableEntry& entry, bool format = false) {
    applyFrames(*controls, entryFrames(entry, format, text));
    const FieldPlan plan = entryFields(entry, format, false, context.driveModel().params);
    applyFields(*controls, plan, {}, EntryListSources{context.driveModel(), set, services::kLanguageEnglish, 0});
    // The last flag is the open port: false here keeps the value boxes and their buttons out of
    // sight, and the value box test passes true to bring them out.
    vSetEditEnable(*controls, true, false);
  }
  bool visible(const char* frame, int index) { return controls->find(frame, index)->isVisible(); }
  // Returns the index of the visible frame among 0 to count - 1, or -1 when none is. A second
  // visible frame records a failure but does not end the loop: with frames 0 and 5 both visible
  // the test fails and 5 is returned.
  int shownFrame(const char* frame, int count) {
    int shown = -1;
    for (int i = 0; i < count; ++i) {
      if (visible(frame, i)) {
        EXPECT_EQ(shown, -1) << "one frame of an area at most";
        shown = i;
      }
    }
    return shown;
  }
  // Index -1, the default here and in list(), addresses a control that stands alone under its
  // name, such as lblEX; members of a control array take 0 and up.
  QString label(const char* name, int index = -1) { return controls->get<QLabel>(name, index)->text(); }
  QComboBox* list(const char* name, int index = -1) { return controls->get<QComboBox>(name, index); }
  void shoot(const std::string& name) { tev::testing::saveScreenshot(*host, name); }

  const TextOf text = [](std::int32_t id) { return services::csGetLangText(id); };
  std::vector<ui::ControlRow> controlRows;
  std::unique_ptr<QWidget> host;
  // Declared after the host, so that it is also destroyed first when the fixture's members go.
  std::unique_ptr<ui::ControlMap> controls;
};

QString lang(std::int32_t id) { return services::uiText(services::csGetLangText(id)); }

TEST_F(EntryFramesHost, EachLayoutShowsItsFramesAndFields) {
  struct Case {
    const char* name;
    std::int32_t type;
    bool format;
    // A plain function pointer is enough because the setters capture nothing; each fills in the
    // words that matter to its type.
    void (*set)(model::DecodedTableEntry&);
    // The expected frame index of the first and of the second area, -1 for an area that shows
    // none.
    int p0;
    int p1;
  };
  // The rows vary what selects a frame: type 3 shows frame 5, but frame 0 with the format flag;
  // data type 1 moves the second area from frame 0 to 1; calculation types 4 and 6 share first
  // frame 1 and differ in the second, 2 against 3.
  const Case cases[] = {
      {"code0", 0, false, [](model::DecodedTableEntry&) {}, -1, -1},
      {"homing", 3, false, [](model::DecodedTableEntry& e) { e.wOrgSeitei = 3; e.wOrgAccSel = 2; }, 5, -1},
      {"homing_positioning_format", 3, true, [](model::DecodedTableEntry& e) { e.wDir = 6; }, 0, -1},
      {"absolute_direct", 4, false, [](model::DecodedTableEntry& e) { e.wData = -1200; e.wSpeedSel = 2; }, 0, 0},
      {"incremental_indirect", 5, false,
       [](model::DecodedTableEntry& e) { e.wDataType = 1; e.wRefNo = 305; e.boRefMon = 1; }, 0, 1},
      {"dwell", 16, false, [](model::DecodedTableEntry& e) { e.wData16 = -25536; }, 4, -1},
      {"calculation_type4", 24, false,
       [](model::DecodedTableEntry& e) { e.wSetType = 4; e.wParamNo = 12; e.wCmpValue = 500; e.wCmpRefNo = 300; e.boCmpRefMon = 1; },
       1, 2},
      {"calculation_type6", 24, false,
       [](model::DecodedTableEntry& e) { e.wSetType = 6; e.wOpeCode = 12; e.wRef1No = 3; e.wRef2No = 310; e.boRef2Mon = 1; },
       1, 3},
      {"branch", 30, false,
       [](model::DecodedTableEntry& e) { e.wTableNo = 7; e.wCondCode = 2; e.wRef1No = 12; e.wRef2No = 305; e.boRef2Mon = 1; },
       2, 3},
      {"command1_reference", 31, false,
       [](model::DecodedTableEntry& e) { e.wCode31 = 1; e.wSel31 = 1; e.wRefNo = 5; }, 3, 1},
      {"command2", 31, false, [](model::DecodedTableEntry& e) { e.wCode31 = 2; }, 3, -1},
      {"no_layout", 9, false, [](model::DecodedTableEntry&) {}, -1, -1},
  };
  window = nullptr;
  // Set before the first show(), which passes the set on to the list sources; the branch row
  // refers to table 7, below this limit.
  set.wListTableMax = 63;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry starts fresh for each row while the window is kept. After the homing row, for
    // example, frame 5 has to disappear again, or shownFrame() finds two frames.
    model::DecodedTableEntry e;
    e.wType = c.type;
    c.set(e);
    show(e, c.format);
    EXPECT_EQ(shownFrame("fParam0", 6), c.p0);
    EXPECT_EQ(shownFrame("fParam1", 4), c.p1);
    // A fatal failure inside a helper ends just that helper; the macro makes it end the test too.
    ASSERT_NO_FATAL_FAILURE(shoot(std::string("tables_entry_") + c.name + ".png"));
  }
}

TEST_F(EntryFramesHost, FieldsCarryTheEntry) {
  model::DecodedTableEntry indirect;
  indirect.wType = 4;
  indirect.wDataType = 1;
  indirect.wRefNo = 305;
  indirect.boRefMon = 1;
  indirect.wDir = 6;
  show(indirect);
  EXPECT_EQ(list("cmbNoType", 0)->currentIndex(), 1);
  // Checked first because a list without a selection has no current data, which would read as 0.
  // The selection is looked up by item data: 305 is a monitor number, not a position.
  ASSERT_GE(list("cmbNo", 0)->currentIndex(), 0);
  EXPECT_EQ(list("cmbNo", 0)->currentData().toInt(), 305);
  EXPECT_EQ(list("cmbDir")->currentIndex(), 6);
  EXPECT_EQ(label("lblNo", 0), lang(4124));
  EXPECT_TRUE(list("cmbSpeedSel")->isVisible());

  model::DecodedTableEntry dwell;
  dwell.wType = 16;
  // The signed 16-bit form of 40000, since 40000 - 65536 = -25536. The field has to show it
  // unsigned, within 0 to 65535.
  dwell.wData16 = -25536;
  show(dwell);
  EXPECT_EQ(controls->get<QLineEdit>("txtData", 2)->text(), QStringLiteral("40000"));
  EXPECT_EQ(controls->get<QLineEdit>("txtData", 2)->toolTip(), QStringLiteral("Min:0 Max:65535"));
  EXPECT_EQ(label("lblData", 2), lang(4128));

  model::DecodedTableEntry calc;
  calc.wType = 24;
  calc.wSetType = 4;
  calc.wParamNo = 12;
  calc.wCmpValue = 500;
  calc.wCmpRefNo = 300;
  calc.boCmpRefMon = 1;
  show(calc);
  // The example line is put together from the entry: target 12, value 500, the operator left at
  // its default, and reference 300 as a monitor.
  EXPECT_EQ(label("lblEX"), QStringLiteral("ex) #12=500+#300"));
  EXPECT_EQ(list("cmbOpeCode")->currentText(), QStringLiteral("+"));
  EXPECT_EQ(list("cmbParamNo")->currentData().toInt(), 12);
  // The reference and target lists end at parameter 127 and monitor 427.
  for (int i = 0; i < list("cmbParamNo")->count(); ++i) EXPECT_LE(list("cmbParamNo")->itemData(i).toInt(), 127);
  for (int i = 0; i < list("cmbNo", 1)->count(); ++i) {
    // The reference is flagged as a monitor, so this list offers monitor numbers, which run from
    // 300 to 300 + 127 = 427.
    const int no = list("cmbNo", 1)->itemData(i).toInt();
    EXPECT_TRUE(no >= 300 && no <= 427) << no;
  }
  calc.wOpeCode = 5;
  show(calc);
  EXPECT_EQ(list("cmbOpeCode")->currentIndex(), -1) << "an operator outside the list: no selection";
  EntryControlsView view(*controls);
  const std::optional<EntryProblem> missing = boFocusMissingField(calc, false, view);
  // The optional has to hold a value before the next lines dereference it.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->control, (EntryControl{"cmbOpeCode", -1}));
  EXPECT_EQ(missing->fault, EntryFault::Missing);

  model::DecodedTableEntry command;
  command.wType = 31;
  command.wCode31 = 2;
  show(command);
  EXPECT_FALSE(list("cmbParam0")->isVisible());
  EXPECT_EQ(label("lblParam0"), lang(4149));
}

// Shows one entry of each type that has these boxes with the port closed, then opens the port
// without showing an entry again, so the change comes from vSetEditEnable() alone.
TEST_F(EntryFramesHost, ValueBoxesOnlyWhileThePortIsOpen) {
  const std::vector<std::pair<const char*, int>> boxes = {
      {"txtSeitei", 0}, {"cmdSeitei", 0}, {"txtSeitei", 5}, {"cmdSeitei", 5}, {"txtAccSel", 0},
      {"cmdAccSel", 0}, {"txtAccSel", 5}, {"cmdAccSel", 5}, {"txtDecSel", 0}, {"cmdDecSel", 0},
      {"txtDecSel", 5}, {"cmdDecSel", 5}, {"txtSpeedSel", 0}, {"cmdSpeedSel", 0}};
  for (std::int32_t code : {3, 4, 5}) {
    model::DecodedTableEntry e;
    e.wType = code;
    show(e);
    for (const auto& [name, index] : boxes) EXPECT_FALSE(controls->find(name, index)->isVisible()) << name << index;
  }
  vSetEditEnable(*controls, false, true);
  // isHidden() asks for the widget's own state. The last entry shown was type 5, whose first area
  // is frame 0, so a box in frame 5 is not visible on screen even when it has been switched on.
  for (const auto& [name, index] : boxes) EXPECT_FALSE(controls->find(name, index)->isHidden()) << name << index;
}

// The drive reads recorded, each parameter read answering its number times ten.
class RecordedReads : public EntryDrive {
 public:
  std::vector<std::int32_t> reads;
  int statusReads = 0;
  std::int32_t readParam(std::int32_t no) override {
    // Kept in call order, so that comparing the vector checks the sequence of the reads as well as
    // their numbers.
    reads.push_back(no);
    return no * 10;
  }
  void refreshStatusReg1() override { ++statusReads; }
};

TEST_F(EntryFramesHost, RefreshesRunUnderTheBusyGuardAndShowTheReadValues) {
  EntryEdit edit;
  edit.udEditEntry.wType = 4;
  edit.udEditEntry.wSeitei = 2;
  edit.udEditEntry.wSpeedSel = 1;
  edit.boEditBusy = true;  // set by the load around the whole fill
  bool busyDuring = false;
  // The slot runs inside the index change and notes the guard at that moment. It needs a real
  // change of the selection; without one busyDuring stays false.
  QObject::connect(list("cmbSeitei", 0), &QComboBox::currentIndexChanged, host.get(),
                   [&] { busyDuring = edit.boEditBusy; });
  vShowFrames(edit, *controls, false);
  EXPECT_FALSE(edit.boEditBusy) << "cleared on return";
  RecordedReads drive;
  // The guard is clear when this call starts, so the call has to raise it before it fills the
  // lists and drop it again on return.
  vShowFields(edit, *controls, false, true, drive, EntryListSources{context.driveModel(), set, 1, 0});
  EXPECT_TRUE(busyDuring) << "selections are made while the guard is set";
  EXPECT_FALSE(edit.boEditBusy);
  // Each choice is added to the first parameter of its group: 90 + 2 = 92 for wSeitei 2 and 64 + 1
  // = 65 for wSpeedSel 1. The two choices left at their default read 72 and 76.
  EXPECT_EQ(drive.reads, (std::vector<std::int32_t>{92, 72, 76, 65}));
  EXPECT_EQ(drive.statusReads, 1);
  EXPECT_EQ(controls->get<QLineEdit>("txtSeitei", 0)->text(), QStringLiteral("920"));
  EXPECT_EQ(controls->get<QLineEdit>("txtSpeedSel", 0)->text(), QStringLiteral("650"));
}

TEST_F(EntryFramesHost, SetButtonsOpenTheDialogForTheChosenParameterAndShowItsDriveValue) {
  EntryEdit edit;
  std::vector<std::int32_t> opened;
  // The same tables go to connectSetButtons() and are written by the callback, so the box can show
  // the new value once the callback returns.
  model::ValueTables& values = context.driveModel().values;
  connectSetButtons(*controls, edit, values, [&](std::int32_t no) {
    opened.push_back(no);
    values.udParamValues[static_cast<std::size_t>(no)].wValue = no + 1000;  // the dialog wrote it
  });
  // click() does nothing on a disabled button, so editing and the port are both switched on first.
  vSetEditEnable(*controls, true, true);
  list("cmbSeitei", 5)->setCurrentIndex(3);
  list("cmbDecSel", 0)->setCurrentIndex(3);
  list("cmbSpeedSel")->setCurrentIndex(7);
  controls->get<QPushButton>("cmdSeitei", 5)->click();
  controls->get<QPushButton>("cmdDecSel", 0)->click();
  controls->get<QPushButton>("cmdSpeedSel", 0)->click();
  // The list positions give 90 + 3 = 93, 76 + 3 = 79 and 64 + 7 = 71, in the order of the clicks.
  EXPECT_EQ(opened, (std::vector<std::int32_t>{93, 79, 71}));
  EXPECT_EQ(controls->get<QLineEdit>("txtSeitei", 5)->text(), QStringLiteral("1093"));
  EXPECT_EQ(controls->get<QLineEdit>("txtSpeedSel", 0)->text(), QStringLiteral("1071"));
  // Nothing while the editor is busy, nor without a choice.
  edit.boEditBusy = true;
  controls->get<QPushButton>("cmdSeitei", 5)->click();
  edit.boEditBusy = false;
  list("cmbAccSel", 0)->setCurrentIndex(-1);
  controls->get<QPushButton>("cmdAccSel", 0)->click();
  // Neither of the last two clicks reached the callback, so the count stays at the three from
  // before.
  EXPECT_EQ(opened.size(), 3u);
}

}  // namespace
}  // namespace tev::tables::testing
