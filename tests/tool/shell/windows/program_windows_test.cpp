// The common windows in the program's main window: the buttons the windows
// make available, the offline viewer of the maintenance buttons, the
// drive-type chord and dialog, the options reload, the version and motor-less
// windows, and the connection-error window with the drive's alarms, over the
// shell's scripted link control.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <map>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/tool/shell/qt/qt_shell_fixture.h"
#include "tests/tool/shell/windows/window_probe.h"
#include "tool/maintenance/maintenance_install.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/about_window.h"
#include "tool/shell/windows/qt/motor_dialog.h"

namespace tev::shell::testing {
namespace {

using C = MainControl;
using windows::childOf;
using windows::whenModal;

// Esc, left Ctrl and Shift held as the test says.
class HeldKeys : public windows::KeySource {
 public:
  bool held = false;
  // The key asked for is ignored, so one flag holds or releases all keys of the chord together.
  windows::KeyState query(windows::Key) override { return {held, false}; }
};

// Fixture for the main window with the real common windows and the offline viewer installed. Tests
// call startWindow themselves, so that settings, environment and the scripted line can be prepared
// before it.
class ProgramWindowsTest : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    installProgramCommonWindows(context);
    maintenance::installMaintenanceWindows(context);  // the offline viewer
    // The fixture keeps its own share of the key source, so a test can change held after the
    // window has started.
    context.keySource = keys;
  }
  void TearDown() override {
    // The main window goes first, while the windows it can open are still registered.
    window.reset();
    // The names are unregistered one by one, so that they do not stay available to later tests. A
    // window that the installers in SetUp newly register needs its name here too.
    for (const char* name : {"frmAbout", "frmConfigMotor", "frmConfigOptions", "frmDrvType", "frmListing",
                             "frmViewText", "frmViewBackup", "frmViewParam", "frmViewTable", "frmViewIO"}) {
      ui::unregisterWindow(name);
    }
    // The text viewer has no parent widget, so destroying the main window does not take it along;
    // an open one would be counted by shownCount in a later test.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "frmViewText" || w->objectName() == "frmListing") w->close();
    }
    // An empty probe replaces the current one, so that key queries of a later test do not reach
    // this test's keys.
    setKeyChordProbe({});
    QtShellTest::TearDown();
  }
  // Counts visible windows only: one that is hidden, or closed but not yet deleted, does not
  // count.
  static int shownCount(const char* name) {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) count += (w->objectName() == name && w->isVisible()) ? 1 : 0;
    return count;
  }
  std::shared_ptr<HeldKeys> keys = std::make_shared<HeldKeys>();
};

TEST_F(ProgramWindowsTest, TheOptionDrvTypeModeAndVersionButtonsFollowTheRulesAgain) {
  MainWindow& w = startWindow();
  // In offline work boChActive is set although the port is closed, so this flag alone does not
  // mean that a drive is connected.
  ASSERT_TRUE(context.connection.boChActive) << "offline work at start";
  for (C c : {C::tbOption, C::tbDrvType, C::cmdMntVersion}) {
    EXPECT_TRUE(w.controlEnabled(c)) << mainControlName(c);
  }
  EXPECT_TRUE(w.toolAction("Option")->isEnabled());
  EXPECT_TRUE(w.toolAction("DrvType")->isEnabled());
  EXPECT_FALSE(w.controlEnabled(C::cmdMode)) << "no drive: the rules keep it off";
  connectDrive();
  ASSERT_TRUE(context.connection.boPortOpen);
  EXPECT_TRUE(w.controlEnabled(C::cmdMode));
  EXPECT_TRUE(w.controlEnabled(C::cmdMntVersion));
}

