/*
 * Drives the options, communication-cycle, motor-less and drive-type dialogs through their own
 * widgets and checks what they leave in the settings, the fake shell and the drive model. A test
 * prepares shell and settings before it builds a dialog, because the initial state of the controls
 * comes from them. It then finds controls by object name and index, clicks them and compares the
 * recorded calls, where the order counts as well as the content. Where a click opens a further
 * modal window, the code that answers it is registered before the click, since the click does not
 * return until that window closes.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/windows/window_probe.h"
#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/windows/qt/cycle_dialog.h"
#include "tool/shell/windows/qt/drive_type_dialog.h"
#include "tool/shell/windows/qt/motor_dialog.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/shell/windows/qt/options_dialog.h"

namespace tev::windows {
namespace {

// Shared by the tests of all four dialogs. It puts the drive family and the message box presenter
// back after a test, so that a choice made in one does not leak into the next.
class ConfigDialogsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // A family of -1 stands for no drive type chosen. The lamp test relies on it to find all lamps
    // dark, and the drive-type test expects it unchanged after Cancel.
    shell->drive().wDriveFamily = -1;
  }
  void TearDown() override {
    // The servo-on test installs a real presenter through a free function, so it would outlive the
    // fixture if it were not taken out here.
    services::setMessageBoxPresenter(nullptr);
    shell->drive().wDriveFamily = -1;
    WindowsTest::TearDown();
  }
  // The lamp state is a dynamic property of the label, with the index picking one of several
  // labels of the same name. A label without the property also reads as dark, because an invalid
  // QVariant converts to false.
  static bool lampOn(QWidget& window, const char* name, int index) {
    return childOf<QLabel>(&window, name, index)->property("lampOn").toBool();
  }
};

// Options dialog.

TEST_F(ConfigDialogsTest, OptionsOkWritesTheLanguageAndConnectionModeAndReportsTheChange) {
  // The language buttons can be used under this locale. Under de_DE they are disabled, and click()
  // on a disabled button does nothing.
  tev::testing::ScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
  settings.wLanguage = 1;
  settings.wConnectMode = 1;
  ConfigOptionsDialog dialog(*shell, nullptr);
  EXPECT_TRUE(childOf<QRadioButton>(&dialog, "optLang", 1)->isChecked());
  // The connection buttons run opposite to the stored value: mode 1 checks button 0, and choosing
  // button 1 stores mode 0. The language buttons map straight, so language 1 checks button 1.
  EXPECT_TRUE(childOf<QRadioButton>(&dialog, "optConnect", 0)->isChecked());
  childOf<QRadioButton>(&dialog, "optLang", 0)->click();
  childOf<QRadioButton>(&dialog, "optConnect", 1)->click();
  childOf<QPushButton>(&dialog, "cmdOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.boOptChanged());
  EXPECT_EQ(shell->calls, std::vector<std::string>{"setOptionsChanged"}) << "the main window reloads";
  EXPECT_EQ(settings.wLanguage, 0);
  EXPECT_EQ(settings.wConnectMode, 0);
}

TEST_F(ConfigDialogsTest, OptionsCancelWritesNothing) {
  tev::testing::ScopedEnv locale("LC_ALL", "zh_TW.UTF-8");
  settings.wLanguage = 1;
  ConfigOptionsDialog dialog(*shell, nullptr);
  // Button 3 differs from the stored language 1, so a write made despite Cancel would show in the
  // last check.
  childOf<QRadioButton>(&dialog, "optLang", 3)->click();
  childOf<QPushButton>(&dialog, "cmdCancel")->click();
  EXPECT_FALSE(dialog.boOptChanged());
  EXPECT_TRUE(shell->calls.empty());
  EXPECT_EQ(settings.wLanguage, 1);
}

TEST_F(ConfigDialogsTest, OptionsOutsideJapanAndChinaKeepTheLanguageFixed) {
  tev::testing::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  ConfigOptionsDialog dialog(*shell, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(childOf<QRadioButton>(&dialog, "optLang", i)->isEnabled());
  EXPECT_TRUE(childOf<QRadioButton>(&dialog, "optConnect", 1)->isEnabled());
  EXPECT_FALSE(childOf<QPushButton>(&dialog, "cmdChConfig")->isEnabled());
}

TEST_F(ConfigDialogsTest, OptionsLampsShowWhatIsKnownOfTheDrive) {
  {
    // The first dialog has its own scope, so it is gone before the drive state changes and a
    // second dialog is built from the new values.
    ConfigOptionsDialog dialog(*shell, nullptr);
    for (const char* lamp : {"picServ", "picIO", "picMotor", "picKind"}) {
      for (int i = 0; i < 2; ++i) EXPECT_FALSE(lampOn(dialog, lamp, i)) << lamp << i;
    }
  }
  // Offline work on "TevL6 Profibus-DP".
  shell->drive().wDriveFamily = 1;
  // The stored values serve as lamp indexes: family 1 lights picServ 1, interface 2 lights picIO
  // 2, motor type 0 lights picMotor 0 and kind 1 lights picKind 1. Motor type 0 is therefore a
  // known type and not an absent one.
  shell->driveInterface = 2;
  shell->motorType = 0;
  shell->driveKind = 1;
  ConfigOptionsDialog dialog(*shell, nullptr);
  EXPECT_TRUE(lampOn(dialog, "picServ", 1));
  EXPECT_FALSE(lampOn(dialog, "picServ", 0));
  EXPECT_TRUE(lampOn(dialog, "picIO", 2));
  EXPECT_FALSE(lampOn(dialog, "picIO", 3));
  EXPECT_TRUE(lampOn(dialog, "picMotor", 0));
  EXPECT_TRUE(lampOn(dialog, "picKind", 1));
}

TEST_F(ConfigDialogsTest, OptionsCycleButtonClosesDriveWindowsAndOpensTheCycleDialogOnTheDrivesT0) {
  // The cycle button can be clicked here because a drive is online with its port open and its
  // channel active. In the test before the lamps, where none of this is set up, it is disabled.
  shell->noDriveOnline = false;
  shell->portOpen = true;
  shell->chActive = true;
  shell->driveT0 = 20;
  settings.wActiveCh = 2;
  ConfigOptionsDialog dialog(*shell, nullptr);
  auto* button = childOf<QPushButton>(&dialog, "cmdChConfig");
  ASSERT_TRUE(button->isEnabled());
  EXPECT_FALSE(childOf<QRadioButton>(&dialog, "optLang", 0)->isEnabled());
  // No combo box reports an index of -2, while -1 means nothing selected, so a handler that never
  // ran cannot pass for a real answer.
  int preselected = -2;
  whenModal([&](QWidget* cycle) {
    preselected = cycle->findChild<QComboBox*>("cmbCycle")->currentIndex();
    cycle->findChild<QPushButton*>("cmdCancel")->click();
  });
  button->click();
  // The drive reports a T0 of 20, the second of the entries 10, 20 and 50, hence index 1.
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(host.calls, std::vector<std::string>{"RebootForm"});
  // The cycle is read on the active channel, 2. Cancelling the inner dialog adds no CycleTime or
  // SetT0 call.
  EXPECT_EQ(shell->calls, std::vector<std::string>{"GetT0 2"});
}

// Communication-cycle dialog.

TEST_F(ConfigDialogsTest, CycleOkChangesTheCycleInTheControlTheDriveAndTheSetting) {
  shell->portOpen = true;
  shell->chActive = true;
  settings.wCommT0 = 10;
  settings.wActiveCh = 1;
  ConfigCycleDialog dialog(*shell, nullptr, 10);
  auto* list = dialog.findChild<QComboBox*>("cmbCycle");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(2), "50ms");
  EXPECT_EQ(list->itemData(2).toInt(), 50);
  EXPECT_EQ(list->currentIndex(), 0);
  dialog.show();
  list->setCurrentIndex(2);
  dialog.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(settings.wCommT0, 50);
  EXPECT_EQ(dialog.findChild<QLabel*>("lblSet")->text(), "Setting...OK");
  // The order is the control first, then the drive, then a read back on the same channel. The
  // setting ends at 50 because the fake drive reports the value it was given.
  EXPECT_EQ(shell->calls, (std::vector<std::string>{"CycleTime 50", "SetT0 1 50", "GetT0 1"}));
}

TEST_F(ConfigDialogsTest, CycleRefusedStaysOpenWithNgAndItsControlsUsable) {
  shell->portOpen = true;
  shell->chActive = true;
  // A negative return code is the drive's refusal. The dialog then has to stay usable for another
  // try, and the setting keeps its 10.
  shell->setT0Rc = -1;
  settings.wCommT0 = 10;
  ConfigCycleDialog dialog(*shell, nullptr, 10);
  dialog.show();
  dialog.findChild<QComboBox*>("cmbCycle")->setCurrentIndex(1);
  dialog.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.findChild<QLabel*>("lblSet")->text(), "Setting...NG");
  EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdOK")->isEnabled());
  EXPECT_TRUE(dialog.findChild<QComboBox*>("cmbCycle")->isEnabled());
  EXPECT_EQ(settings.wCommT0, 10);
}

TEST_F(ConfigDialogsTest, CycleWithAnUnknownT0PreselectsNothing) {
  // 30 is none of the offered cycles 10, 20 and 50, so the list starts with no entry chosen
  // instead of the nearest one.
  ConfigCycleDialog dialog(*shell, nullptr, 30);
  EXPECT_EQ(dialog.findChild<QComboBox*>("cmbCycle")->currentIndex(), -1);
}

// Motor-less operation dialog.

TEST_F(ConfigDialogsTest, MotorlessOpenedOnAMotorlessDriveOnlyShowsItsState) {
  // With the drive already motor-less, the dialog displays the current choice and load but locks
  // the inputs and OK. Cancel must stay enabled as the way out.
  shell->motorless = true;
  shell->motorlessNoPower = true;
  shell->motorlessLoad = 150;
  ConfigMotorDialog dialog(*shell, nullptr);
  EXPECT_TRUE(childOf<QRadioButton>(&dialog, "optMotor", 1)->isChecked());
  EXPECT_TRUE(childOf<QRadioButton>(&dialog, "optPower", 1)->isChecked());
  EXPECT_EQ(childOf<QLineEdit>(&dialog, "txtLoad")->text(), "150");
  EXPECT_FALSE(childOf<QRadioButton>(&dialog, "optMotor", 0)->isEnabled());
  EXPECT_FALSE(childOf<QRadioButton>(&dialog, "optPower", 0)->isEnabled());
  EXPECT_FALSE(childOf<QLineEdit>(&dialog, "txtLoad")->isEnabled());
  EXPECT_FALSE(childOf<QPushButton>(&dialog, "cmdOK")->isEnabled());
  EXPECT_TRUE(childOf<QPushButton>(&dialog, "cmdCancel")->isEnabled());
}

TEST_F(ConfigDialogsTest, MotorlessLoadOutsideTheRangeBecomes0WhenTheFocusLeaves) {
  model::ParamList& params = shell->driveModel().params;
  // The parameter with number 0 supplies the limits and the unit of the load field, here 0 to 300
  // in percent, as the tool tip confirms. The count has to be set as well, since the entry is
  // filled in directly.
  params.udParams[0].wNo = 0;
  params.udParams[0].wMin = 0;
  params.udParams[0].wMax = 300;
  params.udParams[0].boRange = 255;
  params.udParams[0].csUnit = "%";
  params.wParamCount = 1;
  ConfigMotorDialog dialog(*shell, nullptr);
  dialog.show();
  dialog.activateWindow();
  // Focus events reach the widgets of an active window. Without this wait the setFocus calls below
  // might not trigger the range check.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* load = childOf<QLineEdit>(&dialog, "txtLoad");
  EXPECT_EQ(load->toolTip(), "Min:0  Max:300  Unit:%");
  childOf<QRadioButton>(&dialog, "optMotor", 1)->click();
  ASSERT_TRUE(load->isEnabled());
  load->setFocus();
  // 301 is one above the maximum. It is replaced by 0 and not cut to 300, while 250, typed later,
  // lies inside the range and stays.
  QTest::keyClicks(load, "301");
  childOf<QRadioButton>(&dialog, "optPower", 0)->setFocus();
  EXPECT_EQ(load->text(), "0");
  load->setFocus();
  // Selecting the text makes the typed digits replace the 0 left by the first check instead of
  // being added to it.
  load->selectAll();
  QTest::keyClicks(load, "250");
  childOf<QPushButton>(&dialog, "cmdCancel")->setFocus();
  EXPECT_EQ(load->text(), "250");
}

TEST_F(ConfigDialogsTest, MotorlessWithTheServoOnShowsMessage20AndSendsNothing) {
  texts.msg.loadRecords("20,J,Servo on.,C,T\r\n");
  // The real presenter is needed so that message 20 appears as a window whose label and button the
  // handler below can reach.
  services::setMessageBoxPresenter(std::make_shared<MsgBoxPresenter>());
  // The servo state arrives with the status read that OK makes. That read is the sole call
  // expected at the end, so no ChangeMotorless went out.
  shell->statusReg1OnRead = kStatusServoOn;
  ConfigMotorDialog dialog(*shell, nullptr);
  dialog.show();
  childOf<QRadioButton>(&dialog, "optMotor", 1)->click();
  QString message;
  whenModal([&](QWidget* box) {
    message = box->findChild<QLabel*>("lblMsg")->text();
    box->findChild<QPushButton*>("cmdOK")->click();
  });
  childOf<QPushButton>(&dialog, "cmdOK")->click();
  EXPECT_EQ(message, "Servo on.");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(shell->calls, std::vector<std::string>{"GetStatusReg1 0"});
}

TEST_F(ConfigDialogsTest, MotorlessChangeWaits2000MsThenResetsTheErrorAndCloses) {
  settings.wActiveCh = 3;
  ConfigMotorDialog dialog(*shell, nullptr);
  dialog.show();
  childOf<QRadioButton>(&dialog, "optMotor", 1)->click();
  childOf<QRadioButton>(&dialog, "optPower", 1)->click();
  QTest::keyClicks(childOf<QLineEdit>(&dialog, "txtLoad"), "42");
  childOf<QPushButton>(&dialog, "cmdOK")->click();
  // The status is read before the change is sent. The change carries channel 3, a 0 for the chosen
  // optPower button 1, and the load 42.
  EXPECT_EQ(shell->calls, (std::vector<std::string>{"GetStatusReg1 3", "ChangeMotorless 3 0 42"}));
  EXPECT_FALSE(childOf<QPushButton>(&dialog, "cmdCancel")->isEnabled());
  dialog.close();
  EXPECT_TRUE(dialog.isVisible()) << "no close while the change runs";
  QTimer* settle = dialog.findChild<QTimer*>();
  ASSERT_NE(settle, nullptr);
  EXPECT_TRUE(settle->isActive());
  // The interval has to be checked before the timer is restarted, because start(0) overwrites it.
  // The restart spares the test the two seconds.
  EXPECT_EQ(settle->interval(), 2000);
  settle->start(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
  // The error reset is the last call, made after the wait has run out, and the dialog then closes
  // as accepted.
  EXPECT_EQ(shell->calls.back(), "ResetError 3");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Drive-type dialog.

class DrvTypeDialogTest : public ConfigDialogsTest {
 protected:
  void SetUp() override {
    ConfigDialogsTest::SetUp();
    // The sample data folder holds the definition files that OK loads. Without it the test of OK
    // could not find more than 50 definitions.
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
  }
  // Must stay declared before configDir, which takes its path from it: members are built in
  // declaration order. Destruction runs the other way, so the folder outlasts the override that
  // points to it.
  tev::testing::TempDir config;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", config.path().string()};
};

TEST_F(DrvTypeDialogTest, OffersTheSixVariantsWithFixedTextsAndPreselectsTheChosenOne) {
  {
    DrvTypeDialog dialog(*shell, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Driver Type");
    EXPECT_EQ(dialog.chosenRow(), 0);
    EXPECT_EQ(childOf<QRadioButton>(&dialog, "optDrvType", 0)->text(), "TevJ6 Pulse (500W/2kW)");
    EXPECT_EQ(childOf<QRadioButton>(&dialog, "optDrvType", 5)->text(), "TevL6 Profibus-DP");
    EXPECT_EQ(childOf<QPushButton>(&dialog, "cmdCancel")->text(), "CANCEL");
  }
  // The chosen variant is recognised by its definition file name, which belongs to row 5. The
  // dialog reads it when built, so a second one is needed.
  shell->paramDefName = "L6_PDP1_PRMDEF.DEF";
  DrvTypeDialog again(*shell, nullptr);
  EXPECT_EQ(again.chosenRow(), 5);
}

TEST_F(DrvTypeDialogTest, OkChoosesTheVariantFileAndInterface) {
  // A leftover count of 5 stands for parameters read from an earlier drive. Choosing a type must
  // drop it to 0, because the definitions change underneath.
  shell->driveModel().params.wDriveParamCount = 5;
  DrvTypeDialog dialog(*shell, nullptr);
  childOf<QRadioButton>(&dialog, "optDrvType", 5)->click();
  childOf<QPushButton>(&dialog, "cmdOk")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(shell->drive().wDriveFamily, 1);
  EXPECT_EQ(shell->driveInterface, 2);
  EXPECT_EQ(shell->paramDefName, "L6_PDP1_PRMDEF.DEF");
  EXPECT_GT(shell->driveModel().params.wPrmDefCount, 50);
  EXPECT_EQ(shell->driveModel().params.wDriveParamCount, 0);
}

TEST_F(DrvTypeDialogTest, CancelChangesNothing) {
  DrvTypeDialog dialog(*shell, nullptr);
  // Selecting a row alone must not touch the shell: family, interface, file name and definitions
  // are set on OK.
  childOf<QRadioButton>(&dialog, "optDrvType", 2)->click();
  childOf<QPushButton>(&dialog, "cmdCancel")->click();
  EXPECT_EQ(shell->drive().wDriveFamily, -1);
  EXPECT_EQ(shell->driveInterface, -1);
  EXPECT_EQ(shell->paramDefName, "");
  EXPECT_EQ(shell->driveModel().params.wPrmDefCount, 0);
}

}  // namespace
}  // namespace tev::windows
