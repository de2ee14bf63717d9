/*
 * Runs the program's main window and its model against a simulated drive and line, and checks how
 * files, menus, links, languages and shutdown work together. A test fills the fixture's shared
 * state first: load steps, registered windows and dialogs, the language and the drives on the
 * line. It then starts the window, connects if it needs a drive, presses buttons and reads back
 * the slots, flags, counters and logs. A menu window opened under a slot locks the main menu, so
 * tests activate it before they press on. The later suites add toolbar keys and several
 * drive-bound windows open at once.
 */
#include "tool/shell/main/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <optional>

#include "tests/support/screenshot.h"
#include "tests/tool/shell/qt/qt_shell_fixture.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/link/amp_wrappers.h"

namespace tev::shell::testing {
namespace {

namespace fs = std::filesystem;
using C = MainControl;

// The sample data set copied to a temporary program folder, so files can be
// taken away.
class DataCopy {
 public:
  // Copies only the four folders the tests use. Since each DataCopy has its own set, a test can
  // remove or damage a file without touching the sample data the other tests read.
  DataCopy() {
    for (const char* folder : {"RES", "J6", "L6", "N6"}) {
      fs::copy(fs::path(TEV_SAMPLE_DATA_DIR) / folder, dir_.path() / folder, fs::copy_options::recursive);
    }
  }
  // The name is relative to the copied folders, such as "J6/DAT/E_MON.CSV". fs::remove does not
  // throw when nothing is there, so the name must match a file of the sample data for the test to
  // mean anything.
  void remove(const char* relative) { fs::remove(dir_.path() / relative); }
  // The constructor has already put a file at the target, so overwrite_existing is needed; without
  // it copy_file would throw because the file exists.
  void replace(const char* relative, const fs::path& with) {
    fs::copy_file(with, dir_.path() / relative, fs::copy_options::overwrite_existing);
  }
  fs::path path() const { return dir_.path(); }

