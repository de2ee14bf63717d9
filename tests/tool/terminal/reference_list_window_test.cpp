// The reference lists on the offscreen platform over a stand-in link
// control, with a small model of their own; screenshots under the build
// folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/support/tool_tips.h"
#include "tests/tool/shell/fake_amp.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/services/eval/script_eval.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/terminal_install.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/experiment_window.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_list.h"

namespace tev::terminal {
namespace {

using shell::testing::FakeAmp;
namespace amp = shell::amp;

class ReferenceListTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is built, so it is made once, ahead of
  // the tests.
  static void SetUpTestSuite() { shell::testing::ensureApplication("terminal_reference_tests"); }
  void SetUp() override {
    shell::testing::startWithEnglishTexts(context, TEV_SAMPLE_DATA_DIR, messages);
    // A wait that returns at once keeps the tests from spending real time. It is set for the whole
    // process, so TearDown takes it out again.
    shell::setPumpingWait([](std::chrono::milliseconds) {});
    auto& m = context.driveModel();
    // Each parameter serves a case: 5 has decimal limits, 6 is hidden, 7 has limits for
    // hexadecimal display and 12 shows no range. Without the non-public bit the rows are therefore
    // 5, 7 and 12.
    addParam(m.params.udParams, m.params.wParamCount, {0, 5, "ABC", "XY", 100, 300, 0, 1, "rpm", "five", ""});
    addParam(m.params.udParams, m.params.wParamCount, {1, 6, "Hidden", "", 0, 1, 0, 1, "", "secret", ""});
    addParam(m.params.udParams, m.params.wParamCount, {0, 7, "Seven", "", -1, 10, 0, 1, "", "seven", ""});
    addParam(m.params.udParams, m.params.wParamCount, {0, 12, "Twelve", "", 0, 0, 0, 0, "mm", "twelve", ""});
    // The limits are shown in the format of the parameter's value entry. Format 0 shows 100 as "
    // 100"; format 5 shows four hexadecimal digits, so -1 becomes "HFFFF" and 10 becomes "H000A".
    m.values.valueFor(5)->wDataExp = 0;
    m.values.valueFor(7)->wDataExp = 5;
    addParam(m.monitors.udMonitors, m.monitors.wMonitorCount, {0, 300, "Speed", "SPD", 0, 0, 0, 0, "rpm", "speed", ""});
    addParam(m.monitors.udMonitors, m.monitors.wMonitorCount, {1, 301, "Secret", "", 0, 0, 0, 0, "", "", ""});
    auto& ext = m.monitors.udExtMonitors[0];
    ext = {};
    ext.wNo = 1300;
    ext.csName = "Load";
    // Two units, because the drive kind picks one: "%" for kind 0, "kW" for kind 1.
    ext.csUnit = "%";
    ext.csUnit2 = "kW";
    ext.csMemo = "load memo";
    m.monitors.wExtMonitorCount = 1;
    m.commands.udCommands[0] = {0, "SV", "Servo", "servo memo"};
    // Ten letters, two more than the command column of a row holds.
    m.commands.udCommands[1] = {1, "ABCDEFGHIJ", "Long", "long memo"};
    m.commands.wCommandCount = 2;
  }
  void TearDown() override {
    for (const char* name : {"frmTermParam", "frmTermMon", "frmTermCom", "frmTermParamEx"}) {
      if (QWidget* w = ui::WindowList::instance().find(name)) w->close();
      ui::unregisterWindow(name);
    }
    // Pending deletions are delivered now, since no event loop runs between tests. A window
    // deleted later would outlive the context it was built on.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::setPumpingWait({});
    context.attachAmp(nullptr);
    shell::testing::stopOfflineProgram();
  }
  // `count` is the model's own counter, so the entry is counted as soon as it is stored. A test
  // that adds entries does so before it builds the window, which fills its rows at load.
  static void addParam(model::DefArray& list, std::int32_t& count, model::ParamDef def) {
    list[static_cast<std::size_t>(count++)] = std::move(def);
  }
  void attachDrive() {
    amp = std::make_shared<FakeAmp>();
    context.attachAmp(amp);
    // Set by hand, as no connection is made that would set it.
    context.connection.boPortOpen = true;
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
    // The same answer is given whatever number is asked, the status word at load included.
    // Arguments 4 and 5 are outputs: format 5 and 4660, which is 1234 in hexadecimal, give
    // "Speed(HEX4)=1234".
    amp->answers(amp::kGetParam, amp::RET_OK, "Speed", [](std::span<automation::Variant> args) {
      FakeAmp::out(args, 4, automation::Variant(std::int32_t{5}));
      FakeAmp::out(args, 5, automation::Variant(std::int32_t{4660}));
    });
  }
  static QStringList rows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // The first row that begins with the prefix wins. Numbers are right-aligned to three places, so
  // the prefix must carry the blanks: "  5", " 12", "300".
  static void select(QListWidget* list, const QString& prefix) {
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text().startsWith(prefix)) {
        list->setCurrentRow(i);
        return;
      }
    }
    ADD_FAILURE() << "no row " << prefix.toStdString();
  }
  // Compares the whole text of the number column, which is padded differently from the list's
  // rows: " 5" here, "  5" there. Without a match it records a failure and returns null, so a
  // caller that goes on must check.
  static QTreeWidgetItem* item(const ui::ReportView* view, const QString& text) {
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      if (view->topLevelItem(i)->text(0) == text) return view->topLevelItem(i);
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
  }
  static QString text(const ui::ToolWindow& w, const char* box) { return w.controls().get<QLineEdit>(box)->text(); }

  shell::ProgramContext context;
  std::shared_ptr<shell::testing::AnsweringMessages> messages = std::make_shared<shell::testing::AnsweringMessages>();
  // Null until attachDrive has run; tests that work without a drive leave it so.
  std::shared_ptr<FakeAmp> amp;
};

