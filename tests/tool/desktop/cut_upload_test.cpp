// A backup Upload whose parameter list is cut in its middle: stray bytes on
// the line, or a stream that stalls while the drive still answers. While the
// upload still waits for the list, the user clicks Stop or the Exit button of
// the main window with the mouse, through the X server, so that the window
// manager activates the main window as it does for a user. The upload must
// end within its bound with its report (the list was cut off), and the click
// must be carried out: nothing waits on an upload that cannot end.
//
// A row joins by a line of kCutUploads.

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <ostream>
#include <string>
#include <vector>

#include "tests/drivesim/sim_drive.h"
#include "tests/tool/desktop/desktop_fixture.h"
#include "tests/tool/desktop/x_click.h"
#include "tool/maintenance/backup_upload.h"
#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/lang/language.h"
#include "tool/shell/context/job_registry.h"

namespace tev::shell::testing {
namespace {

constexpr std::uint16_t kParamList = 0x1200;

// The fault that cuts the parameter list after its 40th record.
struct CutUpload {
  const char* name;
  void (*fault)(drivesim::StreamFault&);
};

const CutUpload kCutUploads[] = {
    {"StrayBytes", [](drivesim::StreamFault& f) { f.strayAfter = 40; }},
    {"AStalledStream", [](drivesim::StreamFault& f) { f.stallAfter = 40; }},
};

enum class CutClick { Stop, Exit };

struct CutUploadCase {
  CutUpload cut;
  CutClick click;
};

std::ostream& operator<<(std::ostream& out, const CutUploadCase& c) { return out << c.cut.name; }

std::vector<CutUploadCase> cutUploadCases() {
  std::vector<CutUploadCase> cases;
  for (const CutUpload& cut : kCutUploads) {
    for (CutClick click : {CutClick::Stop, CutClick::Exit}) cases.push_back({cut, click});
  }
  return cases;
}

class CutUploadSuite : public DesktopTest, public ::testing::WithParamInterface<CutUploadCase> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }
};

TEST_P(CutUploadSuite, AClickWhileTheUploadWaitsIsCarriedOutOnceItHasEndedWithItsReport) {
  const CutUploadCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu("cmdMntBackup", "frmViewBackup");
  ASSERT_TRUE(opened);
  auto* backup = qobject_cast<maintenance::DriveTransferWindow*>(opened.data());
  ASSERT_NE(backup, nullptr);
  ASSERT_NO_FATAL_FAILURE(waitUploaded("frmViewBackup"));
  sim([&c](drivesim::SimDrive& d) {
    c.cut.fault(d.faults().streams[kParamList]);
    return 0;
  });
  ASSERT_TRUE(pressWhenOffered("frmViewBackup", "cmdUpload"));
  // The bar's I/O share comes first; then the 40 records of the list.
  ASSERT_TRUE(waitFor([&] { return !opened || backup->upload().barValue() >= 40; }, kWaitMs));

  if (c.click == CutClick::Stop) {
    ASSERT_TRUE(clickThroughX(mainButton("cmdChOpe")));
    ASSERT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop closes the channel";
  } else {
    ASSERT_TRUE(clickThroughX(window->toolBar()->widgetForAction(window->toolAction("Exit"))));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, kWaitMs)) << "Exit closes the program";
  }
  EXPECT_FALSE(context.jobs.running());
  EXPECT_TRUE(!opened || !backup->upload().boUploading()) << "the upload has ended";
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs)) << "the upload's report";
  EXPECT_NE(messages->messages.back().find(services::csGetLangText(maintenance::kTextParamListCut)), std::string::npos)
      << messages->messages.back();
  if (c.click == CutClick::Stop) {
    EXPECT_TRUE(window->isVisible());
    ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
  }
}

INSTANTIATE_TEST_SUITE_P(Uploads, CutUploadSuite, ::testing::ValuesIn(cutUploadCases()),
                         [](const ::testing::TestParamInfo<CutUploadCase>& info) {
                           return std::string(info.param.cut.name) +
                                  (info.param.click == CutClick::Stop ? "_ThenStop" : "_ThenExit");
                         });

}  // namespace
}  // namespace tev::shell::testing