 private:
  // The tests declare their DataCopy before the model or window that reads from it, so the reader
  // is destroyed first and this folder object last.
  tev::testing::TempDir dir_;
};

// Adds nothing to the fixture; it gives the tests their suite name and is the base of the two more
// special fixtures further down.
class MainWindowTest : public QtShellTest {};

TEST_F(MainWindowTest, TheDefinitionFilesLoadInTheirOrderFromTheSampleData) {
  std::vector<std::string> order;
  steps.clear();
  for (const DefinitionStep& step : programDefinitionSteps(context)) {
    // Each real step is wrapped in one that notes its group and then loads as before. The step is
    // copied into the lambda because Load runs it after the loop, when the loop's reference is
    // gone; the order list is taken by reference so that the test can read it.
    steps.push_back({step.group, [&order, step] {
                       order.push_back(step.group);
                       return step.load();
                     }});
  }
  MainModel m(host, context, options());
  ASSERT_TRUE(m.Load());
  // The whole list is compared, so a step that is added, dropped or moved fails here and not only
  // a wrong first or last one.
  const std::vector<std::string> expected = {"Parameter Files", "Monitor Files", "ExtMonitor Files", "",
                                             "Command Files",   "Alarm Files",   "LIO in Files",     "LIO out Files",
                                             "Reg in Files",    "Reg out Files", "Table name Files"};
  EXPECT_EQ(order, expected);
  EXPECT_GT(context.driveModel().params.wParamCsvCount, 0);
  EXPECT_GT(context.driveModel().monitors.wMonitorCsvCount, 0);
  EXPECT_TRUE(host.messages.empty());
}

// With E_MON.CSV gone the English pass fails and leaves one message. The language then goes from 1
// to 0 and the Japanese files are read, so Load still returns true and the program goes on.
TEST_F(MainWindowTest, AMissingEnglishMonitorFileIsNamedAndRetriedInJapanese) {
  DataCopy data;
  data.remove("J6/DAT/E_MON.CSV");
  services::setProgramFolder(data.path());
  steps = programDefinitionSteps(context);
  MainModel m(host, context, options());
  EXPECT_TRUE(m.Load());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Monitor Files"), std::string::npos) << host.messages[0];
  EXPECT_EQ(context.settings.wLanguage, 0);
  EXPECT_FALSE(host.ended);
}

// A definition file of random bytes (a damaged disk, a file overwritten) gives
// no definition: at start it is named as an empty file is, and the Japanese
// files are tried.
TEST_F(MainWindowTest, AParameterFileOfRandomBytesIsNamedAtStartAndRetriedInJapanese) {
  DataCopy data;
  data.replace("J6/DAT/E_PARAM.CSV", fs::path(TEV_SHELL_QT_FIXTURES) / "random_bytes.csv");
  services::setProgramFolder(data.path());
  steps = programDefinitionSteps(context);
  MainModel m(host, context, options());
  EXPECT_TRUE(m.Load());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Cannot read the definition files [ Parameter Files]") << "in English, as it started";
  EXPECT_EQ(context.settings.wLanguage, 0);
  EXPECT_GT(context.driveModel().params.wParamCsvCount, 0) << "the Japanese file was read";
  EXPECT_FALSE(host.ended);
}

// With both language versions gone the retry fails as well: two messages in place of the one seen
// when the Japanese file is there, Load returns false and the host is told to end.
TEST_F(MainWindowTest, AMonitorFileMissingInJapaneseTooEndsTheProgram) {
  DataCopy data;
  data.remove("J6/DAT/E_MON.CSV");
  data.remove("J6/DAT/J_MON.CSV");
  services::setProgramFolder(data.path());
  steps = programDefinitionSteps(context);
  MainModel m(host, context, options());
  EXPECT_FALSE(m.Load());
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_TRUE(host.ended);
}

// Unlike the plain monitor file, a missing extended monitor file is final at the first failure:
// one message, no change of language, and Load returns false.
TEST_F(MainWindowTest, AMissingExtendedMonitorFileEndsTheProgramWithItsMessage) {
  DataCopy data;
  data.remove("J6/DAT/E_ADDMON.CSV");
  services::setProgramFolder(data.path());
  steps = programDefinitionSteps(context);
  MainModel m(host, context, options());
  EXPECT_FALSE(m.Load());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("ExtMonitor Files"), std::string::npos) << host.messages[0];
  EXPECT_EQ(context.settings.wLanguage, 1) << "no retry";
}

TEST_F(MainWindowTest, TheMessagesOfTheWindowGoThroughTheProgramsMessageBox) {
  DataCopy data;
  data.remove("J6/DAT/E_ADDMON.CSV");
  services::setProgramFolder(data.path());
  steps = programDefinitionSteps(context);
  // The window is built by hand here and not by startWindow, because its Load is meant to fail.
  // The setup is moved into the window and must not be used after that.
  MainWindow::Setup setup;
  setup.control = amp;
  setup.model = options();
  MainWindow w(context, std::move(setup));
  EXPECT_FALSE(w.Load());
  EXPECT_TRUE(w.programEnded());
  // The message is looked for in the fixture's message box and not in the host, which the tests
  // with a bare MainModel use: the window has to pass the model's message on.
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_NE(messages->messages[0].find("ExtMonitor Files"), std::string::npos);
}

TEST_F(MainWindowTest, WithNoDriveTheWindowOpensInOfflineWork) {
  MainWindow& w = startWindow();
  EXPECT_FALSE(w.model().boFirstActivate());
  // These two flags together mean offline work: the channel counts as active although no port is
  // open. A connected drive has both set, which is why other tests assert both.
  EXPECT_TRUE(context.connection.boChActive);
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_EQ(w.windowTitle(), "TevH6 Support Tool - [No Connect]");
  EXPECT_TRUE(w.controls().get<QRadioButton>("optPortOff")->isChecked());
  EXPECT_FALSE(w.controls().get<QPushButton>("cmdChOpe")->isEnabled());
  EXPECT_EQ(w.controls().get<QComboBox>("cmbPort")->count(), 1);
  // The window as a picture, for a reviewer.
  tev::testing::saveScreenshot(w, "frmMain-offline.png");
}

TEST_F(MainWindowTest, AButtonWhoseWindowIsNotBuiltStaysDisabled) {
  // Only the terminal is registered, so the operation panel is a window the program does not have.
  // The two buttons belong to the same group, which shows that the check is made for each window
  // and not for the group.
  registerTestWindow("frmTerm", ui::MenuGroup::Ope);
  MainWindow& w = startWindow();
  connectDrive();
  // Two conditions decide on a button: the model's rule, seen in its view, and whether the window
  // behind it is registered. Here the first holds and the second does not, so controlEnabled and
  // the real button both say no.
  EXPECT_TRUE(w.model().view().controls[C::cmdOpeOpe].enabled) << "the rule turns it on";
  EXPECT_FALSE(w.controlEnabled(C::cmdOpeOpe)) << "no operation panel yet";
  EXPECT_FALSE(w.controls().get<QPushButton>("cmdOpeOpe")->isEnabled());
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdOpeTerm")->isEnabled());
  EXPECT_FALSE(w.toolAction("Option")->isEnabled()) << "no options dialog yet";
  w.pressButton(C::cmdOpeOpe);
  EXPECT_EQ(context.menuSlots.wSlotOpe, 0) << "a disabled button opens nothing";
}

TEST_F(MainWindowTest, OneWindowPerGroupWithItsSlotAndTheMainMenuLockedUntilItActivates) {
  registerTestWindow("frmTerm", ui::MenuGroup::Ope);
  registerTestWindow("frmOpe", ui::MenuGroup::Ope);
  registerTestWindow("frmSetParam", ui::MenuGroup::Set);
  MainWindow& w = startWindow();
  connectDrive();
  ASSERT_TRUE(context.connection.boChActive && context.connection.boPortOpen);

  bool lockedWhileOpening = false;
  // onCreate runs while the new window is being made, the one moment at which the lock can be seen
  // before activate lifts it. It refers to local variables and is cleared after the press, so the
  // later opening of frmSetParam does not run it.
  onCreate = [&] { lockedWhileOpening = !w.controls().get<QPushButton>("cmdSetParam")->isEnabled(); };
  w.pressButton(C::cmdOpeTerm);
  onCreate = nullptr;
  ASSERT_EQ(opened.size(), 1u);
  // The slot holds the number of the open window within its group: 2 for the terminal here, 1 for
  // the parameter editor below, and 0 when the group is free.
  EXPECT_EQ(context.menuSlots.wSlotOpe, 2);
  EXPECT_TRUE(lockedWhileOpening) << "LockMenu";
  activate(opened[0]);
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdSetParam")->isEnabled()) << "UnlockMenu";
  EXPECT_TRUE(w.controlEnabled(C::cmdOpeTerm));
  EXPECT_FALSE(w.controlEnabled(C::cmdOpeOpe));

  // With slot 2 taken, neither the other button of the group nor the terminal's own makes a
  // window, so the count stays at 1.
  w.pressButton(C::cmdOpeOpe);
  w.pressButton(C::cmdOpeTerm);
  EXPECT_EQ(opened.size(), 1u) << "one window per group; its own button brings it to the front";

  w.pressButton(C::cmdSetParam);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(context.menuSlots.wSlotSet, 1);
  activate(opened[1]);
  EXPECT_TRUE(w.IsRebootForm()) << "the terminal is drive-bound";

  // Closing a window frees the slot of its own group only: the operation slot goes back to 0 while
  // the settings slot keeps its 1 until the second window closes.
  opened[0]->close();
  EXPECT_EQ(context.menuSlots.wSlotOpe, 0);
  EXPECT_TRUE(w.controlEnabled(C::cmdOpeOpe));
  EXPECT_EQ(context.menuSlots.wSlotSet, 1);
  opened[1]->close();
  EXPECT_EQ(context.menuSlots.wSlotSet, 0);
  EXPECT_FALSE(w.IsRebootForm());
}

// Each window of the four menu groups and the wizard is opened by the button
// the main window names for it; any other window has no menu button.
TEST_F(MainWindowTest, EachMenuWindowIsOpenedByTheButtonNamedForIt) {
  // Pairs each window with the group it is registered under. A new menu window needs a row here as
  // well as its button, or this test says nothing about it.
  const std::pair<const char*, ui::MenuGroup> windows[] = {
      {"frmOpe", ui::MenuGroup::Ope},         {"frmTerm", ui::MenuGroup::Ope},
      {"frmSetParam", ui::MenuGroup::Set},    {"frmSetTable", ui::MenuGroup::Set},
      {"frmSetIO", ui::MenuGroup::Set},       {"frmOscilloB", ui::MenuGroup::Dsp},
      {"frmMonParam", ui::MenuGroup::Dsp},    {"frmMonIO", ui::MenuGroup::Dsp},
      {"frmMonAxis", ui::MenuGroup::Dsp},     {"frmMonAlarm", ui::MenuGroup::Dsp},
      {"frmFFT", ui::MenuGroup::Dsp},         {"frmFRA", ui::MenuGroup::Dsp},
      {"frmViewParam", ui::MenuGroup::Mnt},   {"frmViewTable", ui::MenuGroup::Mnt},
      {"frmViewIO", ui::MenuGroup::Mnt},      {"frmViewBackup", ui::MenuGroup::Mnt},
      {"frmSvWez", ui::MenuGroup::Tools}};
  // All the windows are registered before the main window starts, since a button whose window is
  // not registered stays disabled and its press would open nothing.
  for (const auto& [name, group] : windows) registerTestWindow(name, group);
  MainWindow& w = startWindow();
  connectDrive();
  for (const auto& [name, group] : windows) {
    SCOPED_TRACE(name);
    const std::optional<C> button = menuButtonOpening(name);
    ASSERT_TRUE(button.has_value());
    const std::size_t before = opened.size();
    w.pressButton(*button);
    ASSERT_EQ(opened.size(), before + 1) << mainControlName(*button) << " opened nothing";
    EXPECT_TRUE(ui::WindowList::instance().isShown(name)) << mainControlName(*button) << " opened another window";
    activate(opened.back());
    // The window must be closed and gone from the window list before the next turn. Many
    // neighbours in the table share a group, and a slot still taken would keep the next one from
    // opening.
    opened.back()->close();
    // The name is captured through an initialiser because it is a structured binding, which a
    // lambda cannot capture by its plain name before C++20.
    EXPECT_TRUE(waitFor([&name = name] { return !ui::WindowList::instance().isShown(name); }));
  }
  // Some of these can still be reached from a button in a special case, such as frmOscEasy by the
  // key chord and frmViewText in offline work. The lookup names only the regular window of a
  // button, so it gives no button for them.
  for (const char* other : {"frmOscilloC", "frmTermParam", "frmAbout", "frmViewText", "frmOscEasy", "frmMain"}) {
    EXPECT_FALSE(menuButtonOpening(other).has_value()) << other;
  }
}

TEST_F(MainWindowTest, TheWizardBlocksAllFourGroupsWhileItIsOpen) {
  for (const char* name : {"frmSvWez"}) registerTestWindow(name, ui::MenuGroup::Tools);
  registerTestWindow("frmTerm", ui::MenuGroup::Ope);
  registerTestWindow("frmSetParam", ui::MenuGroup::Set);
  registerTestWindow("frmMonIO", ui::MenuGroup::Dsp);
  registerTestWindow("frmViewParam", ui::MenuGroup::Mnt);
  MainWindow& w = startWindow();
  connectDrive();
  EXPECT_TRUE(w.controlEnabled(C::cmdServoWiz));
  w.pressButton(C::cmdServoWiz);
  ASSERT_EQ(opened.size(), 1u);
  activate(opened[0]);
  EXPECT_EQ(context.menuSlots.wSlotTools, 1);
  // The wizard takes its own slot and also fills the four others with numbers that are neither 0
  // nor the number of a window opened here: 3, 4, 8 and 6. A slot other than 0 disables its group,
  // so one button of each group is tried below; closing the wizard sets the slots back to 0.
  EXPECT_EQ(context.menuSlots.wSlotOpe, 3);
  EXPECT_EQ(context.menuSlots.wSlotSet, 4);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 8);
  EXPECT_EQ(context.menuSlots.wSlotMnt, 6);
  for (C c : {C::cmdOpeTerm, C::cmdSetParam, C::cmdDspIO, C::cmdMntParam}) {
    EXPECT_FALSE(w.controlEnabled(c)) << mainControlName(c);
    w.pressButton(c);
  }
  EXPECT_EQ(opened.size(), 1u) << "every group button does nothing";
  opened[0]->close();
  EXPECT_EQ(context.menuSlots.wSlotTools, 0);
  EXPECT_EQ(context.menuSlots.wSlotOpe, 0);
  EXPECT_EQ(context.menuSlots.wSlotMnt, 0);
  EXPECT_TRUE(w.controlEnabled(C::cmdOpeTerm));
  EXPECT_TRUE(w.controlEnabled(C::cmdServoWiz));
}

