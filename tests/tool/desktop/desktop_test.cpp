// The desktop suite: every registered tool window on an X display under a
// window manager (under_window_manager.sh starts both), against the simulated
// drive through the real link control. Each window is opened through its menu
// button and left recording, sweeping or reading for two seconds; then either
//   - Stop is pressed in the main window, or
//   - the simulator goes away (its line hangs up) and the window's own
//     START/STOP button is pressed, and pressed again while the window is
//     still there,
// and the program must still run, Stop and the port's off option bring the
// main window back to offline work, and the windows are closed and destroyed.
// The window manager's activation events reach the windows while they close,
// which offscreen tests cannot show.
//
// A second case per window watches the main window right after connecting
// and while the window opens, asks its questions, works and closes: every
// control the connection state decides shows the connected state all the
// time (the port options, the port list, the channel controls and the
// drive-type button disabled, Init only after a link failure, the channel
// list or the connected channel's label shown), and start/stop, the mode
// frame, the motor-less button and the options button are offered once the
// window has settled and after it has closed. It also runs once with ten
// drives on a multi-drop line.
//
// A window joins the suite by a row of kWindows.

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tool/desktop/desktop_fixture.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/text_buffer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/ui/menu_host.h"
#include "tool/shell/windows/qt/shell_windows.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/reference_lists.h"

namespace tev::shell::testing {
namespace {

struct DesktopWindow {
  const char* name;          // the window the menu button opens
  const char* menuButton;    // the main window's button
  const char* actionWindow;  // the window that holds the START/STOP (or read) button
  const char* actionButton;  // that button; null: the window reads at its opening only
  int cycleMs;               // the link cycle the window needs
  bool fullFrequency;        // the start-up switch that offers frmFRA instead of frmFFT
};

const DesktopWindow kWindows[] = {
    {"frmSetParam", "cmdSetParam", "frmSetParam", "cmdParam", 50, true},
    {"frmOscilloB", "cmdDspOscillo", "frmOscilloC", "cmdAction", 10, true},
    {"frmFFT", "cmdDspFFT", "frmFFT", "cmdAction", 50, false},
    {"frmFRA", "cmdDspFRA", "frmFRA", "cmdAction", 50, true},
    {"frmMonParam", "cmdDspParam", "frmMonParam", "cmdAction", 50, true},
    {"frmMonAxis", "cmdDspAxis", "frmMonAxis", "cmdAction", 50, true},
    {"frmMonAlarm", "cmdDspAlarm", "frmMonAlarm", "cmdAction", 50, true},
    // The I/O monitor reads the I/O settings at its first activation; START is offered after it.
    {"frmMonIO", "cmdDspIO", "frmMonIO", "cmdAction", 50, true},
    // The terminal sends nothing by itself.
    {"frmTerm", "cmdOpeTerm", "frmTerm", nullptr, 50, true},
    // The table list reads all tables at its first activation; Delete, offered once they are
    // shown, writes table 0 and reads all tables again.
    {"frmSetTable", "cmdSetTable", "frmSetTable", "cmdDel", 50, true},
    {"frmViewBackup", "cmdMntBackup", "frmViewBackup", "cmdUpload", 50, true},
    // The parameter and table transfer windows upload at their first activation; Upload is offered after it.
    {"frmViewParam", "cmdMntParam", "frmViewParam", "cmdUpload", 50, true},
    {"frmViewTable", "cmdMntTable", "frmViewTable", "cmdUpload", 50, true},
    {"frmViewIO", "cmdMntIO", "frmViewIO", "cmdUpload", 50, true},
    // The operation panel's operation-right button moves the right between the PC and the controller.
    {"frmOpe", "cmdOpeOpe", "frmOpe", "cmdRS", 50, true},
    // The I/O assignment window reads the drive's assignment at its opening.
    {"frmSetIO", "cmdSetIO", "frmSetIO", nullptr, 50, true},
    // The servo tuning wizard reads its parameters and uploads the tables at its first activation.
    {"frmSvWez", "cmdServoWiz", "frmSvWez", nullptr, 50, true},
};

enum class Ending { StopInTheMainWindow, DriveLostThenStartStop };

struct Case {
  DesktopWindow window;
  Ending ending;
};

std::ostream& operator<<(std::ostream& out, const DesktopWindow& w) { return out << w.name; }
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.window; }

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.window.name) +
         (info.param.ending == Ending::StopInTheMainWindow ? "_StopInTheMainWindow" : "_DriveLostThenStartStop");
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const DesktopWindow& w : kWindows) {
    for (Ending e : {Ending::StopInTheMainWindow, Ending::DriveLostThenStartStop}) cases.push_back({w, e});
  }
  return cases;
}