// The drive-type button chooses the drive of offline work. While a drive is
// connected it is off, also after a menu window's opening has locked and
// unlocked the main window, and a click on it opens nothing; after Stop and
// the port's close, offline work offers it again. The connected window as a
// picture, in English and in Japanese.
class DriveTypeButtonTest : public ProgramWindowsTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(DriveTypeButtonTest, IsOffWhileConnectedAndOnAgainInOfflineWork) {
  const bool japanese = GetParam() == services::kLanguageJapanese;
  context.settings.wLanguage = GetParam();
  registerTestWindow("frmTerm", ui::MenuGroup::Ope);
  MainWindow& w = startWindow();
  QAction* drvType = w.toolAction("DrvType");
  // The action and its tool button are checked separately, since the mouse click below goes to the
  // button.
  QWidget* button = w.toolBar()->widgetForAction(drvType);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(drvType->isEnabled()) << "offline work";
  connectDrive();
  ASSERT_TRUE(context.connection.boPortOpen && context.connection.boChActive);
  EXPECT_FALSE(drvType->isEnabled()) << "right after connecting";
  EXPECT_FALSE(button->isEnabled());
  w.pressButton(C::cmdOpeTerm);
  ASSERT_EQ(opened.size(), 1u);
  // Opening the terminal locks the main window until the new window is first activated. The unlock
  // sets the controls again, and that must not bring the drive-type button back.
  activate(opened[0]);
  ASSERT_FALSE(w.model().menuLocked()) << "the terminal's first activation unlocked the main window";
  EXPECT_FALSE(drvType->isEnabled()) << "after the unlock";
  EXPECT_FALSE(button->isEnabled());
  // A click opens nothing: a dialog it opened would be closed and counted.
  const QString title = w.windowTitle();
  int dialogs = 0;
  QTimer closer;
  // A modal dialog would hold mouseClick in its own event loop. The timer still fires there every
  // 5 ms and closes the dialog, so a wrong opening fails the count below and does not hang the
  // test.
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
      ++dialogs;
      modal->close();
    }
  });
  closer.start();
  QTest::mouseClick(button, Qt::LeftButton);
  closer.stop();
  EXPECT_EQ(dialogs, 0) << "the drive-type dialog opened while connected";
  EXPECT_EQ(w.windowTitle(), title);
  tev::testing::saveScreenshot(w, japanese ? "frmMain-connected-drvtype_ja.png" : "frmMain-connected-drvtype.png");
  opened[0]->close();
  // The command that connects also ends the connection. The button has now been off both with a
  // connection and with only the port open; it needs the port closed.
  w.model().cmdChOpeClick();
  ASSERT_FALSE(context.connection.boChActive);
  EXPECT_FALSE(drvType->isEnabled()) << "the port open without a connection";
  w.model().optPortOffClick();
  ASSERT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(drvType->isEnabled()) << "offline work offers it again";
  EXPECT_TRUE(button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Languages, DriveTypeButtonTest,
                         ::testing::Values(services::kLanguageEnglish, services::kLanguageJapanese),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and each must be unique within the suite.
                           return std::string(info.param == services::kLanguageJapanese ? "Japanese" : "English");
                         });

// The connection sequence's progress window names it: text 1113 in its title.
TEST_F(ProgramWindowsTest, TheSequencesProgressWindowShowsItsCaption) {
  MainWindow& w = startWindow();
  // The steps are taken one at a time, port choice, port open, connect, to stop while the sequence
  // is still busy; after connectDrive the connection is already complete.
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  w.model().cmdChOpeClick();
  ASSERT_TRUE(w.model().boBusy()) << "the sequence waits for the drive's lists";
  QWidget* progress = ui::WindowList::instance().find("frmMainStatus");
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->windowTitle().toStdString(), services::csGetLangText(1113));
  EXPECT_FALSE(progress->windowTitle().isEmpty());
  EXPECT_TRUE(progress->windowFlags().testFlag(Qt::WindowTitleHint)) << "a title bar shows the caption";
}

TEST_F(ProgramWindowsTest, OfflineTheMaintenanceButtonsOpenTheTextViewerWithoutSlotOrLock) {
  MainWindow& w = startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  for (C c : {C::cmdMntParam, C::cmdMntTable, C::cmdMntIO, C::cmdMntBackup}) {
    EXPECT_TRUE(w.controlEnabled(c)) << mainControlName(c);
  }
  // Offline the viewer takes no maintenance slot and locks nothing: wSlotMnt stays 0 and the
  // neighbouring button stays enabled.
  w.pressButton(C::cmdMntParam);
  EXPECT_EQ(shownCount("frmViewText"), 1);
  EXPECT_EQ(context.menuSlots.wSlotMnt, 0);
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdMntTable")->isEnabled()) << "no lock";
  QWidget* viewer = ui::WindowList::instance().find("frmViewText");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->parentWidget(), nullptr) << "without owner";
  // The other three buttons lead to the same viewer, so four presses leave one window.
  for (C c : {C::cmdMntTable, C::cmdMntIO, C::cmdMntBackup}) w.pressButton(c);
  EXPECT_EQ(shownCount("frmViewText"), 1) << "the open viewer gets the focus";
  EXPECT_EQ(context.menuSlots.wSlotMnt, 0);
}