TEST_F(MainWindowTest, ARawRequestThroughTheRouterReachesItsWindow) {
  registerTestWindow("frmTerm", ui::MenuGroup::Ope);
  MainWindow& w = startWindow();
  connectDrive();
  w.pressButton(C::cmdOpeTerm);
  ASSERT_EQ(opened.size(), 1u);
  activate(opened[0]);
  amp->starts(amp::kExecTextCommandEv, 0, 2);
  // The terminal is passed along with the request, and that is how the answer finds its way back.
  // Nothing has arrived yet; fireData(0, 2) then delivers it, and the window notes both numbers as
  // "data 0:2".
  ASSERT_EQ(context.wrappers.wAmpExecTextCommandEv(*opened[0], 0, "#5"), 0);
  amp->fireData(0, 2);
  ASSERT_EQ(opened[0]->received.size(), 1u);
  EXPECT_EQ(opened[0]->received[0], "data 0:2");
}

TEST_F(MainWindowTest, ALinkFailureWhileConnectedClosesTheDriveBoundWindowsAndEnablesInit) {
  registerTestWindow("frmTerm", ui::MenuGroup::Ope);
  MainWindow& w = startWindow();
  connectDrive();
  w.pressButton(C::cmdOpeTerm);
  activate(opened[0]);
  // The failure may delete the window and not just hide it. QPointer turns null when its object is
  // deleted, so the check below accepts both outcomes without touching a dead object.
  QPointer<TestMenuWindow> terminal = opened[0];
  amp->fireError(0, amp::RET_TIMEOUT);
  EXPECT_TRUE(context.connection.boReinitNeeded);
  EXPECT_TRUE(terminal.isNull() || !terminal->isVisible());
  EXPECT_EQ(context.menuSlots.wSlotOpe, 0);
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdInit")->isEnabled());
  // Init is the way back from a link failure: a successful run clears boReinitNeeded, and the
  // button, enabled only by the failure, is disabled again.
  w.controls().get<QPushButton>("cmdInit")->click();
  EXPECT_FALSE(context.connection.boReinitNeeded);
  EXPECT_FALSE(w.controls().get<QPushButton>("cmdInit")->isEnabled());
}

