// The operation-table entry editor in offline work on the offscreen platform:
// the change handlers on the dialog, the value boxes' lost-focus step, OK's
// refusals of incomplete entries and of values the entry's bits cannot
// carry, the words handed back, and Edit and double-click from the list
// window through the apply step. Screenshots go to screenshots/ of the build
// folder.

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/screenshot.h"
#include "tests/tool/tables/offline_tables_fixture.h"
#include "tests/tool/tables/editor_steps.h"
#include "tests/tool/tables/hidden_bits_rows.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/tables/entry_words.h"
#include "tool/services/model/table_codec.h"
#include "tool/services/model/table_model.h"
#include "tool/tables/table_edit_dialog.h"

namespace tev::tables::testing {
namespace {

using model::DecodedTableEntry;

class TableEditOffline : public OfflineTablesTest {
 protected:
  void TearDown() override {
    dialog.reset();
    OfflineTablesTest::TearDown();
  }

  // Entry `no` of the file copy becomes the words `entry` encodes to, and the
  // editor opens on it.
  void edit(std::int32_t no, const DecodedTableEntry& entry, bool boEdit = true, QWidget* owner = nullptr) {
    std::int32_t reg = 0;
    std::int32_t p0 = 0;
    std::int32_t p1 = 0;
    context.driveModel().tables.vEncodeTableEntry(entry, reg, p0, p1);
    editWords(no, model::OperationTableEntry{static_cast<std::int16_t>(reg), static_cast<std::int16_t>(p0), p1}, boEdit,
              owner);
  }
  // Entry `no` of the file copy becomes `words` (decoded as the program
  // decodes them), and the editor opens on it.
  void editWords(std::int32_t no, const model::OperationTableEntry& words, bool boEdit = true,
                 QWidget* owner = nullptr) {
    model::TableModel& codec = context.driveModel().tables;
    auto& viewer = context.viewerTables();
    const auto n = static_cast<std::size_t>(no);
    viewer.udViewTableEntries[n] = words;
    viewer.udViewDecodedTable[n] = {};
    codec.vDecodeTableEntry(viewer.udViewDecodedTable[n], words.hReg, words.hParam0, words.wParam1);
    set.hTableNo = no;
    set.boEdit = boEdit;
    set.boRedraw = false;
    dialog = std::make_unique<SetTableEditDialog>(context, set, owner);
    dialog->show();
  }
  QComboBox* list(const char* name, int index = -1) { return dialog->list(name, index); }
  QLineEdit* box(const char* name, int index = -1) { return dialog->box(name, index); }
  void choose(const char* name, int index, std::int32_t value) {
    tev::tables::testing::choose(*dialog, name, index, value);
  }
  // Text typed into value box txtData(i), then Enter.
  void type(int i, const QString& text) {
    QLineEdit* b = box("txtData", i);
    b->setFocus();
    b->setText(text);
    QTest::keyClick(b, Qt::Key_Return);
  }
  std::uint32_t word(const char* name) { return box(name)->text().toUInt(nullptr, 16); }
  void ok() { pressOk(*dialog); }
  void shootDialog(const std::string& name) { tev::testing::saveScreenshot(*dialog, name); }