class DesktopSuite : public DesktopTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(GetParam().window.cycleMs, GetParam().window.fullFrequency));
  }
};

TEST_P(DesktopSuite, TheProgramSurvivesAndReturnsToOfflineWork) {
  const DesktopWindow& w = GetParam().window;
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  window->activateWindow();
  ASSERT_TRUE(openThroughMenu(w.menuButton, w.name));
  const std::vector<QPointer<QWidget>> windows = held({w.name, w.actionWindow});
  if (w.actionButton) {
    ASSERT_TRUE(waitFor(
        [&] {
          QPushButton* b = buttonOf(w.actionWindow, w.actionButton);
          return b && b->isEnabled();
        },
        kWaitMs))
        << w.actionButton << " of " << w.actionWindow << " is offered";
    ASSERT_TRUE(press(w.actionWindow, w.actionButton));
  }
  QTest::qWait(2000);

  if (GetParam().ending == Ending::StopInTheMainWindow) {
    // The tool window is the active one when Stop is clicked; the window
    // manager activates the main window while the drive's windows close.
    if (QWidget* active = ui::WindowList::instance().find(w.actionWindow)) {
      active->activateWindow();
      waitFor([active] { return QApplication::activeWindow() == active; }, 2000);
    }
    QTest::mouseClick(mainButton("cmdChOpe"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active() && !context.connection.boChActive; },
                        kWaitMs));
  } else {
    line->hangUp();
    // STOP (or START, or the read) finds the drive gone; the link failure
    // closes the drive's windows while the handler waits. Pressed again
    // while the window is still there.
    if (w.actionButton) {
      press(w.actionWindow, w.actionButton);
      QTest::qWait(200);
      press(w.actionWindow, w.actionButton);
    } else {
      // A window without such a button: the next status read finds the loss.
      context.wrappers.GetStatusReg1(context.settings.wActiveCh);
    }
    ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs)) << "the link reports the loss";
  }
  // The window manager's activation events of the closes run.
  QTest::qWait(500);
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
  for (const DesktopWindow& other : kWindows) {
    EXPECT_FALSE(ui::WindowList::instance().isShown(other.name)) << other.name << " is closed";
  }
  EXPECT_TRUE(destroyed(windows)) << "the closed windows are destroyed";
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopSuite, ::testing::ValuesIn(allCases()), caseName);

// The terminal's reference lists, opened by its list buttons: a mouse click
// on a row shows that row's entry (range, unit, memo) and remembers it, as
// the arrow keys do.
struct ReferenceListRow {
  const char* name;  // the list window
  int listButton;    // the terminal's cmdList button that opens it
};

const ReferenceListRow kReferenceLists[] = {{"frmTermParam", 0}, {"frmTermMon", 1}, {"frmTermCom", 2}};

std::ostream& operator<<(std::ostream& out, const ReferenceListRow& r) { return out << r.name; }

class ReferenceListClicks : public DesktopTest, public ::testing::WithParamInterface<ReferenceListRow> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }

  // What the list's pane shows: range, unit and memo as one text.
  static std::string pane(ui::ToolWindow& list) {
    std::string shown;
    for (const char* box : {"txtMin", "txtMax", "txtUnit"}) {
      if (auto* edit = qobject_cast<QLineEdit*>(list.controls().find(box))) shown += edit->text().toStdString() + "|";
    }
    if (auto* reference = qobject_cast<terminal::ReferenceListWindow*>(&list)) {
      return shown + reference->memoText().toStdString();
    }
    return shown + qobject_cast<terminal::CommandListWindow*>(&list)->memoText().toStdString();
  }
  // What the pane must show for the entry of `number`, and the number the
  // list remembers.
  std::string expected(const char* name, std::int32_t number) {
    const model::DriveModel& model = context.driveModel();
    const std::string list(name);
    if (list == "frmTermCom") return terminal::commandMemo(model.commands, number).value_or("?");
    const auto info = list == "frmTermParam"
                          ? terminal::parameterInfo(model.params, model.values, number)
                          : terminal::monitorInfo(model.monitors, number, context.drive.wDriveKindValue);
    if (!info) return "?";
    return (list == "frmTermParam" ? info->min + "|" + info->max + "|" : std::string()) + info->unit + "|" + info->memo;
  }
  std::int32_t remembered(const char* name) const {
    const std::string list(name);
    if (list == "frmTermParam") return context.settings.wLastParamNo;
    if (list == "frmTermMon") return context.settings.wLastMonNo;
    return context.settings.wLastComNo;
  }
};

