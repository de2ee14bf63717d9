// Where the file dialogs start, for one window of each feature opened through
// its menu button, in offline work or against the simulated drive: the open
// and save dialogs are offered the drive family's PARAM folder of the data
// set, which the sample data set ships; once that folder is gone, the
// family's data folder, never a folder that does not exist (the dialog would
// then start in the working folder). Each open that a later save needs is
// answered with a file the window takes, kept in the family's DAT folder of
// the data set; no save dialog is then proposed that file, nor any other of
// the data set the program ships. Every save is cancelled.

#include <QPushButton>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/drivesim/sim_plant.h"
#include "tests/tool/shell/e2e/program_windows_fixture.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/text_buffer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/tuning/fra_calc.h"
#include "tool/tuning/fra_csv.h"
#include "tool/ui/file_chooser.h"

namespace tev::shell::testing {
namespace {

enum class Dialog { None, Open, Save };
// What an open dialog is answered with ("" for a save): a backup or a sweep
// written for the case, or the family's condition file the data set ships.
enum class Answer { Cancel, Backup, Sweep, Condition };

// A button pressed in a window (a tool window of the window list, or a
// top-level dialog of that name) and the dialog it must offer. A press that
// offers no dialog (one that opens a dialog window or starts a sweep) is made
// in the first round only.
struct Press {
  const char* window;
  const char* button;
  Dialog dialog;
  Answer answer = Answer::Cancel;
};

struct DialogWindow {
  const char* name;        // the case
  const char* menuButton;  // the main window's button
  const char* window;      // the window it opens
  bool connected;          // against a drive, else in offline work
  drivesim::Family family;
  std::vector<Press> presses;
};

std::ostream& operator<<(std::ostream& out, const DialogWindow& w) { return out << w.name; }

using F = drivesim::Family;

const DialogWindow kWindows[] = {
    {"ParameterEditor", "cmdSetParam", "frmSetParam", false, F::J6,
     {{"frmSetParam", "cmdLoad", Dialog::Open, Answer::Backup}, {"frmSetParam", "cmdSave", Dialog::Save}}},
    {"ScopeFileAndPrint", "cmdDspOscillo", "frmOscilloB", false, F::J6,
     {{"frmOscilloB", "cbFilePrint", Dialog::None},
      {"frmOscilloFile", "cmdLoad", Dialog::Open, Answer::Condition},
      {"frmOscilloFile", "cmdSave", Dialog::Save},
      {"frmOscilloFile", "cmdBitmap", Dialog::Save}}},
    {"FrequencyResponseFiles", "cmdDspFRA", "frmFRA", false, F::J6,
     {{"frmFRA", "cmdLoad", Dialog::Open, Answer::Sweep},
      {"frmFRA", "cmdParamLoad", Dialog::Open, Answer::Backup},
      {"frmFRA", "cmdParamSave", Dialog::Save}}},
    {"FrequencyResponseSweepCsv", "cmdDspFRA", "frmFRA", true, F::J6,
     {{"frmFRA", "cmdAction", Dialog::None}, {"frmFRA", "cmdFile", Dialog::Save}}},
    {"OperationTables", "cmdSetTable", "frmSetTable", false, F::J6,
     {{"frmSetTable", "cmdLoad", Dialog::Open, Answer::Backup}, {"frmSetTable", "cmdSave", Dialog::Save}}},
    {"IoAssignment", "cmdSetIO", "frmSetIO", false, F::J6,
     {{"frmSetIO", "cmdLoad", Dialog::Open, Answer::Backup}, {"frmSetIO", "cmdSave", Dialog::Save}}},
    {"TextViewer", "cmdMntBackup", "frmViewText", false, F::J6, {{"frmViewText", "cmdOpen", Dialog::Open}}},
    {"AlarmMonitorSave", "cmdDspAlarm", "frmMonAlarm", true, F::L6, {{"frmMonAlarm", "cmdSave", Dialog::Save}}},
    {"Backup", "cmdMntBackup", "frmViewBackup", true, F::J6,
     {{"frmViewBackup", "cmdOpen", Dialog::Open, Answer::Backup}, {"frmViewBackup", "cmdSave", Dialog::Save}}},
    {"ParameterTransfer", "cmdMntParam", "frmViewParam", true, F::J6,
     {{"frmViewParam", "cmdOpen", Dialog::Open, Answer::Backup}, {"frmViewParam", "cmdSave", Dialog::Save}}},
    {"TableTransfer", "cmdMntTable", "frmViewTable", true, F::N6,
     {{"frmViewTable", "cmdOpen", Dialog::Open, Answer::Backup}, {"frmViewTable", "cmdSave", Dialog::Save}}},
    {"IoTransfer", "cmdMntIO", "frmViewIO", true, F::J6,
     {{"frmViewIO", "cmdOpen", Dialog::Open, Answer::Backup}, {"frmViewIO", "cmdSave", Dialog::Save}}},
};

class FileDialogFolders : public ProgramWindowsTest, public ::testing::WithParamInterface<DialogWindow> {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpWindows(50, true));
    ui::setFileChooser(&chooser);
  }
  void TearDown() override {
    ProgramWindowsTest::TearDown();
    ui::setFileChooser(nullptr);
  }

  // The window `name`: a tool window of the window list, else a shown
  // top-level widget of that name (the oscilloscope's dialogs).
  static QWidget* windowNamed(const char* name) {
    if (QWidget* w = ui::WindowList::instance().find(name)) return w;
    const QWidgetList all = QApplication::topLevelWidgets();
    const auto found = std::find_if(all.begin(), all.end(), [name](QWidget* w) {
      return w->isVisible() && w->objectName() == QLatin1String(name);
    });
    return found == all.end() ? nullptr : *found;
  }