TEST_F(ReferenceListTest, TheParameterListShowsRangesUnitAndMemoAndRemembersTheChoice) {
  context.settings.wLastParamNo = 7;
  ReferenceListWindow w(context, ReferenceKind::Parameters);
  EXPECT_EQ(w.windowTitle(), "Parameter List");
  EXPECT_EQ(rows(w.list()).size(), 3) << "the hidden parameter is left out";
  // The name column is 20 characters wide: "ABC" and 17 blanks fill it, then four blanks lead to
  // the second name.
  EXPECT_EQ(w.list()->item(0)->text(), QString::fromStdString("  5    ABC" + std::string(17, ' ') + "    XY"));
  EXPECT_EQ(w.list()->currentItem()->text().left(3), "  7") << "the last choice is preselected";
  EXPECT_EQ(text(w, "txtMin"), "HFFFF");
  EXPECT_EQ(text(w, "txtMax"), "H000A");
  EXPECT_EQ(w.memoText(), "seven");
  select(w.list(), "  5");
  // A decimal limit keeps a blank in the place of the minus sign.
  EXPECT_EQ(text(w, "txtMin"), " 100");
  EXPECT_EQ(text(w, "txtUnit"), "rpm");
  EXPECT_EQ(context.settings.wLastParamNo, 5);
  select(w.list(), " 12");
  EXPECT_EQ(text(w, "txtMin"), "---") << "no range";
  EXPECT_EQ(text(w, "txtMax"), "---");
  w.show();
  QApplication::processEvents();
  tev::testing::saveScreenshot(w, "terminal_parameter_list.png");
}