TEST_P(ReferenceListClicks, AMouseClickOnARowShowsThatEntry) {
  const ReferenceListRow& r = GetParam();
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  window->activateWindow();
  QPointer<ui::ToolWindow> term = openThroughMenu("cmdOpeTerm", "frmTerm");
  ASSERT_TRUE(term);
  QPushButton* opener = term->controls().get<QPushButton>("cmdList", r.listButton);
  ASSERT_TRUE(waitFor([&] { return opener->isEnabled(); }, kWaitMs));
  QTest::mouseClick(opener, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return ui::WindowList::instance().isShown(r.name); }, kWaitMs)) << r.name;
  QPointer<ui::ToolWindow> list = qobject_cast<ui::ToolWindow*>(ui::WindowList::instance().find(r.name));
  ASSERT_TRUE(list);
  list->activateWindow();
  ASSERT_TRUE(waitFor([&] { return list && QApplication::activeWindow() == list; }, kWaitMs));
  auto* rows = list->findChild<QListWidget*>("lstList");
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->count(), 4);
  // Rows apart from each other and from the preselected one, the last one scrolled to.
  for (const int row : {2, 0, rows->count() - 1, 1}) {
    SCOPED_TRACE(row);
    QListWidgetItem* item = rows->item(row);
    rows->scrollToItem(item);
    QApplication::processEvents();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(item).center());
    const std::int32_t number = item->data(Qt::UserRole).toInt();
    ASSERT_TRUE(waitFor([&] { return list && rows->currentItem() == item; }, kWaitMs)) << "the click reached the row";
    EXPECT_EQ(pane(*list), expected(r.name, number)) << "row of " << number;
    if (std::string(r.name) != "frmTermMon" || number < terminal::kFirstExtMonitor) {
      EXPECT_EQ(remembered(r.name), number);
    }
  }
  list->close();
  term->close();
  ASSERT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown("frmTerm"); }, kWaitMs));
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

INSTANTIATE_TEST_SUITE_P(Lists, ReferenceListClicks, ::testing::ValuesIn(kReferenceLists),
                         [](const ::testing::TestParamInfo<ReferenceListRow>& info) {
                           return std::string(info.param.name);
                         });

