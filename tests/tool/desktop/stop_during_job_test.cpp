// Stop clicked in the main window while a job waits for the drive: each row
// starts a job (a read or a write of a window) against a drive that keeps
// one of the job's requests busy until the link gives up on it. The user
// clicks Stop with the mouse through the X server at the moment the drive
// holds the request, from a hand of the test's own, as the program's thread
// is then waiting. The main window must take the click at once: its note
// ("Waiting for ... to end...") shows while the drive still holds the
// request, not only once the job has ended; and the Stop is never lost: once
// the job has ended, the channel is closed.
//
// A job joins by a row of kJobsKeptBusy.

#include <QPushButton>
#include <QLabel>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tests/tool/desktop/desktop_fixture.h"
#include "tests/tool/desktop/x_click.h"
#include "tool/params/editor_state.h"
#include "tool/params/set_param_window.h"

namespace tev::shell::testing {
namespace {

class StopDuringJobTest;

// A job of a window and the request of it that the drive keeps busy.
struct JobKeptBusy {
  const char* name;
  const char* menuButton;  // the main window's button that opens the window
  const char* window;      // the window that runs the job
  std::uint16_t code;      // the request the drive keeps busy
  int carriedOut;          // that many of them are carried out first
  // Readies the window before the fault is set (null: nothing).
  std::function<void(StopDuringJobTest&)> ready;
  // Starts the job (it runs in the handler of the click it makes).
  std::function<void(StopDuringJobTest&)> start;
};

std::ostream& operator<<(std::ostream& out, const JobKeptBusy& row) { return out << row.name; }

class StopDuringJobTest : public DesktopTest, public ::testing::WithParamInterface<JobKeptBusy> {
 public:
  using DesktopTest::context;
  using DesktopTest::kWaitMs;
  using DesktopTest::press;
  using DesktopTest::pressWhenOffered;
  using DesktopTest::waitFor;
  using DesktopTest::waitUploaded;

  params::SetParamWindow* editor() {
    return qobject_cast<params::SetParamWindow*>(ui::WindowList::instance().find("frmSetParam"));
  }

 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }
};

constexpr std::uint16_t kHeldGetParam = 0x3000;
constexpr std::uint16_t kHeldSetParam = 0x2000;
constexpr std::uint16_t kHeldGetIoAssign = 0x404A;

// The editor once its first read has ended.
void editorReadDone(StopDuringJobTest& t) {
  ASSERT_TRUE(t.waitFor([&t] { return t.editor() && t.editor()->editor().state().boReading == 0; },
                        StopDuringJobTest::kWaitMs));
}

const JobKeptBusy kJobsKeptBusy[] = {
    // The editor's Read: its status word read is kept busy.
    {"ParameterPageRead", "cmdSetParam", "frmSetParam", kHeldGetParam, 0, editorReadDone,
     [](StopDuringJobTest& t) { t.editor()->controls().get<QPushButton>("cmdParam")->click(); }},
    // The editor's write of the servo page's second group, at its third parameter.
    {"ParameterPageWrite", "cmdSetParam", "frmSetParam", kHeldSetParam, 2,
     [](StopDuringJobTest& t) {
       ASSERT_NO_FATAL_FAILURE(editorReadDone(t));
       model::ValueTables& values = t.context.driveModel().values;
       for (int no = 2; no <= 16; ++no) {
         model::ParamValue& v = values.udParamValues[static_cast<std::size_t>(no)];
         v.wEditValue = v.wValue;
         v.boChanged = model::kFlagOn;
       }
       t.editor()->editor().state().setEdited(params::kServoSecondGroup, true);
       t.editor()->editor().vEnableRegistButtons();
     },
     [](StopDuringJobTest& t) { t.editor()->registButton(params::kServoSecondGroup)->click(); }},
    // The backup window's Upload, at its fourth I/O read.
    {"BackupUpload", "cmdMntBackup", "frmViewBackup", kHeldGetIoAssign, 3,
     [](StopDuringJobTest& t) { ASSERT_NO_FATAL_FAILURE(t.waitUploaded("frmViewBackup")); },
     [](StopDuringJobTest&) { ASSERT_TRUE(StopDuringJobTest::press("frmViewBackup", "cmdUpload")); }},
    // The backup window's Download (the restore), at its fourth parameter.
    {"BackupDownload", "cmdMntBackup", "frmViewBackup", kHeldSetParam, 3,
     [](StopDuringJobTest& t) { ASSERT_NO_FATAL_FAILURE(t.waitUploaded("frmViewBackup")); },
     [](StopDuringJobTest&) { ASSERT_TRUE(StopDuringJobTest::pressWhenOffered("frmViewBackup", "cmdDownload")); }},
};

TEST_P(StopDuringJobTest, AStopClickedWhileTheDriveHoldsARequestShowsTheNoteAtOnceAndIsCarriedOut) {
  const JobKeptBusy& row = GetParam();
  // The link gives up on the request after 3 s (the product's limit is 10 s).
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(3000)};
  control = std::make_shared<::tev::link::control::Amp>();
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu(row.menuButton, row.window);
  ASSERT_TRUE(opened) << row.window;
  if (row.ready) {
    ASSERT_NO_FATAL_FAILURE(row.ready(*this));
  }
  // The job's window beside the main window: Stop lies free for the click.
  opened->move(window->frameGeometry().right() + 8, window->frameGeometry().top());
  const QPoint stop = clickPointOf(mainButton("cmdChOpe"));
  ASSERT_FALSE(stop.isNull()) << "Stop lies free on the screen";

  sim([&row](drivesim::SimDrive& d) {
    d.faults().busyAtCode = row.code;
    d.faults().busyAfter = row.carriedOut;
    return 0;
  });
  // The user's hand: once the drive holds the request, Stop is clicked.
  std::atomic<bool> clicked{false};
  drivesim::SimLine& simLine = *line;
  std::jthread hand([&simLine, &clicked, stop] {
    const bool held = simLine.waitUntil(
        [](drivesim::SimLine& l) { return l.driveLocked(0).faults().busyAtCode == -1; }, std::chrono::seconds(60));
    if (held) clicked = sendClickThroughX(stop);
  });

  // What the main window shows, as it shows it: also from inside the job's
  // waits, in which timers run.
  struct Seen {
    bool note = false;
    bool linkUpAtNote = false;  // the link had not yet given up on the request
    std::string noteText;
  } seen;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (seen.note || !window->waitNote()->isVisible()) return;
    seen.note = true;
    seen.noteText = window->waitNote()->toolTip().toStdString();
    seen.linkUpAtNote = !context.connection.boReinitNeeded && context.registers.wLastLinkFailure == 0;
  });
  watch.start();
  QTimer::singleShot(0, opened.data(), [this, &row] { row.start(*this); });

  ASSERT_TRUE(waitFor([&] { return clicked && !context.connection.boChActive; }, kWaitMs))
      << "the Stop clicked during the job is carried out once the job has ended";
  watch.stop();
  hand.join();
  EXPECT_TRUE(seen.note) << "the main window shows what Stop waits for";
  EXPECT_TRUE(seen.linkUpAtNote) << "at once, while the drive still holds the job's request";
  EXPECT_NE(seen.noteText.find("to end..."), std::string::npos) << seen.noteText;
  EXPECT_FALSE(context.jobs.running());
  EXPECT_TRUE(window->isVisible());
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

INSTANTIATE_TEST_SUITE_P(Jobs, StopDuringJobTest, ::testing::ValuesIn(kJobsKeptBusy),
                         [](const ::testing::TestParamInfo<JobKeptBusy>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::shell::testing