// A name that the row cuts at its 20 characters reads whole as the row's tool
// tip, in the parameter and in the monitor list; a row that shows its name
// whole has none; in the list view, which shows the whole name in a column
// of its own, a name cut by the column's edge is the cell's tool tip. A
// picture of the parameter list with the tip showing.
TEST_F(ReferenceListTest, ANameTheRowCutsIsTheRowsToolTip) {
  auto& m = context.driveModel();
  // Both added names have 24 characters, four more than a row shows.
  addParam(m.params.udParams, m.params.wParamCount, {0, 20, "Notch filter 1 frequency", "", 0, 0, 0, 0, "Hz", "", ""});
  addParam(m.monitors.udMonitors, m.monitors.wMonitorCount,
           {0, 302, "Torque command reference", "", 0, 0, 0, 0, "%", "", ""});
  struct Case {
    const char* name;
    ReferenceKind kind;
    const char* cutRow;  // how the row with the cut name begins
    QString tip;
  };
  const Case cases[] = {
      {"parameters", ReferenceKind::Parameters, " 20", QStringLiteral("Notch filter 1 frequency")},
      {"monitors", ReferenceKind::Monitors, "302", QStringLiteral("Torque command reference")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceListWindow w(context, c.kind);
    w.show();
    QApplication::processEvents();
    QListWidget* list = w.list();
    int cut = 0;
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* row = list->item(i);
      // A row outside the visible part has no place in the viewport to hover over, so it is
      // scrolled in first.
      list->scrollToItem(row);
      const QString tip = tev::testing::hoverToolTip(*list->viewport(), list->visualItemRect(row).center());
      const bool isCut = row->text().startsWith(QLatin1String(c.cutRow));
      // A row with a whole name must give an empty tip, which also shows that the tip of another
      // row does not linger.
      EXPECT_EQ(tip, isCut ? c.tip : QString()) << row->text().toStdString();
      cut += isCut;
    }
    // Guards the loop itself: if no row matched the prefix, the checks above would have compared
    // only empty tips.
    EXPECT_EQ(cut, 1);
    if (c.kind == ReferenceKind::Parameters) {
      for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(QLatin1String(c.cutRow))) {
          // Hovers over the cut row again, so that the picture shows its tip whichever row the
          // loop above ended on.
          list->scrollToItem(list->item(i));
          ASSERT_EQ(tev::testing::hoverToolTip(*list->viewport(), list->visualItemRect(list->item(i)).center()), c.tip);
        }
      }
      tev::testing::saveScreenshotWithToolTip(w, "terminal_parameter_list_tip.png");
    }
    // The tip belongs to the application, not to this window, so it is taken down before the next
    // window is hovered over.
    QToolTip::hideText();
  }
  // The list view shows the whole name in its own column: cut by the
  // column's edge it reads whole as the cell's tool tip, and a name that
  // fits gives none.
  ReferenceListWindow view(context, ReferenceKind::ParameterView);
  view.show();
  QApplication::processEvents();
  const auto nameTip = [&view](const QString& number) {
    QTreeWidgetItem* row = item(view.view(), number);
    if (!row) return QStringLiteral("no row");
    // An item's rectangle spans all the columns, so it is narrowed to the strip of column 1. The
    // height of 10000 is just large enough not to cut the row; only the left and right edges
    // matter.
    const QRect cell = view.view()->visualItemRect(row).intersected(
        QRect(view.view()->header()->sectionViewportPosition(1), 0, view.view()->columnWidth(1), 10000));
    return tev::testing::hoverToolTip(*view.view()->viewport(), cell.center());
  };
  EXPECT_EQ(nameTip(QStringLiteral(" 20")), QStringLiteral("Notch filter 1 frequency"));
  EXPECT_TRUE(nameTip(QStringLiteral(" 5")).isEmpty());
  QToolTip::hideText();
}

// A mouse click on a row's middle in the list's viewport, as a user chooses an entry.
void clickRow(QListWidget* list, const QString& prefix) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text().startsWith(prefix)) {
      // The position is in viewport coordinates and the viewport receives the mouse events.
      // Nothing is scrolled here, so the row must already be visible.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
      return;
    }
  }
  ADD_FAILURE() << "no row " << prefix.toStdString();
}