  std::unique_ptr<SetTableEditDialog> dialog;
};

DecodedTableEntry positioning() {
  DecodedTableEntry e;
  e.wType = model::kTypeAbsolute;
  e.boContinue = 1;
  e.wNextTable = 5;
  e.wSeitei = 2;
  e.wAccSel = 1;
  e.wDecSel = 3;
  e.wSpeedSel = 4;
  e.wDir = 1;
  e.wData = 1200;
  return e;
}

// A dwell entry of `time`.
DecodedTableEntry dwellEntry(std::int16_t time) {
  DecodedTableEntry e;
  e.wType = model::kTypeDwell;
  e.wData16 = time;
  return e;
}

// A calculation of target parameter 12: type 4 (a value and monitor 300) with
// the comparison value `value`, or type 0 (a value alone) with `value`.
DecodedTableEntry calculation(std::int32_t setType, std::int32_t value) {
  DecodedTableEntry e;
  e.wType = model::kTypeSetParam;
  e.wSetType = setType;
  e.wParamNo = 12;
  if (setType == 4) {
    e.wCmpValue = value;
    e.wCmpRefNo = 300;
    e.boCmpRefMon = 1;
  } else {
    e.wData = value;
  }
  return e;
}

// The command that outputs data `data`.
DecodedTableEntry outputCommand(std::int32_t data) {
  DecodedTableEntry e;
  e.wType = model::kTypeCommand;
  e.wCode31 = 1;
  e.wData = data;
  return e;
}

TEST_F(TableEditOffline, LoadShowsTheEntry) {
  set.wListTableMax = 63;
  edit(7, positioning());
  EXPECT_EQ(dialog->windowTitle().toStdString(), services::csGetLangText(4100));
  EXPECT_EQ(box("txtNo")->text(), QStringLiteral("7"));
  EXPECT_TRUE(box("txtNo")->isReadOnly());
  EXPECT_EQ(list("cmbCode")->currentData().toInt(), model::kTypeAbsolute);
  EXPECT_EQ(list("cmbContinue")->currentData().toInt(), 1);
  EXPECT_EQ(list("cmbNext")->currentData().toInt(), 5);
  EXPECT_TRUE(list("cmbNext")->isEnabled());
  EXPECT_EQ(list("cmbSeitei", 0)->currentData().toInt(), 2);
  EXPECT_EQ(box("txtData", 0)->text(), QStringLiteral("1200"));
  EXPECT_EQ(word("txtP1"), 1200u);
  EXPECT_EQ((word("txtReg") >> 8) & 0x3F, 5u);
  EXPECT_FALSE(dialog->busy());
  EXPECT_EQ(list("cmbCode")->toolTip(), list("cmbCode")->currentText());
  ASSERT_NO_FATAL_FAILURE(shootDialog("tables_edit_positioning.png"));
}

// The editor is centred on its owner and kept wholly on the owner's screen:
// over a small owner at the screen's left edge (where centring alone put it
// at x = -61) or in its bottom right corner, in English and in Japanese.
TEST_F(TableEditOffline, TheEditorOverAnOwnerAtTheScreensEdgeIsWhollyOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    const char* name;
    QRect owner;
    std::int32_t language;
    const char* picture;
  };
  const Row rows[] = {
      {"owner at the left edge", {0, 100, 300, 200}, services::kLanguageEnglish, "frmSetTableEdit.png"},
      {"owner at the left edge, Japanese", {0, 100, 300, 200}, services::kLanguageJapanese, "frmSetTableEdit_ja.png"},
      {"owner in the bottom right corner", {screen.right() - 200, screen.bottom() - 150, 200, 150},
       services::kLanguageEnglish, nullptr},
  };
  set.wListTableMax = 63;
  for (const Row& r : rows) {
    context.settings.wLanguage = r.language;
    QWidget owner;
    owner.setGeometry(r.owner);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    edit(7, positioning(), true, &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QRect frame = dialog->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << r.name << ": at " << frame.x() << "," << frame.y() << " " << frame.width()
                                        << "x" << frame.height();
    if (r.picture) {
      ASSERT_NO_FATAL_FAILURE(shootDialog(r.picture));
    }
    dialog.reset();
  }
}

TEST_F(TableEditOffline, ChangeHandlersKeepTheEntryInStepWithTheLists) {
  set.wListTableMax = 63;
  edit(7, positioning());
  // The line already selected: nothing stored, nothing refreshed.
  box("txtReg")->setText(QStringLiteral("X"));
  choose("cmbCode", -1, model::kTypeAbsolute);
  choose("cmbContinue", -1, 1);
  EXPECT_EQ(box("txtReg")->text(), QStringLiteral("X"));
  // Another line: the field, then the words.
  choose("cmbM", -1, 1);
  EXPECT_NE(dialog->entry().boMFunc, 0);
  EXPECT_NE(box("txtReg")->text(), QStringLiteral("X"));
  EXPECT_EQ(list("cmbM")->toolTip(), list("cmbM")->currentText());
  // Continue off: the next-table list loses its selection and is disabled;
  // the next table is still in register bits 8-13.
  choose("cmbContinue", -1, 0);
  EXPECT_EQ(dialog->entry().boContinue, 0);
  EXPECT_EQ(list("cmbNext")->currentIndex(), -1);
  EXPECT_FALSE(list("cmbNext")->isEnabled());
  EXPECT_EQ(dialog->entry().wNextTable, 5);
  EXPECT_EQ((word("txtReg") >> 8) & 0x3F, 5u);
  // On again: the list selects it, and another choice is stored.
  choose("cmbContinue", -1, 1);
  EXPECT_EQ(list("cmbNext")->currentData().toInt(), 5);
  choose("cmbNext", -1, 9);
  EXPECT_EQ(dialog->entry().wNextTable, 9);
  EXPECT_EQ((word("txtReg") >> 8) & 0x3F, 9u);
  // A change that reports no selected line changes nothing.
  list("cmbDir")->setCurrentIndex(-1);
  EXPECT_EQ(dialog->entry().wDir, 1);
  // A selector: the field (the value box is hidden offline).
  choose("cmbSeitei", 0, 6);
  EXPECT_EQ(dialog->entry().wSeitei, 6);
  EXPECT_FALSE(box("txtSeitei", 0)->isVisible());
  EXPECT_FALSE(dialog->controls().find("cmdSeitei", 0)->isVisible());
  // Indirect data: the reference kind's monitor line sets 300, the
  // parameter line 0, even where the old number fitted.
  choose("cmbDataType", -1, 1);
  ASSERT_TRUE(list("cmbNoType", 0)->isVisible());
  choose("cmbNo", 0, 12);
  EXPECT_EQ(dialog->entry().wRefNo, 12);
  choose("cmbNoType", 0, 1);
  EXPECT_NE(dialog->entry().boRefMon, 0);
  EXPECT_EQ(dialog->entry().wRefNo, 300);
  EXPECT_EQ(list("cmbNo", 0)->currentData().toInt(), 300);
  choose("cmbNo", 0, 305);
  choose("cmbNoType", 0, 0);
  EXPECT_EQ(dialog->entry().boRefMon, 0);
  EXPECT_EQ(dialog->entry().wRefNo, 0);
  // The type: frames follow.
  choose("cmbCode", -1, model::kTypeDwell);
  EXPECT_TRUE(box("txtData", 2)->isVisible());
  EXPECT_FALSE(list("cmbSeitei", 0)->isVisible());
}

TEST_F(TableEditOffline, ValueBoxesTakeTheLeadingNumberOnEnterAndRefuseWhatTheFieldCannotCarry) {
  set.wListTableMax = 63;
  edit(3, positioning());
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {{"&H10", 16}, {"&O10", 8}, {"2.5", 2}, {"3.5", 4}, {"-7x", -7}, {"abc", 0}, {"&HFFFFFFFF", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    type(0, QString::fromLatin1(c.text));
    EXPECT_EQ(dialog->entry().wData, c.value);
    EXPECT_EQ(box("txtData", 0)->text(), QString::number(c.value));
    EXPECT_EQ(word("txtP1"), static_cast<std::uint32_t>(c.value)) << "the preview at once";
    EXPECT_EQ(dialog->focusWidget(), box("txtData", 0)) << "Enter leaves the focus in the box";
  }
  // Beyond 32 bits: the field keeps its value, the box its text.
  type(0, QStringLiteral("99999999999"));
  EXPECT_EQ(dialog->entry().wData, -1);
  EXPECT_EQ(box("txtData", 0)->text(), QStringLiteral("99999999999"));
  // Lost focus runs the same step.
  box("txtData", 0)->setText(QStringLiteral("77"));
  dialog->dataLostFocus(0);
  EXPECT_EQ(dialog->entry().wData, 77);
  EXPECT_EQ(word("txtP1"), 77u);
  // An emptied box counts as 0: the preview follows it, the box stays empty
  // (OK names it), on Enter and on lost focus alike.
  for (const bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "Enter" : "lost focus");
    box("txtData", 0)->setText(QStringLiteral("77"));
    dialog->dataLostFocus(0);
    ASSERT_EQ(word("txtP1"), 77u);
    if (enter) {
      type(0, QString());
    } else {
      box("txtData", 0)->clear();
      dialog->dataLostFocus(0);
    }
    EXPECT_EQ(box("txtData", 0)->text(), QString()) << "the box stays empty";
    EXPECT_EQ(word("txtP1"), 0u) << "the preview follows the box";
  }
  ASSERT_NO_FATAL_FAILURE(shootDialog("tables_edit_emptied_box.png"));
}

TEST_F(TableEditOffline, OkRefusesWhatTheEntryCannotHoldThenHandsTheWordsBack) {
  set.wListTableMax = 63;
  edit(4, dwellEntry(100));
  type(2, QStringLiteral("70000"));
  EXPECT_EQ(dialog->entry().wData16, 100) << "the field keeps its value";
  EXPECT_EQ(box("txtData", 2)->text(), QStringLiteral("70000"));
  ok();
  // The field by its label, and its range; not "incomplete".
  EXPECT_EQ(messages->asked.back().message, "Dwell time must be from 0 to 65535.");
  EXPECT_FALSE(messages->saw(kMsgEntryIncomplete));
  EXPECT_EQ(messages->asked.back().title, services::csGetLangText(services::kTextProgramTitle)) << "the default title";
  EXPECT_EQ(dialog->focusWidget(), box("txtData", 2));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(set.boRedraw);
  EXPECT_FALSE(dialog->busy());
  // An empty box is missing.
  type(2, QString());
  box("txtData", 2)->clear();
  ok();
  EXPECT_EQ(messages->asked.size(), 2u);
  EXPECT_TRUE(messages->saw(kMsgEntryIncomplete));
  // Corrected: OK hands the words back.
  type(2, QStringLiteral("40000"));
  EXPECT_EQ(static_cast<std::uint16_t>(dialog->entry().wData16), 40000);
  ok();
  EXPECT_EQ(messages->asked.size(), 2u);
  EXPECT_TRUE(set.boRedraw);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(set.hReg, model::kTypeDwell);
  EXPECT_EQ(set.hParam0, static_cast<std::int16_t>(40000)) << "held signed";
  EXPECT_EQ(set.wParam1, 0);

  // Type 24, set type 4: the comparison value has 24 bits.
  edit(6, calculation(4, 500));
  ASSERT_TRUE(box("txtData", 1)->isVisible());
  type(1, QStringLiteral("9000000"));
  EXPECT_EQ(dialog->entry().wCmpValue, 500);
  ok();
  EXPECT_EQ(messages->asked.size(), 3u);
  EXPECT_EQ(messages->asked.back().message, "Value must be from -8388608 to 8388607.");
  EXPECT_EQ(dialog->focusWidget(), box("txtData", 1));
  EXPECT_FALSE(set.boRedraw);
  type(1, QStringLiteral("-8388608"));
  EXPECT_EQ(dialog->entry().wCmpValue, -8388608);
  ASSERT_NO_FATAL_FAILURE(shootDialog("tables_edit_calculation.png"));
  ok();
  EXPECT_TRUE(set.boRedraw);
  DecodedTableEntry back;
  context.driveModel().tables.vDecodeTableEntry(back, set.hReg, set.hParam0, set.wParam1);
  EXPECT_EQ(back.wCmpValue, -8388608);
  EXPECT_EQ(back.wCmpRefNo, 300);
}

TEST_F(TableEditOffline, OkRefusesTypeAndNextTableTheRegisterCannotHold) {
  // Type names up to 32, as a type-name file may give them; 65 tables known.
  model::TableModel& names = context.driveModel().tables;
  names.udTableTypeNames[32].boPresent = 1;
  names.udTableTypeNames[32].wType = 32;
  names.udTableTypeNames[32].csNames.fill("Type 32");
  names.wTableTypeMax = 32;
  set.wListTableMax = 64;
  edit(2, positioning());
  choose("cmbCode", -1, 32);
  ok();
  EXPECT_EQ(messages->asked.back().message, "Operation code must be from 0 to 31.");
  EXPECT_EQ(dialog->focusWidget(), list("cmbCode"));
  EXPECT_FALSE(set.boRedraw);
  choose("cmbCode", -1, model::kTypeAbsolute);
  choose("cmbNext", -1, 64);
  ok();
  EXPECT_EQ(messages->asked.size(), 2u);
  EXPECT_EQ(messages->asked.back().message, "Next must be from 0 to 63.");
  EXPECT_EQ(dialog->focusWidget(), list("cmbNext"));
  EXPECT_FALSE(set.boRedraw);
  choose("cmbNext", -1, 63);
  ok();
  EXPECT_TRUE(set.boRedraw);
  EXPECT_EQ((static_cast<std::uint16_t>(set.hReg) >> 8) & 0x3F, 63);
}

// A number that the field cannot hold is told by the field's name and range,
// in every value box of the editor; an empty box is "not complete". The
// user types the number and presses OK.
TEST_F(TableEditOffline, OkTellsAFieldOutOfRangeByItsNameAndRange) {
  set.wListTableMax = 63;
  DecodedTableEntry distance = positioning();
  distance.wType = model::kTypeIncremental;
  const DecodedTableEntry dwell = dwellEntry(0);
  const DecodedTableEntry calc = calculation(4, 0);
  const DecodedTableEntry output = outputCommand(0);
  struct Case {
    const char* name;
    DecodedTableEntry entry;
    int box;
    const char* typed;
    std::string message;  // "" when OK takes the entry
  };
  const std::string incomplete = services::csGetMsgText(kMsgEntryIncomplete);
  const Case cases[] = {
      {"DistanceOf3000000000", distance, 0, "3000000000", "Distance must be from -2147483648 to 2147483647."},
      {"DistanceBelow32Bits", distance, 0, "-2147483649", "Distance must be from -2147483648 to 2147483647."},
      {"DistanceEmpty", distance, 0, "", incomplete},
      {"DistanceAtItsEnd", distance, 0, "2147483647", ""},
      {"DwellOf65536", dwell, 2, "65536", "Dwell time must be from 0 to 65535."},
      {"DwellNegative", dwell, 2, "-1", "Dwell time must be from 0 to 65535."},
      {"ComparisonValueOf8388608", calc, 1, "8388608", "Value must be from -8388608 to 8388607."},
      {"OutputDataOf3000000000", output, 0, "3000000000", "Output data must be from -2147483648 to 2147483647."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->asked.clear();
    edit(3, c.entry);
    QLineEdit* data = box("txtData", c.box);
    ASSERT_TRUE(data->isVisible());
    data->setFocus();
    data->selectAll();
    QTest::keyClick(data, Qt::Key_Delete);
    QTest::keyClicks(data, QString::fromLatin1(c.typed));
    QTest::mouseClick(dialog->controls().get<QPushButton>("cmdOK"), Qt::LeftButton);
    if (c.message.empty()) {
      EXPECT_TRUE(messages->asked.empty());
      EXPECT_TRUE(set.boRedraw);
      continue;
    }
    ASSERT_EQ(messages->asked.size(), 1u);
    EXPECT_EQ(messages->asked[0].message, c.message);
    EXPECT_EQ(dialog->focusWidget(), data) << "the field keeps the focus";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(set.boRedraw);
  }
  // The message as the program's box shows it, in English and in Japanese.
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    const std::string text = outOfRangeText(services::csGetMsgTextIn(language, kMsgEntryOutOfRange),
                                            services::csGetLangTextIn(language, 4127), fieldRange(EntryField::Data));
    windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), services::kMbOk, services::uiText(text), nullptr);
    EXPECT_TRUE(box.messageText().fits()) << text;
    tev::testing::saveScreenshot(box, language == services::kLanguageEnglish ? "tables_edit_out_of_range.png"
                                                                              : "tables_edit_out_of_range_ja.png");
  }
}