// Offline file work as a user does it, with the program's own message box
// and the real file dialogs on the desktop: the operation table window's
// New then Save never offers the family's shipped template (the dialog
// starts in the PARAM folder without a name, Enter alone saves nothing, a
// typed name lands there), and closing the table window or the I/O
// assignment window with changes not yet saved asks first: Cancel keeps the
// window and its changes, No drops them, Yes saves them.
class OfflineFileWork : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
    // The user answers every modal window here.
    modalWatch.stop();
    services::setMessageBoxPresenter(std::make_shared<windows::MsgBoxPresenter>());
    ui::setFileChooser(nullptr);
  }
  void TearDown() override {
    services::setMessageBoxPresenter(messages);
    DesktopTest::TearDown();
  }

  // What the user met in the modal windows of one step.
  struct Met {
    std::vector<std::string> folders;  // each file dialog's folder and proposed name
    std::vector<std::string> names;
    std::vector<std::string> messages;  // each message box's text
  };

  // Runs `step` (a click that opens modal windows) and answers them as they
  // come: a file dialog by `name` (typed over its name, then Enter; "" keeps
  // the name it proposes, Enter again), a message box by the button of the
  // next answer in `buttons` (cmdYes, cmdNo or cmdCancel) that it offers,
  // else by OK.
  Met answering(const std::function<void()>& step, const std::string& name, std::deque<const char*> buttons) {
    Met met;
    QPointer<QWidget> handled;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || modal == handled) return;
      handled = modal;
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        met.folders.push_back(dialog->directory().absolutePath().toStdString());
        met.names.push_back(edit ? edit->text().toStdString() : std::string("?"));
        if (!edit) {
          dialog->reject();
          return;
        }
        // Enter on the name as proposed first: an empty name saves nothing.
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible() && !name.empty()) {
          edit->setText(QString::fromStdString(name));
          QTest::keyClick(edit, Qt::Key_Return);
        }
        if (dialog->isVisible()) dialog->reject();
      } else if (auto* box = qobject_cast<windows::MsgBoxWindow*>(modal)) {
        met.messages.push_back(box->findChild<QLabel*>(QStringLiteral("lblMsg"))->text().toStdString());
        // The next answer when the box offers it; a box of OK alone (a
        // report) is answered OK and keeps the answer for the next box.
        auto* pressed = buttons.empty() ? nullptr : box->findChild<QPushButton*>(QLatin1String(buttons.front()));
        if (pressed && pressed->isVisible()) {
          buttons.pop_front();
        } else {
          pressed = box->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        }
        if (pressed && pressed->isVisible()) {
          QTest::mouseClick(pressed, Qt::LeftButton);
        } else {
          ADD_FAILURE() << "the message box offers no answer of the user's: " << met.messages.back();
          for (const char* any : {"cmdNo", "cmdCancel"}) {
            auto* b = box->findChild<QPushButton*>(QLatin1String(any));
            if (b && b->isVisible()) {
              b->click();
              break;
            }
          }
        }
      }
    });
    user.start();
    step();
    user.stop();
    return met;
  }

  static std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path familyData(const char* sub) const { return data.path() / "J6" / sub; }
  // Offline work on the J6 family, as the drive-type dialog leaves it.
  void startOfflineJ6() {
    startWindow();
    context.drive.wDriveFamily = 0;
    context.drive.szParamDefName = "J6_STD1_PRMDEF.DEF";
    window->model().ChangeMenu();
  }
  // A change in the operation table window: Delete on the list's row `row`.
  static void deleteTableRow(ui::ToolWindow* tables, int row) {
    auto* grid = tables->findChild<ui::RecordGrid*>(QStringLiteral("lstTable"));
    ASSERT_NE(grid, nullptr);
    tables->activateWindow();
    grid->setFocus();
    grid->setRow(row);
    QTest::keyClick(grid, Qt::Key_Delete);
  }
  static bool closed(const QPointer<ui::ToolWindow>& w) { return !w || w->closing(); }
};