// Each list shows the entry a mouse click chooses, as it shows the one the
// arrow keys move to, and remembers it.
TEST_F(ReferenceListTest, AMouseClickOnARowShowsThatEntryInEveryList) {
  context.settings.wLastParamNo = 7;
  context.settings.wLastMonNo = 300;
  context.settings.wLastComNo = 1;
  ReferenceListWindow params(context, ReferenceKind::Parameters);
  params.show();
  QApplication::processEvents();
  // Checked before the click, so that the boxes are known to hold another entry's values and the
  // click has something to change.
  ASSERT_EQ(text(params, "txtMin"), "HFFFF") << "#7 preselected";
  clickRow(params.list(), "  5");
  EXPECT_EQ(text(params, "txtMin"), " 100");
  EXPECT_EQ(text(params, "txtMax"), " 300");
  EXPECT_EQ(text(params, "txtUnit"), "rpm");
  EXPECT_EQ(params.memoText(), "five");
  EXPECT_EQ(context.settings.wLastParamNo, 5);
  clickRow(params.list(), " 12");
  EXPECT_EQ(text(params, "txtMin"), "---");
  EXPECT_EQ(text(params, "txtUnit"), "mm");
  EXPECT_EQ(params.memoText(), "twelve");
  // One row up from 12 is 7, as the rows are 5, 7 and 12.
  QTest::keyClick(params.list(), Qt::Key_Up);
  EXPECT_EQ(params.memoText(), "seven") << "the arrow keys as before";
  EXPECT_EQ(context.settings.wLastParamNo, 7);

  ReferenceListWindow monitors(context, ReferenceKind::Monitors);
  monitors.show();
  QApplication::processEvents();
  ASSERT_EQ(text(monitors, "txtUnit"), "rpm") << "300 preselected";
  clickRow(monitors.list(), "1300");
  EXPECT_EQ(text(monitors, "txtUnit"), "%");
  EXPECT_EQ(monitors.memoText(), "load memo");
  EXPECT_EQ(context.settings.wLastMonNo, 300) << "an extended monitor is not remembered";
  // The prefix has to stand at the start of the row, so "300" does not find the row of 1300.
  clickRow(monitors.list(), "300");
  EXPECT_EQ(text(monitors, "txtUnit"), "rpm");
  EXPECT_EQ(monitors.memoText(), "speed");

  CommandListWindow commands(context);
  commands.show();
  QApplication::processEvents();
  ASSERT_EQ(commands.memoText(), "long memo");
  clickRow(commands.list(), "SV");
  EXPECT_EQ(commands.memoText(), "servo memo");
  // Command 0 is a real entry, so 0 is a remembered choice here and does not mean "none".
  EXPECT_EQ(context.settings.wLastComNo, 0);
}

TEST_F(ReferenceListTest, HiddenEntriesAreListedOnlyWithTheNonPublicBitAtLoad) {
  // No drive is attached, so the word the program holds decides. With bit 0x10 set there are four
  // parameters (5, 6, 7, 12) and three monitors (300, 301, 1300).
  context.registers.wStatusReg1 = 0x10;
  ReferenceListWindow params(context, ReferenceKind::Parameters);
  EXPECT_EQ(params.list()->count(), 4);
  ReferenceListWindow monitors(context, ReferenceKind::Monitors);
  EXPECT_EQ(monitors.list()->count(), 3);
  // The bit is applied while a window loads, so a new window is built to see the change.
  context.registers.wStatusReg1 = 0;
  ReferenceListWindow fewer(context, ReferenceKind::Monitors);
  EXPECT_EQ(rows(fewer.list()).size(), 2) << "the hidden monitor is gone, the extended one stays";
  // An extended row has its own layout: the name begins at the 33rd character, not at the 8th as
  // in a standard row.
  EXPECT_EQ(fewer.list()->item(1)->text(), QString::fromStdString("1300" + std::string(28, ' ') + "Load"));
}

TEST_F(ReferenceListTest, AnExtendedMonitorShowsItsUnitByDriveKindAndLeavesTheLastMonitorAlone) {
  context.settings.wLastMonNo = 300;
  ReferenceListWindow w(context, ReferenceKind::Monitors);
  EXPECT_EQ(w.windowTitle(), "Monitor List");
  EXPECT_EQ(text(w, "txtUnit"), "rpm");
  // Set before the selection, because the unit is picked when the entry is shown.
  context.drive.wDriveKindValue = 1;
  select(w.list(), "1300");
  EXPECT_EQ(text(w, "txtUnit"), "kW");
  EXPECT_EQ(w.memoText(), "load memo");
  EXPECT_EQ(context.settings.wLastMonNo, 300);
  context.drive.wDriveKindValue = 0;
  // The chosen entry stays the same, so no selection change would redraw the pane; showInfo fills
  // it again with the new kind.
  w.showInfo();
  EXPECT_EQ(text(w, "txtUnit"), "%");
  w.show();
  QApplication::processEvents();
  tev::testing::saveScreenshot(w, "terminal_monitor_list.png");
}

