// Drive jobs cut by the main window: each row starts a job that writes to the
// drive or holds it in a mode, against a slowed simulated drive, and while
// the job surely runs the user either presses Stop in the main window or
// closes the main window. The job must end cleanly at its next step: the
// program lives, the drive is not left with its protected parameters open
// (nor moving, nor with a parameter at a test value, where a row says so),
// and the user is shown that the job was ended early and what it wrote, or
// the finished job. Only then does the channel close.
//
// A job joins the suite by a row of kDriveJobs.

#include <QPushButton>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/desktop/desktop_fixture.h"
#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"

namespace tev::shell::testing {
namespace {

class DriveJobsSuite;

// A job of a window: how it starts, when it surely runs, what it must leave.
struct DriveJobRow {
  const char* name;
  const char* menuButton;  // the main window's button that opens the window
  const char* window;      // the window that runs the job
  // Starts the job in the opened window (the drive is slowed before).
  std::function<void(DriveJobsSuite&)> start;
  // The job is surely in the middle of its work.
  std::function<bool(DriveJobsSuite&)> running;
  // What the drive must hold after the cut besides the closed protected
  // parameters (null: nothing more).
  std::function<void(DriveJobsSuite&)> check = nullptr;
};

enum class Cut { StopInTheMainWindow, CloseOfTheMainWindow };

struct JobCase {
  DriveJobRow row;
  Cut cut;
};

std::ostream& operator<<(std::ostream& out, const JobCase& c) { return out << c.row.name; }

class DriveJobsSuite : public DesktopTest, public ::testing::WithParamInterface<JobCase> {
 public:
  // What the rows use.
  using DesktopTest::buttonOf;
  using DesktopTest::context;
  using DesktopTest::kWaitMs;
  using DesktopTest::mark;
  using DesktopTest::press;
  using DesktopTest::sentSince;
  using DesktopTest::sim;
  using DesktopTest::waitFor;

  template <typename W>
  W* shown(const char* name) {
    return qobject_cast<W*>(ui::WindowList::instance().find(name));
  }
  // The requests the drive took since the job started.
  int since = 0;

 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }
};

constexpr std::uint16_t kSetParam = 0x2000;

// The transfer windows' Download: an upload of what the drive holds first,
// then the Download of it, caught after a few parameter writes.
DriveJobRow transferDownload(const char* name, const char* menuButton, const char* window, bool writesParams) {
  return {name, menuButton, window,
          [window](DriveJobsSuite& t) {
            auto* w = t.shown<maintenance::DriveTransferWindow>(window);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(t.waitFor([w] { return !w->upload().boUploading(); }, DriveJobsSuite::kWaitMs));
            if (w->viewText().isEmpty()) {
              ASSERT_TRUE(DriveJobsSuite::press(window, "cmdUpload"));
              ASSERT_TRUE(t.waitFor([w] { return !w->upload().boUploading() && !w->viewText().isEmpty(); },
                                    DriveJobsSuite::kWaitMs));
            }
            t.sim([](drivesim::SimDrive& d) { return d.faults().slowTicks = 2; });
            t.since = t.mark();
            bool pressed = false;
            ASSERT_TRUE(t.waitFor([&] { return pressed = pressed || DriveJobsSuite::press(window, "cmdDownload"); },
                                  DriveJobsSuite::kWaitMs));
          },
          [window, writesParams](DriveJobsSuite& t) {
            auto* w = t.shown<maintenance::DriveTransferWindow>(window);
            if (!w || !w->restore() || !w->restore()->running()) return false;
            return !writesParams || t.sentSince(t.since, kSetParam).size() >= 5;
          }};
}

const DriveJobRow kDriveJobs[] = {
    transferDownload("BackupDownload", "cmdMntBackup", "frmViewBackup", true),
    transferDownload("ParameterDownload", "cmdMntParam", "frmViewParam", true),
    transferDownload("TableDownload", "cmdMntTable", "frmViewTable", false),
    transferDownload("IoDownload", "cmdMntIO", "frmViewIO", false),
};

std::vector<JobCase> allJobCases() {
  std::vector<JobCase> cases;
  for (const DriveJobRow& row : kDriveJobs) {
    for (Cut cut : {Cut::StopInTheMainWindow, Cut::CloseOfTheMainWindow}) cases.push_back({row, cut});
  }
  return cases;
}

// Whether `message` says that a job was ended early at the main window's
// request, in the language in use.
bool toldEndedEarly(const std::string& message) {
  const std::string sentence = services::fillText(services::csGetMsgText(kMsgWorkInterrupted), {""});
  return !sentence.empty() && message.find(sentence) != std::string::npos;
}

TEST_P(DriveJobsSuite, AJobCutByTheMainWindowEndsCleanlyAndSaysWhatItWrote) {
  const DriveJobRow& row = GetParam().row;
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu(row.menuButton, row.window);
  ASSERT_TRUE(opened) << row.window;
  ASSERT_NO_FATAL_FAILURE(row.start(*this));
  ASSERT_TRUE(waitFor([&] { return row.running(*this); }, kWaitMs)) << "the job runs";
  ASSERT_TRUE(context.driveWork.running()) << "the job holds the drive work";
  const std::size_t messagesBefore = messages->messages.size();

  if (GetParam().cut == Cut::StopInTheMainWindow) {
    QTest::mouseClick(mainButton("cmdChOpe"), Qt::LeftButton);
    EXPECT_TRUE(context.connection.boChActive) << "the channel stays open while the job ends";
    ASSERT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop goes on after the job";
  } else {
    window->close();
    EXPECT_TRUE(window->isVisible()) << "the close waits for the job";
    ASSERT_TRUE(waitFor([&] { return !window->isVisible() && !context.connection.boPortOpen; }, kWaitMs))
        << "the close goes on after the job";
  }
  EXPECT_FALSE(context.driveWork.running());
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }))
      << "the protected parameters are closed";
  if (row.check) row.check(*this);
  std::vector<std::string> told(messages->messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                                messages->messages.end());
  EXPECT_TRUE(std::any_of(told.begin(), told.end(), toldEndedEarly)) << [&] {
    std::string all;
    for (const std::string& m : told) all += "\n  " + m;
    return "the user is told that the job ended early; the messages:" + all;
  }();
  if (GetParam().cut == Cut::StopInTheMainWindow) {
    EXPECT_TRUE(window->isVisible());
    ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, DriveJobsSuite, ::testing::ValuesIn(allJobCases()),
                         [](const ::testing::TestParamInfo<JobCase>& info) {
                           return std::string(info.param.row.name) +
                                  (info.param.cut == Cut::StopInTheMainWindow ? "_StopInTheMainWindow"
                                                                              : "_CloseOfTheMainWindow");
                         });

}  // namespace
}  // namespace tev::shell::testing