TEST_F(OfflineFileWork, NewThenSaveKeepsTheTemplateAndCloseAsksForChangesNotYetSaved) {
  startOfflineJ6();
  const std::filesystem::path templateFile = familyData("DAT") / "TEMPLATE.TBL";
  const std::string shipped = bytesOf(templateFile);
  ASSERT_FALSE(shipped.empty());
  const std::string saved = services::csGetMsgText(9);

  // The operation tables: New, then Save with Enter, then a typed name.
  QPointer<ui::ToolWindow> tables = openThroughMenu("cmdSetTable", "frmSetTable");
  ASSERT_TRUE(tables);
  // New asks nothing (a question would be answered No).
  Met met = answering([] { press("frmSetTable", "cmdNew"); }, "", {"cmdNo"});
  EXPECT_TRUE(met.messages.empty());
  ASSERT_TRUE(buttonOf("frmSetTable", "cmdSave")->isEnabled());
  // Yes, should the dialog offer an existing file to overwrite.
  met = answering([] { press("frmSetTable", "cmdSave"); }, "mine", {"cmdYes"});
  ASSERT_EQ(met.folders.size(), 1u) << "one save dialog";
  EXPECT_EQ(met.folders[0], familyData("PARAM").string());
  EXPECT_EQ(met.names[0], "") << "no name proposed after New";
  EXPECT_EQ(bytesOf(templateFile), shipped) << "the shipped template is left as it was";
  EXPECT_TRUE(std::filesystem::exists(familyData("PARAM") / "mine.tbl"));
  EXPECT_EQ(met.messages, std::vector<std::string>{saved});

  // A change (Delete on table 3), then Close: Cancel keeps the window, No closes it.
  ASSERT_NO_FATAL_FAILURE(deleteTableRow(tables, 4));
  const std::string question = services::csGetMsgText(80);
  met = answering([] { press("frmSetTable", "cmdClose"); }, "", {"cmdCancel"});
  EXPECT_EQ(met.messages, std::vector<std::string>{question});
  EXPECT_FALSE(closed(tables)) << "Cancel keeps the window";
  met = answering([] { press("frmSetTable", "cmdClose"); }, "", {"cmdNo"});
  EXPECT_EQ(met.messages, std::vector<std::string>{question});
  ASSERT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown("frmSetTable"); }, kWaitMs)) << "No closes it";

  // The I/O assignment of a file of the user's: a negative-logic box
  // unticked, Close, Yes: the save dialog proposes the file, Enter, Yes to
  // overwriting it; the file holds the change.
  const std::filesystem::path ioFile = familyData("PARAM") / "drive.ioc";
  {
    model::BlockBitTable<model::IoAssign> in{};
    model::BlockBitTable<model::IoAssign> out{};
    for (int k = 0; k < 8; ++k) {
      model::IoAssign& r = in.at(0, k);
      r.boAssign = model::kFlagOn;
      r.hLBit = static_cast<std::int16_t>(k);
      r.boLogic = model::flagOf(k != 1);
    }
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    datafile::ViewerTables viewer;
    datafile::DataFileWriter writer({context.driveModel(), viewer, context.drive, drive, ui, clock});
    writer.vWriteBackupHeader(buffer);
    writer.vWriteBackupDate(buffer);
    writer.vWriteIoSection(buffer, 8, 0, in, out, 0, 0);
    ASSERT_EQ(datafile::wSaveBackupText(buffer, ioFile), 0);
  }
  QPointer<ui::ToolWindow> assignment = openThroughMenu("cmdSetIO", "frmSetIO");
  ASSERT_TRUE(assignment);
  met = answering([] { press("frmSetIO", "cmdLoad"); }, ioFile.string(), {});
  ASSERT_TRUE(buttonOf("frmSetIO", "cmdSave")->isEnabled()) << "the file is open";
  auto* negative = assignment->controls().get<QCheckBox>("chkPNaga", 1);
  ASSERT_TRUE(negative->isVisible() && negative->isChecked());
  assignment->activateWindow();
  QTest::mouseClick(negative, Qt::LeftButton, {}, negative->rect().center());
  ASSERT_FALSE(negative->isChecked());
  met = answering([] { press("frmSetIO", "cmdClose"); }, "", {"cmdCancel"});
  EXPECT_EQ(met.messages, std::vector<std::string>{services::csGetMsgText(81)});
  EXPECT_FALSE(closed(assignment)) << "Cancel keeps the window";
  EXPECT_FALSE(negative->isChecked()) << "and the change";
  met = answering([] { press("frmSetIO", "cmdClose"); }, "", {"cmdYes", "cmdYes"});
  ASSERT_EQ(met.folders.size(), 1u) << "the save dialog";
  EXPECT_EQ(met.names[0], ioFile.filename().string()) << "the file opened";
  EXPECT_EQ(met.messages,
            (std::vector<std::string>{services::csGetMsgText(81), services::csGetMsgText(8), saved}));
  ASSERT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown("frmSetIO"); }, kWaitMs)) << "Yes closes it";
  // The file read back: input bit 1 of positive logic now.
  model::IoModel& io = context.driveModel().io;
  io.udIoAssignIn = {};
  datafile::StringTextBuffer buffer;
  datafile::OfflineDrive drive;
  datafile::DataFileUi ui;
  datafile::SystemClock clock;
  datafile::ViewerTables viewer;
  datafile::DataFileReader reader({context.driveModel(), viewer, context.drive, drive, ui, clock});
  ASSERT_EQ(reader.wLoadBackupText(datafile::kLoadLive, buffer, ioFile), 0) << reader.failure();
  EXPECT_EQ(io.udIoAssignIn.at(0, 1).boLogic, model::kFlagOn);
}

