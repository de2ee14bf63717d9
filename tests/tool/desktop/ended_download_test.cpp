// A Download that ended NG leaves its write-progress window open with OK for
// the user. Each row runs a transfer window's Download to its end against a
// drive that falls silent in the middle of the writes, or that refuses one
// write while the link stays up; then the user, without pressing that OK,
// clicks Stop or the Exit button of the main window with the mouse. The
// click goes through the X server, so that the window manager activates the
// main window as it does for a user. The program must live, and the
// write-progress window must be gone with its transfer window: nothing left
// dangling.
//
// A row joins by a line of kEndedDownloads.

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/desktop/desktop_fixture.h"
#include "tests/tool/desktop/x_click.h"
#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::shell::testing {
namespace {

// A transfer window's Download and the drive write its fault strikes.
struct EndedDownload {
  const char* name;
  const char* menuButton;  // the main window's button that opens the window
  const char* window;
  std::uint16_t writeCode;  // the write the fault strikes
  int writesBefore;         // that many of them are carried out first
};

constexpr std::uint16_t kParamWrite = 0x2000;
constexpr std::uint16_t kTableWrite = 0x4051;
constexpr std::uint16_t kIoAssignWrite = 0x404C;

const EndedDownload kEndedDownloads[] = {
    {"BackupDownload", "cmdMntBackup", "frmViewBackup", kParamWrite, 1},
    {"ParameterDownload", "cmdMntParam", "frmViewParam", kParamWrite, 1},
    {"TableDownload", "cmdMntTable", "frmViewTable", kTableWrite, 1},
    {"IoDownload", "cmdMntIO", "frmViewIO", kIoAssignWrite, 3},
};

enum class NgBy { LinkLost, OneRefusal };
enum class Click { Stop, Exit };

struct EndedDownloadCase {
  EndedDownload download;
  NgBy by;
  Click click;
};

std::ostream& operator<<(std::ostream& out, const EndedDownloadCase& c) { return out << c.download.name; }

std::vector<EndedDownloadCase> endedDownloadCases() {
  std::vector<EndedDownloadCase> cases;
  for (const EndedDownload& d : kEndedDownloads) {
    for (NgBy by : {NgBy::LinkLost, NgBy::OneRefusal}) {
      for (Click click : {Click::Stop, Click::Exit}) cases.push_back({d, by, click});
    }
  }
  return cases;
}

class EndedDownloadSuite : public DesktopTest, public ::testing::WithParamInterface<EndedDownloadCase> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }

  // What the window uploaded, cut to a few parameters and tables, as a file
  // that holds only those: the Download writes them and skips the rest, so
  // that a whole Download runs in a moment. No machine parameter is kept:
  // their write costs a restart of the drive more.
  void keepAFewItems() {
    datafile::ViewerTables& viewer = context.viewerTables();
    const model::ParamList& params = context.driveModel().params;
    int kept = 0;
    for (std::int32_t i = 0; i < params.wParamCount; ++i) {
      const std::int32_t no = params.udParams[static_cast<std::size_t>(i)].wNo;
      if (no < 0 || no >= model::kValueSlots) continue;
      if (no < datafile::kFirstMachineParam && kept < kFewItems) {
        ++kept;
      } else {
        viewer.udViewParamValues[static_cast<std::size_t>(no)].boViewer = model::kFlagOn;
      }
    }
    for (std::size_t no = kFewItems; no < viewer.boViewTableLoaded.size(); ++no) viewer.boViewTableLoaded[no] = 0;
  }
  static constexpr int kFewItems = 3;
};

TEST_P(EndedDownloadSuite, AClickInTheMainWindowAfterTheRunEndedNgLeavesTheProgramRunning) {
  const EndedDownloadCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu(c.download.menuButton, c.download.window);
  ASSERT_TRUE(opened) << c.download.window;
  auto* transfer = qobject_cast<maintenance::DriveTransferWindow*>(opened.data());
  ASSERT_NE(transfer, nullptr);
  ASSERT_NO_FATAL_FAILURE(waitUploaded(c.download.window));
  keepAFewItems();
  sim([&c](drivesim::SimDrive& d) {
    drivesim::Faults& f = d.faults();
    (c.by == NgBy::LinkLost ? f.muteAtCode : f.refuseAtCode) = c.download.writeCode;
    (c.by == NgBy::LinkLost ? f.muteAfter : f.refuseAfter) = c.download.writesBefore;
    return 0;
  });
  ASSERT_TRUE(pressWhenOffered(c.download.window, "cmdDownload"));

  // The run has ended: its write-progress window shows OK.
  QPointer<windows::ViewStatusWindow> progress;
  ASSERT_TRUE(waitFor(
      [&] {
        if (!opened || !transfer->restore() || transfer->restore()->running()) return false;
        progress = transfer->writeProgress();
        return progress && progress->isVisible() && progress->cmdOK()->isVisible() && progress->cmdOK()->isEnabled();
      },
      kWaitMs))
      << "the run ends NG with the write-progress window's OK";
  EXPECT_TRUE(sim([&c](drivesim::SimDrive& d) {
    return c.by == NgBy::LinkLost ? d.silent() : d.faults().refuseAtCode == -1;
  })) << "the fault struck";

  // The user clicks in the main window, from the write-progress window whose
  // OK was not pressed.
  progress->activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == progress; }, kWaitMs));
  if (c.click == Click::Stop) {
    ASSERT_TRUE(clickThroughX(mainButton("cmdChOpe")));
    ASSERT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop closes the channel";
  } else {
    ASSERT_TRUE(clickThroughX(window->toolBar()->widgetForAction(window->toolAction("Exit"))));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, kWaitMs)) << "Exit closes the program";
  }
  // Stop and Exit close the other windows: the write-progress window goes
  // with its transfer window, its OK unpressed.
  EXPECT_TRUE(waitFor([&] { return !progress && !opened; }, kWaitMs))
      << "the write-progress window is gone with its transfer window";
  if (c.click == Click::Stop) {
    EXPECT_TRUE(window->isVisible());
    ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
  }
}

INSTANTIATE_TEST_SUITE_P(Downloads, EndedDownloadSuite, ::testing::ValuesIn(endedDownloadCases()),
                         [](const ::testing::TestParamInfo<EndedDownloadCase>& info) {
                           const EndedDownloadCase& c = info.param;
                           return std::string(c.download.name) +
                                  (c.by == NgBy::LinkLost ? "_NgByALostLink" : "_NgByARefusal") +
                                  (c.click == Click::Stop ? "_ThenStop" : "_ThenExit");
                         });

}  // namespace
}  // namespace tev::shell::testing