TEST_F(MainWindowTest, ALinkFailureClosesTheWizardAndDarkensTheLampsUntilInitSucceeds) {
  registerTestWindow("frmSvWez", ui::MenuGroup::Tools);
  MainWindow& w = startWindow();
  connectDrive();
  // The lamps are checked as green first, so that black after the failure is a real change and
  // green after Init is a return to the known state.
  EXPECT_EQ(w.model().view().mode1, Lamp::Green);
  EXPECT_EQ(w.model().view().mode2, Lamp::Green);
  w.pressButton(C::cmdServoWiz);
  ASSERT_EQ(opened.size(), 1u);
  activate(opened[0]);
  QPointer<TestMenuWindow> wizard = opened[0];
  amp->fireError(0, amp::RET_TIMEOUT);
  EXPECT_TRUE(wizard.isNull() || !wizard->isVisible()) << "the wizard does not go on against a lost drive";
  EXPECT_EQ(context.menuSlots.wSlotTools, 0);
  EXPECT_EQ(context.menuSlots.wSlotOpe, 0);
  EXPECT_EQ(w.model().view().mode1, Lamp::Black) << "the motor lamp shows no state of a lost drive";
  EXPECT_EQ(w.model().view().mode2, Lamp::Black) << "the power lamp shows no state of a lost drive";
  // The window after the failure, in English and in Japanese.
  tev::testing::saveScreenshot(w, "frmMain-link-lost.png");
  // Changing the setting does not by itself rewrite the captions; vLocalizeForm does that for the
  // picture. Both are put back to English afterwards, so that Init runs in the language the test
  // began with.
  context.settings.wLanguage = services::kLanguageJapanese;
  services::vLocalizeForm(&w);
  w.render();
  tev::testing::saveScreenshot(w, "frmMain-link-lost_ja.png");
  context.settings.wLanguage = services::kLanguageEnglish;
  services::vLocalizeForm(&w);
  w.controls().get<QPushButton>("cmdInit")->click();
  EXPECT_FALSE(context.connection.boReinitNeeded);
  EXPECT_EQ(w.model().view().mode1, Lamp::Green) << "the drive's state is known again";
  EXPECT_EQ(w.model().view().mode2, Lamp::Green);
}

TEST_F(MainWindowTest, AConnectedDriveIsNamedInTheWindow) {
  MainWindow& w = startWindow();
  connectDrive();
  EXPECT_EQ(w.controls().get<QLabel>("lblDriver")->text(), "TEV-J6-0100-STD1-C");
  EXPECT_EQ(w.windowTitle(), "TevH6 Support Tool - [TevJ6]");
  // With the drive connected the choice that closes the port is disabled, so the port cannot be
  // closed from under a running connection.
  EXPECT_FALSE(w.controls().get<QRadioButton>("optPortOff")->isEnabled());
  tev::testing::saveScreenshot(w, "frmMain-connected.png");
}

TEST_F(MainWindowTest, AShutDownWithQueuedEventsWaitsAndThenClosesCleanly) {
  MainWindow& w = startWindow();
  // One drive is put on the line, the port is chosen and then opened, in that order. The test
  // stops short of connecting the channel, because the shutdown is to run with just a port open.
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  ASSERT_TRUE(context.connection.boPortOpen);
  w.move(40, 30);
  // Events still queued for the line hold the shutdown back: close returns false, boClosing is set
  // and the window stays. The wait of 250 ms gives it time to look again while the queue is still
  // not empty.
  line.eventQueue = 3;
  EXPECT_FALSE(w.close()) << "postponed";
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.model().boClosing());
  QTest::qWait(250);
  EXPECT_TRUE(w.isVisible()) << "still events queued";
  line.eventQueue = 0;
  // No second close is called. Once the queue is empty the postponed shutdown finishes by itself,
  // closes the port and hides the window.
  EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_GE(amp->count(amp::kClosePort), 1);
  // The settings are read back from the user file into a new object, so the check covers what was
  // written and not what the program still holds in memory.
  settings::Store store(settings::userFile());
  ASSERT_TRUE(store.load());
  services::AppSettings read;
  services::readSettings(store, 1, read);
  EXPECT_FALSE(read.udWindowRects[0].isEmpty()) << "the settings file holds the window position";
  // The stored position is the pixel position times 15: a frame at x = 40 is saved as 600. Code
  // that reads the rectangle has to divide by the same factor.
  EXPECT_EQ(read.udWindowRects[0].left, w.frameGeometry().x() * 15);
}

TEST_F(MainWindowTest, ClosingWhileMinimisedRunsTheSameShutDown) {
  MainWindow& w = startWindow();
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  ASSERT_TRUE(context.connection.boPortOpen);
  // Changed in memory only, just before the close. The value must appear in the file afterwards,
  // which shows that the shutdown of a minimised window saves the settings too.
  context.settings.wCommT0 = 20;
  w.showMinimized();
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(context.connection.boPortOpen) << "the port is closed";
  EXPECT_GE(amp->count(amp::kClosePort), 1);
  settings::Store store(settings::userFile());
  ASSERT_TRUE(store.load());
  services::AppSettings read;
  services::readSettings(store, 1, read);
  EXPECT_EQ(read.wCommT0, 20) << "the settings are saved";
}