// A value box the user empties stays empty when the focus leaves it (by Tab
// or by a click elsewhere), on Enter, and when another field shows the
// fields again; OK then names it as a missing field (message 12) and keeps
// the focus on it, and takes the number typed afterwards. In every value
// box, with the keyboard and the mouse.
TEST_F(TableEditOffline, AnEmptiedValueBoxStaysEmptyAndOkNamesIt) {
  set.wListTableMax = 63;
  struct Choice {
    const char* list;
    int index;
    std::int32_t value;
  };
  struct Case {
    const char* name;
    DecodedTableEntry entry;
    int box;
    std::vector<Choice> refreshes;  // choices that show the fields again
    std::function<std::int32_t(const DecodedTableEntry&)> field;
  };
  const Case cases[] = {
      {"PositionOfAnAbsoluteEntry", positioning(), 0, {{"cmbCode", -1, model::kTypeIncremental}},
       [](const DecodedTableEntry& e) { return e.wData; }},
      {"ValueOfACalculation", calculation(0, 700), 0, {{"cmbParamNo", -1, 13}, {"cmbOpeCode", -1, 1}},
       [](const DecodedTableEntry& e) { return e.wData; }},
      {"OutputDataOfACommand", outputCommand(900), 0, {}, [](const DecodedTableEntry& e) { return e.wData; }},
      {"ComparisonValueOfACalculation", calculation(4, 500), 1, {{"cmbOpeCode", -1, 1}, {"cmbNo", 1, 301}},
       [](const DecodedTableEntry& e) { return e.wCmpValue; }},
      {"DwellTime", dwellEntry(100), 2, {{"cmbM", -1, 1}}, [](const DecodedTableEntry& e) { return e.wData16; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->asked.clear();
    edit(3, c.entry);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QLineEdit* data = box("txtData", c.box);
    ASSERT_TRUE(data->isVisible());
    const std::int32_t before = c.field(dialog->entry());
    // Emptied with the keyboard, left by Tab.
    QTest::mouseClick(data, Qt::LeftButton);
    ASSERT_EQ(dialog->focusWidget(), data);
    QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(data, Qt::Key_Delete);
    QTest::keyClick(data, Qt::Key_Tab);
    EXPECT_NE(dialog->focusWidget(), data) << "Tab left the box";
    EXPECT_EQ(data->text(), QString()) << "left by Tab";
    EXPECT_EQ(c.field(dialog->entry()), before) << "no 0 stored";
    QTest::mouseClick(data, Qt::LeftButton);
    QTest::keyClick(data, Qt::Key_Return);
    EXPECT_EQ(data->text(), QString()) << "after Enter";
    for (const Choice& r : c.refreshes) {
      QTest::mouseClick(data, Qt::LeftButton);
      choose(r.list, r.index, r.value);
      EXPECT_EQ(data->text(), QString()) << "after a choice in " << r.list;
    }
    // OK names the empty box and leaves it to the user.
    QTest::mouseClick(data, Qt::LeftButton);
    QTest::mouseClick(dialog->controls().get<QPushButton>("cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages->asked.size(), 1u);
    EXPECT_TRUE(messages->saw(kMsgEntryIncomplete));
    EXPECT_EQ(dialog->focusWidget(), data) << "the empty box has the focus";
    EXPECT_EQ(data->text(), QString());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(set.boRedraw) << "nothing handed back";
    // A number typed in: OK takes it.
    QTest::keyClicks(data, QStringLiteral("42"));
    QTest::mouseClick(dialog->controls().get<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(messages->asked.size(), 1u);
    ASSERT_TRUE(set.boRedraw);
    EXPECT_EQ(c.field(dialog->entry()), 42);
  }
}

// Edit and OK without a change hand back the words as they came, the bits
// no field shows too, in every layout: the user presses OK.
TEST_F(TableEditOffline, OkWithoutAnEditKeepsEveryBit) {
  set.wListTableMax = 63;
  for (const HiddenBitsRow& row : kHiddenBitsRows) {
    if (!row.editorCompletes) continue;
    SCOPED_TRACE(row.name);
    messages->asked.clear();
    context.driveModel().tables.boTableFormat = row.layoutS ? 1 : 0;
    editWords(8, row.words);
    const EntryWordTexts shown{box("txtReg")->text().toStdString(), box("txtP0")->text().toStdString(),
                               box("txtP1")->text().toStdString()};
    EXPECT_EQ(shown, entryWordTexts(row.words)) << "the preview shows the words as they came";
    QTest::mouseClick(dialog->controls().get<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(messages->asked.empty());
    ASSERT_TRUE(set.boRedraw);
    EXPECT_EQ((model::OperationTableEntry{set.hReg, set.hParam0, set.wParam1}), row.words);
  }
}

// The editor decodes the entry's words under the table format it shows: a
// homing entry decoded while ABS was chosen (New decodes the template so)
// opens under INC with its homing fields, and OK keeps its words.
TEST_F(TableEditOffline, TheEntryIsDecodedUnderTheFormatShown) {
  set.wListTableMax = 63;
  const model::OperationTableEntry homing = hiddenBitsWords(0xC103, 0x0123, 0);
  model::TableModel& codec = context.driveModel().tables;
  codec.boTableFormat = 1;
  auto& viewer = context.viewerTables();
  viewer.udViewTableEntries[0] = homing;
  viewer.udViewDecodedTable[0] = {};
  codec.vDecodeTableEntry(viewer.udViewDecodedTable[0], homing.hReg, homing.hParam0, homing.wParam1);
  codec.boTableFormat = 0;
  set.hTableNo = 0;
  set.boEdit = true;
  dialog = std::make_unique<SetTableEditDialog>(context, set, nullptr);
  dialog->show();
  EXPECT_TRUE(list("cmbOrgDir")->isVisible());
  EXPECT_EQ(list("cmbOrgDir")->currentData().toInt(), 1);
  EXPECT_EQ(list("cmbOrgSig1")->currentData().toInt(), 1);
  EXPECT_EQ(list("cmbSeitei", 5)->currentData().toInt(), 4);
  QTest::mouseClick(dialog->controls().get<QPushButton>("cmdOK"), Qt::LeftButton);
  ASSERT_TRUE(set.boRedraw);
  EXPECT_EQ((model::OperationTableEntry{set.hReg, set.hParam0, set.wParam1}), homing);
}

TEST_F(TableEditOffline, ProtectedEntriesKeepTheirRegisterChoicesDisabled) {
  set.wListTableMax = 64;
  DecodedTableEntry branch;
  branch.wType = model::kTypeCondJump;
  branch.boContinue = 1;
  branch.wNextTable = 3;
  branch.wTableNo = 7;
  branch.wCondCode = 2;
  branch.wRef1No = 12;
  branch.wRef2No = 305;
  branch.boRef2Mon = 1;
  edit(62, branch, false);
  for (const char* name : {"cmbCode", "cmbM", "cmbMPara", "cmbPosi", "cmbContinue", "cmbNext"}) {
    EXPECT_FALSE(list(name)->isEnabled()) << name;
  }
  EXPECT_EQ(list("cmbNext")->currentData().toInt(), 3);
  EXPECT_TRUE(list("cmbTableNo")->isEnabled());
  ASSERT_NO_FATAL_FAILURE(shootDialog("tables_edit_branch.png"));
  choose("cmbTableNo", -1, 9);
  choose("cmbCondCode", -1, 4);
  ok();
  EXPECT_TRUE(set.boRedraw);
  DecodedTableEntry back;
  context.driveModel().tables.vDecodeTableEntry(back, set.hReg, set.hParam0, set.wParam1);
  EXPECT_EQ(back.wTableNo, 9);
  EXPECT_EQ(back.wCondCode, 4);
  EXPECT_EQ(back.wNextTable, 3);
  EXPECT_EQ(back.wRef2No, 305);
}

TEST_F(TableEditOffline, CloseHandsNothingBack) {
  set.wListTableMax = 63;
  edit(1, positioning());
  set.hReg = 11;
  choose("cmbM", -1, 1);
  dialog->controls().get<QPushButton>("cmdClose")->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(set.boRedraw);
  EXPECT_EQ(set.hReg, 11);
}

TEST_F(TableEditOffline, EditFromTheListWindowAppliesTheChangeToAllCopies) {
  open();
  window->button("cmdNew")->click();
  ASSERT_EQ(rows(), 64);
  ASSERT_TRUE(window->button("cmdEdit")->isEnabled());
  grid()->setRow(6);  // table 5
  ASSERT_EQ(window->currentTableNo(), 5);
  const DecodedTableEntry before = context.viewerTables().udViewDecodedTable[5];
  const std::int32_t newType = before.wType == model::kTypeIncremental ? model::kTypeAbsolute : model::kTypeIncremental;
  whenEditorOpens([&](SetTableEditDialog& e) {
    EXPECT_EQ(e.box("txtNo")->text(), QStringLiteral("5"));
    QComboBox* code = e.list("cmbCode");
    code->setCurrentIndex(code->findData(newType));
    QComboBox* speed = e.list("cmbSpeedSel");
    speed->setCurrentIndex(speed->findData(7));
    e.controls().get<QPushButton>("cmdOK")->click();
  });
  window->button("cmdEdit")->click();
  EXPECT_FALSE(set.boRedraw) << "cleared by the apply step";
  EXPECT_EQ(context.viewerTables().udViewDecodedTable[5].wType, newType);
  EXPECT_EQ(context.viewerTables().udViewDecodedTable[5].wSpeedSel, 7);
  EXPECT_EQ(context.driveModel().tables.udDecodedTable[5].wSpeedSel, 7);
  EXPECT_EQ(set.udListDecodedTable[5].wSpeedSel, 7);
  EXPECT_EQ(cell(5, 1).toStdString(), context.driveModel().tables.csGetTableTypeName(newType, context.settings.wLanguage));
  EXPECT_EQ(grid()->Row(), 6);

  // Double-click on table 61: register choices disabled; Close changes nothing.
  grid()->setRow(62);
  const model::OperationTableEntry words = context.viewerTables().udViewTableEntries[61];
  bool disabled = false;
  whenEditorOpens([&](SetTableEditDialog& e) {
    disabled = !e.list("cmbCode")->isEnabled();
    e.controls().get<QPushButton>("cmdClose")->click();
  });
  const QModelIndex cellIndex = grid()->model()->index(61, 1);
  emit grid()->doubleClicked(cellIndex);
  EXPECT_TRUE(disabled);
  EXPECT_FALSE(set.boEdit);
  EXPECT_EQ(set.hTableNo, 61);
  EXPECT_EQ(context.viewerTables().udViewTableEntries[61], words);
  EXPECT_TRUE(messages->asked.empty());
}

}  // namespace
}  // namespace tev::tables::testing