TEST_F(ReferenceListTest, EnterReadsOnlyWithoutModifiersAndAFailedReadShowsError) {
  attachDrive();
  context.settings.wLastMonNo = 300;
  ReferenceListWindow w(context, ReferenceKind::Monitors);
  EXPECT_EQ(amp->callsOf(amp::kGetParam).at(0).inputs.at(1), 320) << "status word 1 is read at load";
  // Drops the status read of the load from the log, so that the counts below start at zero.
  amp->clearCalls();
  w.show();
  for (const auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    QTest::keyClick(w.list(), Qt::Key_Return, modifier);
  }
  EXPECT_EQ(amp->count(amp::kGetParam), 0);
  EXPECT_TRUE(text(w, "txtResult").isEmpty());
  QTest::keyClick(w.list(), Qt::Key_Return);
  EXPECT_EQ(text(w, "txtResult"), "Speed(HEX4)=1234");
  // A busy channel reads nothing and shows no value.
  amp->returns(amp::kGetCommandStatus, amp::RET_NG);
  // The box still shows 1234 from the read before, so this also checks that a failed read replaces
  // the old value.
  w.showValue();
  EXPECT_EQ(text(w, "txtResult"), "=error");
  // The drive's error answer: its text, no value.
  amp->returns(amp::kGetCommandStatus, amp::RET_OK);
  // No outputs are given with this answer, only the text, so there is no value to show.
  amp->answers(amp::kGetParam, amp::RET_NG, "ERR 300");
  w.showValue();
  EXPECT_EQ(text(w, "txtResult"), "ERR 300=error");
}

TEST_F(ReferenceListTest, TheCommandListPreselectsTheLastCommandAndShowsItsMemo) {
  context.settings.wLastComNo = 1;
  {
    CommandListWindow w(context);
    EXPECT_EQ(w.windowTitle(), "Command List");
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // The command column is eight characters wide, then four blanks follow: "SV" is filled up with
    // six blanks, and the ten-letter name is cut to "ABCDEFGH".
    EXPECT_EQ(rows(w.list()), (QStringList{"SV          Servo", "ABCDEFGH    Long"}));
    EXPECT_EQ(w.list()->currentRow(), 1);
    EXPECT_EQ(w.memoText(), "long memo");
    w.list()->setCurrentRow(0);
    EXPECT_EQ(context.settings.wLastComNo, 0);
    w.show();
    QApplication::processEvents();
    tev::testing::saveScreenshot(w, "terminal_command_list.png");
  }
  // Only commands 0 and 1 exist, so 9 selects no row and leaves the memo empty.
  context.settings.wLastComNo = 9;
  CommandListWindow beyond(context);
  EXPECT_EQ(beyond.list()->currentRow(), -1);
  EXPECT_TRUE(beyond.memoText().isEmpty());
  // The count alone decides what is listed; the two entries are still in the array.
  context.driveModel().commands.wCommandCount = 0;
  CommandListWindow empty(context);
  EXPECT_EQ(empty.list()->count(), 0);
  EXPECT_TRUE(empty.memoText().isEmpty());
}

TEST_F(ReferenceListTest, TheListsGrowWithTheWindowAndNeverShrinkBelowTheirLoadSize) {
  ReferenceListWindow w(context, ReferenceKind::Parameters);
  w.show();
  QApplication::processEvents();
  // Taken after the window is shown and its events have run, so that the layout has settled.
  const QSize load = w.size();
  const int listHeight = w.list()->height();
  w.resize(load.width(), load.height() + 100);
  QApplication::processEvents();
  // The list takes 40 of the 100 pixels added to the window's height.
  EXPECT_EQ(w.list()->height(), listHeight + 40);
  w.resize(load.width() - 50, load.height() - 50);
  // The resize takes effect first; the events have to run before the size is compared with the
  // load size.
  QApplication::processEvents();
  EXPECT_EQ(w.size(), load) << "snapped back to the load size";
  auto* unit = w.controls().get<QLineEdit>("txtUnit");
  const int twoRowTop = unit->y();
  // At 15 twips to a pixel this is 514 pixels, or 7710 twips. One pixel less would be 7695 and
  // stay below the limit of 7700.
  w.resize(7710 / 15, load.height());
  QApplication::processEvents();
  EXPECT_LT(unit->y(), twoRowTop) << "one row above 7700 twips";
}

TEST_F(ReferenceListTest, OpeningAListAgainBringsTheOpenOneToTheFront) {
  installTerminalWindows(context);
  for (const char* name : {"frmTermParam", "frmTermMon", "frmTermCom", "frmTermParamEx"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ui::windowAvailable(name));
    QPointer<QWidget> first = ui::createWindow(name, nullptr);
    ASSERT_TRUE(first);
    first->show();
    QWidget* second = ui::createWindow(name, nullptr);
    // The second request returns the window already open, so its caller must not treat it as a new
    // one to own.
    EXPECT_EQ(second, first.data());
    int loaded = 0;
    // Counts visible windows only, so one that is closed but still waiting for its deletion is not
    // taken for a second.
    for (QWidget* w : QApplication::topLevelWidgets()) loaded += w->objectName() == name && w->isVisible() ? 1 : 0;
    EXPECT_EQ(loaded, 1);
  }
}