// The program's close while the operation table window holds changes not yet
// saved: the window asks first; Cancel keeps the program, the window and its
// changes; No drops them and the program closes.
TEST_F(OfflineFileWork, TheProgramsCloseAsksForAWindowsChangesNotYetSaved) {
  startOfflineJ6();
  QPointer<ui::ToolWindow> tables = openThroughMenu("cmdSetTable", "frmSetTable");
  ASSERT_TRUE(tables);
  answering([] { press("frmSetTable", "cmdNew"); }, "", {"cmdNo"});
  ASSERT_NO_FATAL_FAILURE(deleteTableRow(tables, 4));
  const std::vector<std::string> question{services::csGetMsgText(80)};

  Met met = answering([this] { window->close(); }, "", {"cmdCancel"});
  EXPECT_EQ(met.messages, question);
  EXPECT_TRUE(window->isVisible()) << "Cancel keeps the program";
  EXPECT_FALSE(closed(tables)) << "and the window";
  auto* edited = dynamic_cast<ui::UnsavedChangesWindow*>(tables.data());
  ASSERT_NE(edited, nullptr);
  EXPECT_TRUE(edited->unsavedChanges()) << "with its changes";

  met = answering([this] { window->close(); }, "", {"cmdNo"});
  EXPECT_EQ(met.messages, question);
  ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, kWaitMs)) << "No closes the program";
  EXPECT_TRUE(closed(tables));
}

// The main window's controls that the connection state decides, against the
// connected state: every departure seen, with the moment it was seen.
class ConnectedControlsWatch {
 public:
  ConnectedControlsWatch(MainWindow& main, const ConnectionState& connection, bool singleDrive)
      : main_(main), connection_(connection), singleDrive_(singleDrive) {}

  // The controls as the window shows them now; `settled`: the controls the
  // connected state offers must be offered too (not while a window opening
  // holds the menu locked).
  void check(const std::string& when, bool settled) {
    const ui::ControlMap& c = main_.controls();
    // A toolbar button: its action, and its button on the toolbar.
    QAction* drvType = main_.toolAction("DrvType");
    QAction* option = main_.toolAction("Option");
    QWidget* drvTypeButton = main_.toolBar()->widgetForAction(drvType);
    QWidget* optionButton = main_.toolBar()->widgetForAction(option);
    const struct {
      const char* name;
      bool seen;
      bool expected;
    } always[] = {
        {"optPortOff", c.find("optPortOff")->isEnabled(), false},
        {"optPortOn", c.find("optPortOn")->isEnabled(), false},
        {"cmbPort", c.find("cmbPort")->isEnabled(), false},
        {"optCh(0)", c.find("optCh", 0)->isEnabled(), false},
        {"optCh(1)", c.find("optCh", 1)->isEnabled(), false},
        {"cmbCh", c.find("cmbCh")->isEnabled(), false},
        {"cmdInit", c.find("cmdInit")->isEnabled(), connection_.boReinitNeeded},
        {"the drive-type action", drvType->isEnabled(), false},
        {"the drive-type button", drvTypeButton->isEnabled(), false},
    };
    for (const auto& row : always) {
      if (row.seen != row.expected) note(when, row.name, row.expected ? " disabled" : " enabled");
    }
    // Shown or hidden by the connection state alone: no lock changes them.
    const struct {
      const char* name;
      bool seen;
      bool expected;
    } visible[] = {
        {"cmbCh", c.find("cmbCh")->isVisibleTo(&main_), singleDrive_},
        {"lblDriver2", c.find("lblDriver2")->isVisibleTo(&main_), !singleDrive_},
    };
    for (const auto& row : visible) {
      if (row.seen != row.expected) note(when, row.name, row.expected ? " hidden" : " shown");
    }
    if (!settled) return;
    const struct {
      const char* name;
      bool seen;
    } offered[] = {
        {"cmdChOpe", c.find("cmdChOpe")->isEnabled()},
        {"fPort", c.find("fPort")->isEnabled()},
        {"fCh", c.find("fCh")->isEnabled()},
        {"fMode", c.find("fMode")->isEnabled()},
        {"picMode1", c.find("picMode1")->isEnabled()},
        {"txtMode(0)", c.find("txtMode", 0)->isEnabled()},
        {"picMode2", c.find("picMode2")->isEnabled()},
        {"txtMode(1)", c.find("txtMode", 1)->isEnabled()},
        {"cmdMode", c.find("cmdMode")->isEnabled() || connection_.boTermOnly},
        {"the options button", option->isEnabled() && optionButton->isEnabled()},
    };
    for (const auto& row : offered) {
      if (!row.seen) note(when, row.name, " disabled");
    }
  }