TEST_F(ProgramWindowsTest, TheDriveTypeChordShowsTheListingButtonAndTheDialogChoosesTheVariant) {
  MainWindow& w = startWindow();
  ASSERT_TRUE(w.toolAction("DrvType")->isEnabled());
  EXPECT_FALSE(w.model().view().controls[C::cmdSetParam].enabled) << "no variant chosen yet";
  // The chord has to be held before the trigger, because the click on the button is what queries
  // the keys.
  keys->held = true;
  // The callback is set up before the trigger: the dialog is modal, so trigger returns only after
  // the callback has closed it.
  whenModal([](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), "frmDrvType");
    childOf<QRadioButton>(dialog, "optDrvType", 5)->click();
    childOf<QPushButton>(dialog, "cmdOk")->click();
  });
  w.toolAction("DrvType")->trigger();
  EXPECT_TRUE(w.controls().find("cmdTest2")->isVisible());
  // Row 5 sets the definition file, family 1 and interface 2 together; the definitions are loaded
  // by the time OK returns.
  EXPECT_EQ(context.drive.szParamDefName, "L6_PDP1_PRMDEF.DEF");
  EXPECT_EQ(context.drive.wDriveFamily, 1);
  EXPECT_EQ(context.drive.wDriveInterface, 2);
  EXPECT_GT(context.driveModel().params.wPrmDefCount, 50) << "the variant's definitions are loaded";
  EXPECT_TRUE(w.model().view().controls[C::cmdSetParam].enabled) << "a variant is chosen: the setting rule allows it";
  EXPECT_FALSE(w.controlVisible(C::cmdSetIO)) << "PROFIBUS-DP has no I/O assignment";

  // Without the chord the listing button stays; CANCEL changes nothing.
  keys->held = false;
  whenModal([](QWidget* dialog) {
    EXPECT_TRUE(childOf<QRadioButton>(dialog, "optDrvType", 5)->isChecked()) << "the chosen row again";
    childOf<QPushButton>(dialog, "cmdCancel")->click();
  });
  w.toolAction("DrvType")->trigger();
  EXPECT_TRUE(w.controls().find("cmdTest2")->isVisible());
  EXPECT_EQ(context.drive.szParamDefName, "L6_PDP1_PRMDEF.DEF");

  // The listing button opens the listing window.
  w.controls().get<QPushButton>("cmdTest2")->click();
  EXPECT_EQ(shownCount("frmListing"), 1);
}

TEST_F(ProgramWindowsTest, TheOptionsDialogReloadsTheMainWindowInTheChosenLanguage) {
  // The language buttons can be used only in a Japanese, Chinese or Taiwanese locale, and a click
  // on a disabled button does nothing. The variable is set before the window starts and lasts
  // until the test ends.
  tev::testing::ScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
  MainWindow& w = startWindow();
  EXPECT_EQ(w.controls().get<QRadioButton>("optPortOn")->text(), "Open");
  whenModal([](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), "frmConfigOptions");
    childOf<QRadioButton>(dialog, "optLang", 0)->click();
    childOf<QPushButton>(dialog, "cmdOK")->click();
  });
  w.toolAction("Option")->trigger();
  EXPECT_EQ(context.settings.wLanguage, 0);
  // The flag asks for one reload; if it stayed set, the main window would still count the options
  // as changed.
  EXPECT_FALSE(w.model().boOptChanged()) << "cleared after the reload";
  EXPECT_EQ(w.controls().get<QRadioButton>("optPortOn")->text(), QString::fromUtf8("開く"));
}

TEST_F(ProgramWindowsTest, TheVersionButtonShowsTheVersionWindowModal) {
  MainWindow& w = startWindow();
  QString driveText;
  whenModal([&](QWidget* dialog) {
    auto* about = qobject_cast<windows::AboutWindow*>(dialog);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->parentWidget(), &w);
    // The text is copied out while the dialog is open, since the window may be gone once the click
    // below returns.
    driveText = about->driveText();
    QTest::keyClick(about, Qt::Key_Escape);
  });
  w.controls().get<QPushButton>("cmdMntVersion")->click();
  EXPECT_EQ(driveText, QString::fromStdString(services::csGetMsgText(1)));
}