TEST_F(MainWindowTest, TheOptionsDialogsChangeReloadsTheWindowInTheNewLanguage) {
  // The callback does what a user's change in the dialog would do: it sets the language and raises
  // the changed flag. It reaches the window through objMainForm because the window does not exist
  // yet when the dialog is registered.
  registerDialog("frmConfigOptions", [this] {
    context.settings.wLanguage = services::kLanguageJapanese;
    objMainForm()->model().setOptChanged(true);
  });
  MainWindow& w = startWindow();
  EXPECT_EQ(w.controls().get<QRadioButton>("optPortOn")->text(), "Open");
  ASSERT_TRUE(w.toolAction("Option")->isEnabled());
  // The dialog, the check of the flag and the reload are all done when trigger returns, so the
  // checks follow without a wait. The flag is cleared on the way; otherwise the change would count
  // as still to be handled.
  w.toolAction("Option")->trigger();
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_FALSE(w.model().boOptChanged());
  EXPECT_FALSE(w.model().boFirstActivate()) << "the first activation ran again";
  EXPECT_EQ(context.settings.wLanguage, 0);
  EXPECT_EQ(w.controls().get<QRadioButton>("optPortOn")->text(), QString::fromUtf8("開く"));
  // The port-close of the new first activation ends the offline work that ran;
  // the start button begins it again.
  EXPECT_FALSE(context.connection.boChActive);
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdChOpe")->isEnabled());
  w.controls().get<QPushButton>("cmdChOpe")->click();
  EXPECT_TRUE(context.connection.boChActive);
}

// Option asked for while a handler waits with events running (a restore's
// step waiting for the drive lets the click in) does not open its dialog
// there: the dialog's own loop would hold that step, and the restore, for as
// long as it is open. It opens once the handler has returned.
TEST_F(MainWindowTest, TheOptionsDialogOpensOnlyOnceNoHandlerWaits) {
  registerDialog("frmConfigOptions", {});
  MainWindow& w = startWindow();
  ASSERT_TRUE(w.toolAction("Option")->isEnabled());
  {
    // This object plays the handler that waits with events running. Its life ends at the closing
    // brace, and from then on the dialog that was asked for may open.
    const services::EventPumpScope waiting;
    w.toolAction("Option")->trigger();
    w.toolAction("Option")->trigger();
    // Several of its asks come and go while the handler still waits.
    QTest::qWait(100);
    EXPECT_EQ(dialogsShown, 0) << "not inside the waiting handler";
  }
  // The first wait, of up to 5 seconds, is for the dialog to come. The further 100 ms leave room
  // for a second showing, which would raise the count to 2 if the two requests had not been
  // joined.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogsShown == 1; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(dialogsShown, 1) << "asked twice, shown once";
}

TEST_F(MainWindowTest, ALanguageChangeWithAPortOpenKeepsTheDefinitionsAndOpensAndScansThePortAgain) {
  registerDialog("frmConfigOptions", [this] {
    context.settings.wLanguage = services::kLanguageJapanese;
    objMainForm()->model().setOptChanged(true);
  });
  MainWindow& w = startWindow();
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  ASSERT_TRUE(context.connection.boPortOpen);
  int loads = 0;
  // The real steps are replaced after the start by one that only counts. Any reload of the
  // definitions would then show as a count above 0.
  steps = {{"Parameter Files", [&] { ++loads; return 0; }}};
  // The port was already opened and the line probed before the change, so the counters are not 0.
  // They are noted here, and only their growth shows that the port was closed, opened and scanned
  // again.
  const int closes = amp->count(amp::kClosePort);
  const int opens = amp->count(amp::kOpenPort);
  const int probes = amp->count(amp::kOpenCh);
  w.toolAction("Option")->trigger();
  EXPECT_EQ(w.controls().get<QRadioButton>("optPortOn")->text(), QString::fromUtf8("開く")) << "new captions";
  EXPECT_EQ(loads, 0) << "the definitions stay in the former language";
  EXPECT_GT(amp->count(amp::kClosePort), closes);
  EXPECT_GT(amp->count(amp::kOpenPort), opens) << "the port is opened again";
  EXPECT_GT(amp->count(amp::kOpenCh), probes) << "and the line scanned again";
  EXPECT_TRUE(context.connection.boPortOpen);
  EXPECT_TRUE(w.controls().get<QRadioButton>("optPortOn")->isChecked());
  EXPECT_EQ(w.controls().get<QLabel>("lblDriver")->text(), "TEV-J6-0100-STD1-C");
}

TEST_F(MainWindowTest, TheKeyChordShowsTheListingButtonAndTheDriveTypeDialogRebuildsTheList) {
  registerDialog("frmDrvType", [this] { context.drive.szParamDefName = "J6_STD1_PRMDEF.DEF"; });
  registerDialog("frmListing", {});
  MainWindow& w = startWindow();
  bool chord = true;
  // The probe answers whether the chord is held, and it reads the local variable each time, so
  // setting chord is enough to press or release the keys. It is taken out at the end because it
  // refers to that local.
  setKeyChordProbe([&] { return chord; });
  ASSERT_TRUE(w.toolAction("DrvType")->isEnabled()) << "offline work enables the drive-type button";
  w.toolAction("DrvType")->trigger();
  EXPECT_TRUE(w.controls().find("cmdTest2")->isVisible());
  EXPECT_TRUE(w.model().view().controls[C::cmdSetParam].enabled) << "a variant is chosen: the rules apply again";
  chord = false;
  w.toolAction("DrvType")->trigger();
  EXPECT_TRUE(w.controls().find("cmdTest2")->isVisible()) << "without the chord it stays";
  chord = true;
  // A press with the chord turns the listing button over: shown by the first, left alone by the
  // one without the chord, hidden by this one.
  w.toolAction("DrvType")->trigger();
  EXPECT_FALSE(w.controls().find("cmdTest2")->isVisible());
  // The chord comes on top of the normal action and does not replace it: three presses show the
  // drive-type dialog three times.
  EXPECT_EQ(dialogsShown, 3);
  setKeyChordProbe({});
}