  // Checks the controls every few milliseconds and at every message box,
  // until stopped.
  void watch(const std::string& when) {
    when_ = when;
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { check(when_ + " (a look while events run)", false); });
    timer_.start();
  }
  void setMoment(const std::string& when) { when_ = when; }
  void stop() { timer_.stop(); }

  const std::vector<std::string>& departures() const { return departures_; }

 private:
  void note(const std::string& when, const char* name, const char* seen) {
    std::string text = when + ": " + name + seen;
    // A departure seen by many looks is reported once.
    if (std::find(departures_.begin(), departures_.end(), text) == departures_.end()) departures_.push_back(text);
  }

  MainWindow& main_;
  const ConnectionState& connection_;
  bool singleDrive_;
  QTimer timer_;
  std::string when_;
  std::vector<std::string> departures_;
};

// Answers every message box as the suite's presenter does, after a look at
// the main window's controls while the box is up.
class LookingMessages : public services::MessageBoxPresenter {
 public:
  LookingMessages(std::shared_ptr<services::MessageBoxPresenter> answer, ConnectedControlsWatch& watch)
      : answer_(std::move(answer)), watch_(watch) {}
  std::int32_t present(const services::MessageBoxRequest& request) override {
    watch_.check("while the message \"" + request.message.toStdString() + "\" is up", false);
    return answer_->present(request);
  }

 private:
  std::shared_ptr<services::MessageBoxPresenter> answer_;
  ConnectedControlsWatch& watch_;
};

// A row of the main-controls case: a window, with one drive or with ten
// drives on a multi-drop line.
struct MainControlsCase {
  DesktopWindow window;
  int drives;  // 1: one drive in single-drive mode; more: a multi-drop line
};

std::ostream& operator<<(std::ostream& out, const MainControlsCase& c) {
  return out << c.window << (c.drives > 1 ? " with " + std::to_string(c.drives) + " drives" : std::string());
}

// Every window with one drive; on a multi-drop line the parameter transfer
// window, which uploads from the connected channel at its opening.
std::vector<MainControlsCase> mainControlsCases() {
  std::vector<MainControlsCase> cases;
  for (const DesktopWindow& w : kWindows) cases.push_back({w, 1});
  for (const DesktopWindow& w : kWindows) {
    if (std::string_view(w.name) == "frmViewParam") cases.push_back({w, 10});
  }
  return cases;
}