TEST_F(ProgramWindowsTest, TheModeButtonShowsTheMotorlessDialogThenRereadsTheMotorState) {
  MainWindow& w = startWindow();
  connectDrive();
  // Set only after connecting, so the main window still holds the old state, a motor, when the
  // dialog opens. Clearing the calls leaves only later reads to be counted.
  line.motorless = 1;
  amp->clearCalls();
  bool locked = false;
  whenModal([&](QWidget* dialog) {
    auto* motor = qobject_cast<windows::ConfigMotorDialog*>(dialog);
    ASSERT_NE(motor, nullptr);
    locked = motor->model().locked();
    // Even Cancel is followed by a new read of the motor state, which is how boMotorless becomes
    // true below.
    childOf<QPushButton>(dialog, "cmdCancel")->click();
  });
  w.controls().get<QPushButton>("cmdMode")->click();
  EXPECT_FALSE(locked) << "the state read at connection: a motor";
  EXPECT_GE(amp->count(amp::kReferMotorless), 1) << "RedrawMotorStatus after the dialog";
  EXPECT_TRUE(context.drive.boMotorless) << "the state read again";
}

TEST_F(ProgramWindowsTest, ANotReadyDriveShowsTheConnectionErrorWindowWithItsAlarms) {
  int alarmReads = 0;
  amp->answers(amp::kGetError, 0, "Overcurrent", [](std::span<Variant> args) {
    FakeAmp::out(args, 1, Variant(std::int32_t{255}));
    FakeAmp::out(args, 2, Variant(std::int32_t{5}));
    FakeAmp::out(args, 3, Variant(std::int32_t{12}));
  });
  // The 0 written here ends the list of alarms, so after the first alarm exactly one further read
  // is made.
  amp->answers(amp::kGetErrorNext, 0, "", [&](std::span<Variant> args) {
    ++alarmReads;
    FakeAmp::out(args, 1, Variant(std::int32_t{0}));
  });
  MainWindow& w = startWindow();
  // The status is read while connecting, so the value must be in place before connectDrive.
  line.reg1 = 0x20;
  QString report;
  bool mainLocked = false;
  // The alarms are read while the window lets events run: the check waits
  // for them from the window's own event loop, not inside one of those reads.
  whenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "frmMainErr");
    // The dialog owns the timer, so the timer cannot outlive the widgets it reads.
    auto* check = new QTimer(dialog);
    auto* text = childOf<QPlainTextEdit>(dialog, "txtErr");
    QElapsedTimer waited;
    waited.start();
    // dialog, text, check and waited are copied because the outer callback has returned when the
    // timer fires. report, mainLocked and w belong to the test body, which is still waiting in
    // connectDrive, so references to them hold.
    QObject::connect(check, &QTimer::timeout, dialog, [&, dialog, text, check, waited] {
      // After 5 seconds the check goes on without the alarm, so a missing one shows as a wrong
      // report and the dialog is still closed.
      if (!text->toPlainText().contains("ERR05.2") && waited.elapsed() < 5000) return;
      check->stop();
      report = text->toPlainText();
      // The lock is read before OK is clicked, while the error window is still open.
      mainLocked = !w.controls().get<QPushButton>("cmdChOpe")->isEnabled();
      childOf<QPushButton>(dialog, "cmdOK")->click();
    });
    check->start(5);
  });
  connectDrive();
  EXPECT_EQ(report, QString::fromStdString("GetStatusReg1\n" + services::csGetMsgText(19) + "\nERR05.2 Overcurrent\n"));
  EXPECT_TRUE(mainLocked);
  EXPECT_EQ(alarmReads, 1);
  EXPECT_TRUE(context.connection.boTermOnly);
  // The terminal button can be on only where a terminal window is registered, so the check also
  // passes without one.
  EXPECT_TRUE(w.controlEnabled(C::cmdOpeTerm) || !ui::windowAvailable("frmTerm"));
  EXPECT_FALSE(w.controlEnabled(C::cmdMntVersion)) << "restricted operation";
}

}  // namespace
}  // namespace tev::shell::testing