TEST_F(MainWindowTest, OfflineTheMaintenanceButtonsOpenTheTextViewerWithoutSlotOrLock) {
  registerTestWindow("frmViewText", ui::MenuGroup::None);
  registerTestWindow("frmViewParam", ui::MenuGroup::Mnt);
  MainWindow& w = startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(w.controlEnabled(C::cmdMntBackup));
  // Both viewers are registered, so the choice of frmViewText comes from the port being closed and
  // not from a missing window. It belongs to no group, hence slot 0 and no lock, and the next
  // button can be pressed without an activate.
  w.pressButton(C::cmdMntParam);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->objectName(), "frmViewText");
  EXPECT_EQ(context.menuSlots.wSlotMnt, 0);
  EXPECT_TRUE(w.controls().get<QPushButton>("cmdMntTable")->isEnabled()) << "no lock";
  w.pressButton(C::cmdMntTable);
  EXPECT_EQ(opened.size(), 1u) << "the viewer that is open comes to the front";
}

TEST_F(MainWindowTest, TheOscilloscopeChordOpensTheSimpleScopeWithoutASlot) {
  registerTestWindow("frmOscilloB", ui::MenuGroup::Dsp);
  registerTestWindow("frmOscEasy", ui::MenuGroup::None);
  MainWindow& w = startWindow();
  connectDrive();
  // The chord is held only for this one press. The simple scope it opens takes no slot, so the
  // second press, with the scope still open, opens the regular oscilloscope and sets slot 1.
  setKeyChordProbe([] { return true; });
  w.pressButton(C::cmdDspOscillo);
  setKeyChordProbe({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->objectName(), "frmOscEasy");
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  w.pressButton(C::cmdDspOscillo);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1]->objectName(), "frmOscilloB");
  EXPECT_EQ(context.menuSlots.wSlotDsp, 1);
}

TEST_F(MainWindowTest, TheExitButtonClosesAlsoDuringASequence) {
  MainWindow& w = startWindow();
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  w.model().cmdChOpeClick();
  ASSERT_TRUE(w.model().sequence().active());
  // A running connection sequence refuses an ordinary close, but the Exit button gets through.
  EXPECT_FALSE(w.close()) << "the close box is refused while the sequence runs";
  w.toolAction("Exit")->trigger();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.programEnded());
  // The 0 after the 1 shows that the mode set on the line for the sequence is set back, although
  // the exit cut the sequence short.
  EXPECT_EQ(line.secretModes, (std::vector<std::int16_t>{1, 0}));
}

// The idle window wakes for nothing: the upload time-out of the connection
// sequence ticks only while the sequence waits for an upload, and gives the
// upload up when its time is out.
TEST_F(MainWindowTest, TheUploadTimeOutTicksOnlyWhileTheSequenceWaitsForAnUpload) {
  MainWindow& w = startWindow();
  // Counts the active timers among all the window's child objects, at any depth. A timer with no
  // parent in the window would not be counted, so the upload's timer has to belong to it.
  const auto runningTimers = [&w] {
    int running = 0;
    for (const QTimer* timer : w.findChildren<QTimer*>()) running += timer->isActive() ? 1 : 0;
    return running;
  };
  EXPECT_EQ(runningTimers(), 0) << "offline";
  line.drives = {{0, "TEV-J6-0100-STD1-C"}};
  w.model().sequence().setUploadTimeout(std::chrono::milliseconds(2000));
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  EXPECT_EQ(runningTimers(), 0) << "the port open, no connection run";
  w.model().cmdChOpeClick();
  ASSERT_TRUE(w.model().sequence().boWaitUpload());
  EXPECT_EQ(runningTimers(), 1) << "the time-out's ticks";
  // Moves the fixture's clock just past the limit of 2000 ms. A tick of the real timer then
  // compares the times and gives up, so the test need not last two seconds.
  now += std::chrono::milliseconds(2001);
  EXPECT_TRUE(waitFor([&] { return !w.model().sequence().active(); })) << "a tick finds the time out";
  EXPECT_EQ(w.model().sequence().wInitPhase(), ConnectionSequence::kAbortPhase);
  EXPECT_EQ(runningTimers(), 0) << "the ticks stop with the wait";
}


// The tool bar's three buttons are pressed by keys, in offline work as at the
// start: Alt with the letter each caption marks, in English and Japanese.
struct ToolBarKey {
  // Becomes part of the test's name, so it has to be unique among the rows and hold only letters,
  // digits or underscores.
  const char* name;
  std::int32_t language;
  const char* key;   // the button's action
  Qt::Key mnemonic;  // Alt with this letter presses it
};
// GoogleTest finds this function through the type of its argument and uses it to print a
// parameter. Without it a failure would show the bytes of the structure.
void PrintTo(const ToolBarKey& key, std::ostream* out) { *out << key.name; }

class ToolBarKeys : public MainWindowTest, public ::testing::WithParamInterface<ToolBarKey> {};

TEST_P(ToolBarKeys, EachButtonIsPressedByItsMnemonic) {
  const ToolBarKey& c = GetParam();
  registerDialog("frmConfigOptions", {});
  registerDialog("frmDrvType", {});
  // Set before the window starts, so that its captions, and with them the mnemonics, come up in
  // the language under test.
  context.settings.wLanguage = c.language;
  MainWindow& w = startWindow();
  w.activateWindow();
  // Qt matches a mnemonic only in the active window, so a key sent too early would be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(w.toolAction(c.key)->isEnabled()) << "offline work";
  // The key goes to a radio button and not to the toolbar: Alt with a letter has to work wherever
  // the focus is in the window.
  QTest::keyClick(w.controls().get<QRadioButton>("optPortOff"), c.mnemonic, Qt::AltModifier);
  // A mnemonic presses its button as a click shown for a moment.
  if (std::string_view(c.key) == "Exit") {
    EXPECT_TRUE(waitFor([&] { return w.programEnded(); })) << "the exit button ends the program";
    EXPECT_FALSE(w.isVisible());
  } else {
    EXPECT_TRUE(waitFor([&] { return dialogsShown == 1; })) << "the button's dialog was shown";
    EXPECT_TRUE(w.isVisible());
  }
}