  // A backup file of the program's tables (parameters, operation tables and
  // an I/O section of 12 inputs and 6 outputs), which the parameter editor,
  // the table and I/O windows and the transfer windows take, in `folder`.
  std::string writeBackup(const std::filesystem::path& folder) {
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    datafile::ViewerTables viewer;
    model::IoModel& io = context.driveModel().io;
    datafile::DataFileWriter writer({context.driveModel(), viewer, context.drive, drive, ui, clock});
    writer.vWriteBackupHeader(buffer);
    writer.vWriteBackupDate(buffer);
    writer.vWriteParamSection(buffer);
    writer.vWriteTableSection(buffer);
    writer.vWriteIoSection(buffer, 12, 6, io.udIoAssignIn, io.udIoAssignOut, 0, 0);
    const std::filesystem::path path = folder / "drive.wha";
    EXPECT_EQ(datafile::wSaveBackupText(buffer, path), 0);
    return path.string();
  }

  // A sweep of the simulated plant as the frequency-response window saves one.
  std::string writeSweep() {
    tuning::FraData sweep;
    for (const drivesim::SweepPoint& p : drivesim::sweep(drivesim::LoopSettings{}, drivesim::PlantSettings{}, 3000, 1000)) {
      sweep.storePoint(drivesim::toFixed16(p.hz), drivesim::toFixed16(p.reference.real()),
                       drivesim::toFixed16(p.reference.imag()), drivesim::toFixed16(p.test.real()),
                       drivesim::toFixed16(p.test.imag()));
    }
    tuning::vCalcFraPoints(sweep, false);
    const std::filesystem::path path = files.path() / "sweep.csv";
    EXPECT_EQ(tuning::SaveFile(sweep, path), 0);
    return path.string();
  }

  // Presses each button of the row once it is enabled; each dialog press
  // must offer its dialog in `folder`, which exists.
  void pressAll(const DialogWindow& row, const std::string& folder, bool firstRound) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const Press& p : row.presses) {
      if (p.dialog == Dialog::None && !firstRound) continue;
      SCOPED_TRACE(std::string(p.window) + " " + p.button);
      QPushButton* button = nullptr;
      ASSERT_TRUE(waitFor(
          [&] {
            QWidget* w = windowNamed(p.window);
            button = w ? w->findChild<QPushButton*>(QLatin1String(p.button)) : nullptr;
            return button && button->isVisible() && button->isEnabled();
          },
          kWaitMs))
          << "the button is offered";
      chooser.answers = {p.answer == Answer::Backup      ? backup
                         : p.answer == Answer::Sweep     ? sweep
                         : p.answer == Answer::Condition ? condition
                                                         : std::string()};
      const std::size_t before = chooser.offers.size();
      button->window()->activateWindow();
      QTest::mouseClick(button, Qt::LeftButton);
      QApplication::processEvents();
      if (p.dialog == Dialog::None) {
        EXPECT_EQ(chooser.offers.size(), before) << "no file dialog";
        continue;
      }
      ASSERT_EQ(chooser.offers.size(), before + 1) << "one file dialog";
      const ScriptedChooser::Offer& offer = chooser.offers.back();
      EXPECT_EQ(offer.save, p.dialog == Dialog::Save);
      EXPECT_EQ(offer.folder, folder);
      if (offer.save && !offer.proposed.empty()) {
        const std::filesystem::path proposed(offer.proposed);
        EXPECT_FALSE(services::boShippedDataFile(proposed.is_absolute() ? proposed : std::filesystem::path(offer.folder) / proposed))
            << "proposed " << offer.proposed;
      }
    }
  }

  // The family's data folder of the data set, with `sub` after it.
  std::string familyFolder(drivesim::Family family, const std::string& sub) const {
    return data.path().string() + "/" + drivesim::familyName(family) + "/" + sub;
  }

  tev::testing::TempDir files;
  ScriptedChooser chooser;
  std::string backup;
  std::string sweep;
  std::string condition;
};

TEST_P(FileDialogFolders, TheDialogsStartInTheFamilysParamFolderOrElseItsDataFolder) {
  const DialogWindow& row = GetParam();
  if (row.connected) {
    // The servo on and short sweeps, for the frequency-response window.
    startLine([&row](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(row.family));
      l.withDrive(0, [](drivesim::SimDrive& d) {
        d.state().motion.servoOn = true;
        d.state().streams.plant.points = 30;
        d.markChanged();
      });
    });
    ASSERT_NO_FATAL_FAILURE(connectWindow(60000));
  } else {
    // Offline work with a drive variant chosen, as the drive-type dialog leaves it.
    startWindow();
    ASSERT_EQ(row.family, F::J6) << "offline work starts on the J6 family";
    context.drive.szParamDefName = "J6_STD1_PRMDEF.DEF";
    window->model().ChangeMenu();
  }
  // Files of the data set: the backup kept in the family's DAT folder.
  backup = writeBackup(familyFolder(row.family, "DAT"));
  sweep = writeSweep();
  condition = familyFolder(row.family, "DAT/CLIST_ADJUST.CSV");
  ASSERT_TRUE(openThroughMenu(row.menuButton, row.window));

  // The data set as shipped: the family's PARAM folder.
  ASSERT_NO_FATAL_FAILURE(pressAll(row, familyFolder(row.family, "PARAM/"), true));

  // A data set without it: the family's data folder.
  std::filesystem::remove_all(familyFolder(row.family, "PARAM"));
  ASSERT_NO_FATAL_FAILURE(pressAll(row, familyFolder(row.family, ""), false));
}

INSTANTIATE_TEST_SUITE_P(Windows, FileDialogFolders, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<DialogWindow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::shell::testing