TEST_F(ReferenceListTest, TheListViewShowsNumberPromptAndSubjectAndFeedsTheParameterList) {
  // Number 12 is listed, so the empty selection checked below comes from the list view's own rule
  // and not from a missing entry.
  context.settings.wLastParamNo = 12;
  context.registers.wStatusReg1 = 0;
  {
    ReferenceListWindow w(context, ReferenceKind::ParameterView);
    EXPECT_EQ(w.windowTitle(), "Form1");
    // The list view has no list widget: list() is null for this kind and view() gives the widget
    // to use.
    EXPECT_EQ(w.list(), nullptr);
    ui::ReportView* view = w.view();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->columnCount(), 3);
    EXPECT_EQ(view->headerItem()->text(0), "No");
    EXPECT_EQ(view->headerItem()->text(1), "Prompt");
    EXPECT_EQ(view->headerItem()->text(2), "Subject");
    EXPECT_EQ(view->columnKey(1), "Prompt");
    ASSERT_EQ(view->topLevelItemCount(), 3) << "the hidden parameter is left out";
    // itemAt counts rows from 1, so 3 is the last of the rows 5, 7 and 12, whereas columnKey above
    // counts columns from 0.
    QTreeWidgetItem* twelve = view->itemAt(3);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->text(0), " 12");
    // The key is "NO" followed by the number as displayed, blank included, so a lookup must use
    // the same padding.
    EXPECT_EQ(ui::ReportView::itemKey(twelve), "NO 12");
    EXPECT_EQ(view->findKey("NO 12"), twelve);
    EXPECT_EQ(view->itemAt(1)->text(1), "ABC");
    EXPECT_EQ(view->itemAt(1)->text(2), "XY");
    EXPECT_EQ(view->selectedItem(), nullptr) << "nothing is preselected";
    EXPECT_TRUE(text(w, "txtUnit").isEmpty());
    w.show();
    QApplication::processEvents();
    // A click chooses the entry: the pane shows it and the choice is remembered.
    QTreeWidgetItem* seven = item(view, " 7");
    ASSERT_NE(seven, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(seven).center());
    EXPECT_EQ(view->selectedItem(), seven);
    EXPECT_EQ(text(w, "txtMin"), "HFFFF");
    EXPECT_EQ(text(w, "txtMax"), "H000A");
    EXPECT_EQ(w.memoText(), "seven");
    EXPECT_EQ(context.settings.wLastParamNo, 7);
    tev::testing::saveScreenshot(w, "terminal_parameter_list_view.png");
  }
  // Built on the same settings after the list view is gone, so the choice of 7 can only have come
  // through the remembered number.
  ReferenceListWindow list(context, ReferenceKind::Parameters);
  ASSERT_NE(list.list()->currentItem(), nullptr);
  EXPECT_EQ(list.list()->currentItem()->text().left(3), "  7") << "the list view's choice is preselected";

  context.registers.wStatusReg1 = 0x10;
  ReferenceListWindow all(context, ReferenceKind::ParameterView);
  EXPECT_EQ(all.view()->topLevelItemCount(), 4) << "hidden parameters with the non-public bit";
}