// English and Japanese use the same letters, X, N and D, although the captions differ. The last
// argument names each case after its row, so a failure shows the button and the language in place
// of an index.
INSTANTIATE_TEST_SUITE_P(
    Keys, ToolBarKeys,
    ::testing::Values(ToolBarKey{"Exit", services::kLanguageEnglish, "Exit", Qt::Key_X},
                      ToolBarKey{"Option", services::kLanguageEnglish, "Option", Qt::Key_N},
                      ToolBarKey{"DriveType", services::kLanguageEnglish, "DrvType", Qt::Key_D},
                      ToolBarKey{"ExitJapanese", services::kLanguageJapanese, "Exit", Qt::Key_X},
                      ToolBarKey{"OptionJapanese", services::kLanguageJapanese, "Option", Qt::Key_N},
                      ToolBarKey{"DriveTypeJapanese", services::kLanguageJapanese, "DrvType", Qt::Key_D}),
    [](const auto& info) { return std::string(info.param.name); });

// The mnemonics are the letters the captions mark, in English and Japanese.
TEST_F(MainWindowTest, TheToolBarCaptionsMarkTheirMnemonicsInEveryLanguage) {
  struct Row {
    std::int32_t language;
    const char* exit;
    const char* option;
    const char* drvType;
  };
  // The ampersand stands before the letter that works with Alt. A letter changed here must also be
  // changed in the rows of ToolBarKeys, which press the same keys.
  const Row rows[] = {{services::kLanguageEnglish, "E&xit", "Optio&n", "&Drive type"},
                      {services::kLanguageJapanese, "終了(&X)", "オプション(&N)", "ドライバ種類(&D)"}};
  for (const Row& r : rows) {
    context.settings.wLanguage = r.language;
    MainWindow& w = startWindow();
    // Only the first pair is written with its type; it settles the element type of the list, and
    // the two after it are converted to it.
    for (const auto& [key, caption] : {std::pair{"Exit", r.exit}, {"Option", r.option}, {"DrvType", r.drvType}}) {
      // A toolbar holds actions, so the button that shows the caption has to be asked for. The
      // cast gives null if the widget is of another kind, and the assertion stops the test before
      // the text is read.
      auto* button = qobject_cast<QToolButton*>(w.toolBar()->widgetForAction(w.toolAction(key)));
      ASSERT_NE(button, nullptr) << key;
      EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << key << " in language " << r.language;
    }
    tev::testing::saveScreenshot(w, r.language == services::kLanguageEnglish ? "frmMain-toolbar.png"
                                                                                : "frmMain-toolbar_ja.png");
  }
}

// Exit pressed while Stop waits for drive work: the window says what it
// waits for, beside the toolbar, and once the work has ended the note goes,
// the report is shown and the program ends.
TEST_F(MainWindowTest, ExitWhileStopWaitsNamesTheWorkAndEndsTheProgramAfterIt) {
  MainWindow& w = startWindow();
  connectDrive();
  ASSERT_TRUE(context.connection.boChActive);
  ASSERT_FALSE(w.waitNote()->isVisible());
  // Registers drive work under a name taken from the language texts, which the note later repeats
  // as "Restore of a backup". The optional lets the test end the work at a chosen moment with
  // reset.
  std::optional<JobRegistry::Job> work(context.jobs.begin(services::csGetLangText(7000)));
  // While connected, this same button means Stop. With work registered the stop cannot finish, so
  // the model waits and the note appears.
  w.controls().get<QPushButton>("cmdChOpe")->click();
  ASSERT_TRUE(w.model().waitingForDriveWork());
  EXPECT_TRUE(w.waitNote()->isVisible());
  EXPECT_EQ(w.waitNote()->text(), "Waiting for Restore of a backup to end...");
  EXPECT_GT(w.waitNote()->x(), w.toolBar()->widgetForAction(w.toolAction("Option"))->geometry().right())
      << "right of the toolbar's buttons";
  EXPECT_LE(w.waitNote()->geometry().right(), w.width());
  EXPECT_FALSE(w.controls().get<QPushButton>("cmdChOpe")->isEnabled()) << "greyed while it waits";
  tev::testing::saveScreenshot(w, "frmMain-waiting.png");
  // Exit is accepted but put off: the window stays while the work lasts and closes later without a
  // second press.
  w.toolAction("Exit")->trigger();
  EXPECT_TRUE(w.isVisible()) << "the exit waits for the work";
  // The report has to be given before reset ends the work. It is the only message expected, so the
  // exit adds no message of its own.
  work->report("ended early");
  work.reset();
  EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
  EXPECT_TRUE(w.programEnded());
  EXPECT_FALSE(w.waitNote()->isVisible());
  EXPECT_EQ(messages->messages, std::vector<std::string>{"ended early"});
}

TEST_F(MainWindowTest, TheWaitIsNamedInJapanese) {
  // The language comes first because the name of the work is looked up when it begins; set later,
  // the note would mix an English name into the Japanese sentence.
  context.settings.wLanguage = services::kLanguageJapanese;
  MainWindow& w = startWindow();
  connectDrive();
  std::optional<JobRegistry::Job> work(context.jobs.begin(services::csGetLangText(7000)));
  w.controls().get<QPushButton>("cmdChOpe")->click();
  EXPECT_EQ(w.waitNote()->text().toStdString(), "バックアップの復元の終了を待っています...");
  tev::testing::saveScreenshot(w, "frmMain-waiting_ja.png");
  work.reset();
  EXPECT_TRUE(waitFor([&] { return !w.waitNote()->isVisible(); }));
}