class MainControlsSuite : public DesktopTest, public ::testing::WithParamInterface<MainControlsCase> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // The dialogs the main window opens by name (options, drive type,
    // motor-less, version ...), registered as the program registers them, so
    // that their buttons are offered as in the program.
    for (windows::WindowFactoryEntry& entry : windows::commonWindowFactories(
             [this]() -> windows::ShellAccess& { return *context.shellAccess; })) {
      mainDialogs.emplace_back(entry.name);
      ui::registerWindow(entry.name, std::move(entry.make));
    }
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(GetParam().window.cycleMs, GetParam().window.fullFrequency));
  }
  void TearDown() override {
    DesktopTest::TearDown();
    for (const std::string& name : mainDialogs) ui::unregisterWindow(name);
  }

  // One J6 drive connected, or `drives` J6 drives on a multi-drop line (at
  // channels 1 to `drives`) scanned and the seventh entry's drive connected
  // (the first when fewer are there).
  void connectLine(int drives) {
    if (drives == 1) {
      ASSERT_NO_FATAL_FAILURE(connectDrive());
      return;
    }
    context.settings.wConnectMode = 0;
    startLine([drives](drivesim::SimLine& l) {
      for (int a = 0; a < drives; ++a) {
        l.addDrive(static_cast<std::uint8_t>(a), drivesim::DrivePreset::of(drivesim::Family::J6));
      }
    });
    MainWindow& w = startWindow();
    openPort();
    ASSERT_TRUE(context.connection.boPortOpen);
    ASSERT_EQ(w.model().view().channels.size(), static_cast<std::size_t>(drives)) << "the scan finds every drive";
    w.model().cmbChClick(drives > 6 ? 6 : 0);
    w.model().cmdChOpeClick();
    ASSERT_TRUE(waitFor([&] { return !w.model().sequence().active(); }, 60000));
    ASSERT_EQ(w.model().sequence().state(), ConnectionSequence::State::Connected);
  }

  // A mouse click on the toolbar's drive-type button; a dialog it opens is
  // answered by the modal watch.
  void pressDriveTypeButton() {
    QWidget* button = window->toolBar()->widgetForAction(window->toolAction("DrvType"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
  }

  std::vector<std::string> mainDialogs;
};

TEST_P(MainControlsSuite, TheMainWindowKeepsItsConnectedControlsWhileTheWindowIsOpenAndAfterItClosed) {
  const DesktopWindow& w = GetParam().window;
  ASSERT_NO_FATAL_FAILURE(connectLine(GetParam().drives));
  ConnectedControlsWatch watch(*window, context.connection, context.settings.wConnectMode == 1);
  watch.check("right after connecting", true);
  // The drive-type button pressed as a user would: while a drive is
  // connected it opens nothing (its dialog would rebuild the working list
  // for another drive).
  const std::size_t modalsBefore = modalsAnswered.size();
  ASSERT_NO_FATAL_FAILURE(pressDriveTypeButton());
  EXPECT_EQ(modalsAnswered.size(), modalsBefore) << "the drive-type button opened a dialog while connected";
  window->activateWindow();
  watch.check("before the window opens", true);
  services::setMessageBoxPresenter(std::make_shared<LookingMessages>(messages, watch));
  // The suite's presenter again when the case ends, however it ends.
  struct Restore {
    std::shared_ptr<SilentMessages> presenter;
    ~Restore() { services::setMessageBoxPresenter(presenter); }
  } restore{messages};
  watch.watch("while the window opens");
  QPointer<ui::ToolWindow> opened = openThroughMenu(w.menuButton, w.name);
  ASSERT_TRUE(opened) << w.name;
  watch.setMoment("while the window is open");
  // The window's own reads at its opening end: the menu is unlocked, no
  // progress window is up (a window refuses to close while its reads show
  // one) and the window's action button offered. Then the window manager's
  // activations of the windows run for a while.
  ASSERT_TRUE(waitFor(
      [&] {
        if (window->model().menuLocked()) return false;
        if (ui::WindowList::instance().isShown("frmMainStatus")) return false;
        if (!w.actionButton) return true;
        QPushButton* b = buttonOf(w.actionWindow, w.actionButton);
        return b && b->isEnabled();
      },
      kWaitMs))
      << w.name << " ends its opening reads";
  QTest::qWait(1000);
  watch.check("with the window open", true);
  const std::vector<QPointer<QWidget>> windows = held({w.name, w.actionWindow});

  // The user closes the window by its close box.
  watch.setMoment("while the window closes");
  opened->activateWindow();
  opened->close();
  ASSERT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown(w.name); }, kWaitMs)) << w.name << " closes";
  watch.setMoment("after the window closed");
  QTest::qWait(500);
  watch.check("after the window closed", true);
  watch.stop();
  EXPECT_TRUE(watch.departures().empty()) << [&] {
    std::string all;
    for (const std::string& d : watch.departures()) all += "\n  " + d;
    return "the main window departs from the connected state:" + all;
  }();
  EXPECT_TRUE(context.connection.boChActive && context.connection.boPortOpen) << "still connected";
  EXPECT_TRUE(destroyed(windows)) << "the closed windows are destroyed";
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
  EXPECT_TRUE(window->toolBar()->widgetForAction(window->toolAction("DrvType"))->isEnabled())
      << "offline work offers the drive-type button again";
}

INSTANTIATE_TEST_SUITE_P(Windows, MainControlsSuite, ::testing::ValuesIn(mainControlsCases()),
                         [](const ::testing::TestParamInfo<MainControlsCase>& info) {
                           return std::string(info.param.window.name) +
                                  (info.param.drives > 1
                                       ? "_" + std::to_string(info.param.drives) + "DrivesOnAMultiDropLine"
                                       : std::string());
                         });

}  // namespace
}  // namespace tev::shell::testing