TEST_F(ReferenceListTest, TheListViewReadsOnDoubleClickAndPlainEnter) {
  attachDrive();
  ReferenceListWindow w(context, ReferenceKind::ParameterView);
  w.show();
  QApplication::processEvents();
  amp->clearCalls();
  ui::ReportView* view = w.view();
  // The view preselects nothing, so Enter has no entry to read here.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(amp->count(amp::kGetParam), 0) << "no item selected: nothing read";
  view->selectItem(item(view, " 5"));
  for (const auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    QTest::keyClick(view, Qt::Key_Return, modifier);
  }
  EXPECT_EQ(amp->count(amp::kGetParam), 0);
  EXPECT_TRUE(text(w, "txtResult").isEmpty());
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(amp->count(amp::kGetParam), 1);
  EXPECT_EQ(amp->callsOf(amp::kGetParam).at(0).inputs.at(1), 5) << "the number is read from the item text";
  EXPECT_EQ(text(w, "txtResult"), "Speed(HEX4)=1234");
  w.controls().get<QLineEdit>("txtResult")->clear();
  QTreeWidgetItem* twelve = item(view, " 12");
  // A double-click: press and release, then the second press.
  const QPoint at = view->visualItemRect(twelve).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  // One read by Enter and one by the double-click: the single click that begins the double-click
  // reads nothing.
  ASSERT_EQ(amp->count(amp::kGetParam), 2);
  EXPECT_EQ(amp->callsOf(amp::kGetParam).at(1).inputs.at(1), 12);
  EXPECT_EQ(text(w, "txtResult"), "Speed(HEX4)=1234");
  amp->answers(amp::kGetParam, amp::RET_NG, "ERR 12");
  // Reads the entry still selected, number 12, and the error text replaces the value shown before.
  w.showValue();
  EXPECT_EQ(text(w, "txtResult"), "ERR 12=error");
}

TEST_F(ReferenceListTest, WideningTheListViewWidensOnlyItsThirdColumn) {
  ReferenceListWindow w(context, ReferenceKind::ParameterView);
  w.show();
  QApplication::processEvents();
  ui::ReportView* view = w.view();
  const int subject = view->columnWidth(2);
  EXPECT_EQ(view->columnWidth(0), ui::twipsToPixels(500));
  EXPECT_EQ(view->columnWidth(1), ui::twipsToPixels(2000));
  // 6015 less 2800 leaves 3215 twips for the third column. The first two take 2500, so 300 of the
  // 6015 stay free.
  EXPECT_EQ(subject, ui::twipsToPixels(6015 - 2800));
  const QSize load = w.size();
  const int listWidth = view->width();
  w.resize(load.width() + ui::twipsToPixels(1000), load.height());
  QApplication::processEvents();
  EXPECT_EQ(view->width() - listWidth, ui::twipsToPixels(1000));
  EXPECT_EQ(view->columnWidth(0), ui::twipsToPixels(500));
  EXPECT_EQ(view->columnWidth(1), ui::twipsToPixels(2000));
  // 1000 twips are not a whole number of pixels (1000 / 15 is about 66.7), so rounding may shift
  // the width by one pixel.
  EXPECT_NEAR(view->columnWidth(2) - subject, ui::twipsToPixels(1000), 1);
  // The pane's one-row layout applies to the view as to the parameter list.
  auto* unit = w.controls().get<QLineEdit>("txtUnit");
  // Measured at the widened size, where the pane still has its two rows, so the next resize has to
  // move the box up.
  const int twoRowTop = unit->y();
  w.resize(7710 / 15, load.height());
  QApplication::processEvents();
  EXPECT_LT(unit->y(), twoRowTop);
}

TEST_F(ReferenceListTest, TheDeveloperWindowOpensTheListViewOnceThroughTheCatalog) {
  installTerminalWindows(context);
  windows::ExperimentWindow::setWindowOpener(ui::createWindow);  // as the program sets it
  windows::OfflineShellAccess access(context.settings, context.drive, context.driveModel());
  QPointer<windows::ExperimentWindow> developer = new windows::ExperimentWindow(access, nullptr);
  auto* command2 = developer->findChild<QPushButton*>("Command2");
  ASSERT_NE(command2, nullptr);
  command2->click();
  QPointer<QWidget> first = ui::WindowList::instance().find("frmTermParamEx");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_NE(qobject_cast<ReferenceListWindow*>(first.data()), nullptr);
  command2->click();
  // A third request, straight through the catalog, after the two button clicks; it has to give the
  // same window too.
  EXPECT_EQ(ui::createWindow("frmTermParamEx", nullptr), first.data());
  int loaded = 0;
  // Unlike the count in the test before, hidden windows count here as well, so a second one that
  // was built but never shown would be found.
  for (QWidget* w : QApplication::topLevelWidgets()) loaded += w->objectName() == "frmTermParamEx" ? 1 : 0;
  EXPECT_EQ(loaded, 1);
  // The opener is static and would otherwise stay set for later tests.
  windows::ExperimentWindow::setWindowOpener({});
  // The window has no parent to delete it, so it goes here, while the `access` it was built on
  // still exists. If it is already gone, the QPointer is null and the delete does nothing.
  delete developer.data();
}

}  // namespace
}  // namespace tev::terminal