class DriveBoundWindows : public MainWindowTest {
 protected:
  // Connected, with the terminal, three monitors, the plain frequency-response
  // window and the parameter editor open, and the alarm monitor loaded but
  // hidden. Made directly, as windows of several groups at once.
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const char* name : {"frmTerm", "frmMonParam", "frmMonIO", "frmMonAlarm", "frmFFT", "frmSetParam"}) {
      // Registered without a group, the windows take no slot and do not lock the menu, which lets
      // all six exist at once. The window comes after this, as it needs them registered when it
      // starts.
      registerActionWindow(name, ui::MenuGroup::None);
    }
    MainWindow& w = startWindow();
    connectDrive();
    ASSERT_TRUE(context.connection.boChActive && context.connection.boPortOpen);
    // The order in which the windows are made matters: frmSetParam comes last, and the focus test
    // relies on that.
    for (const char* name : {"frmTerm", "frmMonParam", "frmMonIO", "frmMonAlarm", "frmFFT", "frmSetParam"}) {
      QWidget* made = ui::createWindow(name, &w);
      ASSERT_NE(made, nullptr);
      if (std::string_view(name) != "frmMonAlarm") made->show();
    }
    ASSERT_EQ(actions.size(), 6u);
  }
  // Finds a window by name among those still there; the entry of a closed window can be null and
  // is passed over. A missing name is recorded as a failure, and the first window is returned only
  // because a reference has to be.
  TestActionWindow& action(std::string_view name) {
    for (const auto& a : actions) {
      if (a && a->objectName().toStdString() == name) return *a;
    }
    ADD_FAILURE() << name << " is gone";
    return *actions.front();
  }
  // Marks the hidden alarm monitor, the terminal and the parameter editor as running too. When one
  // of them is missing from a log, the cause is then its kind or its being hidden, not that it was
  // idle.
  void runAll(bool running) {
    for (const auto& a : actions) {
      if (a) a->running = running;
    }
  }
};

TEST_F(DriveBoundWindows, StopActionPressesTheStartStopButtonOfEveryVisibleRunningMonitor) {
  runAll(true);
  action("frmMonIO").running = false;
  window->StopAction();
  // frmMonIO is not running, frmMonAlarm is hidden, the terminal and the
  // parameter editor have no stream to stop; nothing is closed.
  EXPECT_EQ(actionLog, (std::vector<std::string>{"press frmMonParam", "press frmFFT"}));
}

TEST_F(DriveBoundWindows, RedrawMotorStatusReadsTheDriveUnlessAMonitorRuns) {
  // The message passes of the reads may run further activations, which redraw
  // the motor status too: only whether the drive was read counts.
  auto reads = [this] { return amp->count(amp::kReferMotorless) + amp->count(amp::kGetT0); };
  // Two kinds of call count as reading the drive, and their sum is compared with a value noted
  // just before each redraw. The states build up on the way: frmFFT stays marked as running to the
  // end of the test.
  int before = reads();
  action("frmFFT").running = true;
  window->RedrawMotorStatus();
  EXPECT_GT(reads(), before) << "a running frequency-response window is not asked";
  before = reads();
  action("frmMonParam").running = true;
  window->RedrawMotorStatus();
  EXPECT_EQ(reads(), before) << "a running monitor keeps the drive's motor state from being read";
  action("frmMonParam").running = false;
  action("frmMonAlarm").running = true;
  window->RedrawMotorStatus();
  EXPECT_GT(reads(), before) << "a hidden monitor counts as closed";
}

TEST_F(DriveBoundWindows, RebootFormStopsTheStreamsThenClosesTheVisibleDriveBoundWindowsInOrder) {
  EXPECT_TRUE(window->IsRebootForm());
  runAll(true);
  window->RebootForm();
  // All the streams are stopped before the first window closes: three presses, then four unloads.
  // The terminal appears only in the second part, because it has no stream.
  const std::vector<std::string> expected = {"press frmMonParam", "press frmMonIO", "press frmFFT",
                                             "unload frmTerm",    "unload frmMonParam", "unload frmMonIO",
                                             "unload frmFFT"};
  EXPECT_EQ(actionLog, expected);
  EXPECT_TRUE(action("frmSetParam").isVisible()) << "the parameter editor is not drive-bound";
  EXPECT_FALSE(window->IsRebootForm()) << "the hidden alarm monitor counts as closed";
}

TEST_F(DriveBoundWindows, AwaitingReinitialisationRebootFormClosesWithoutStoppingTheStreams) {
  runAll(true);
  // The flag is set directly and not through a link error, which would close the windows on its
  // own. Of the seven entries in the test before, only the four unloads remain: a drive that
  // awaits Init is not asked to stop anything.
  context.connection.boReinitNeeded = true;
  window->RebootForm();
  EXPECT_EQ(actionLog,
            (std::vector<std::string>{"unload frmTerm", "unload frmMonParam", "unload frmMonIO", "unload frmFFT"}));
}

TEST_F(DriveBoundWindows, ChangeMousePointerSetsThePointerOfEveryVisibleWindow) {
  window->ChangeMousePointer(ui::kPointerHourglass);
  EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(action("frmMonParam").cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(action("frmSetParam").cursor().shape(), Qt::WaitCursor);
  EXPECT_NE(action("frmMonAlarm").cursor().shape(), Qt::WaitCursor) << "hidden windows are left alone";
  // The default pointer must be set on the same windows again, or they would keep the hourglass
  // after the work.
  window->ChangeMousePointer(ui::kPointerDefault);
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(action("frmMonParam").cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DriveBoundWindows, SetFocusFormsHandsTheFocusToTheLastLoadedVisibleWindow) {
  window->activateWindow();
  // The window passed in is not the one that gets the focus: the terminal is given and the
  // parameter editor becomes active. The check waits because a change of the active window takes
  // effect only after events have run.
  window->SetFocusForms(&action("frmTerm"));
  EXPECT_TRUE(waitFor([this] { return QApplication::activeWindow() == &action("frmSetParam"); }))
      << "the parameter editor was loaded last";
}

}  // namespace
}  // namespace tev::shell::testing
