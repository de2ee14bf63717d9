// Drive jobs cut by the main window: each row starts a job that writes to the
// drive or holds it in a mode, against a slowed simulated drive, and while
// the job surely runs the user either presses Stop in the main window or
// closes the main window. The job must end cleanly at its next step: the
// program lives, the drive is not left with its protected parameters open
// (nor moving, nor with a parameter at a test value, where a row says so),
// and the user is shown that the job was ended early and what it wrote, or
// the finished job. Only then does the channel close.
//
// The cut is made at the moment the job surely runs, by a watch that a timer
// drives: also from inside a write that waits for the drive's answer (its
// handler runs that wait, in which timers still fire).
//
// A job joins the suite by a row of kDriveJobs.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/desktop/desktop_fixture.h"
#include "tests/tool/tables/editor_steps.h"
#include "tool/maintenance/drive_transfer_window.h"
#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"
#include "tool/tables/set_io_window.h"
#include "tool/tables/set_table_window.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/terminal/operation_panel_window.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/wizard_window.h"

namespace tev::shell::testing {
namespace {

class DriveJobsTest;

// A job of a window: how it starts, when it surely runs, what it must leave.
struct DriveJobRow {
  const char* name;
  const char* menuButton;  // the main window's button that opens the window
  const char* window;      // the window that runs the job
  // Starts the job in the opened window (the drive is slowed before).
  std::function<void(DriveJobsTest&)> start;
  // The job is surely in the middle of its work.
  std::function<bool(DriveJobsTest&)> running;
  // What the drive must hold after the cut besides the closed protected
  // parameters (null: nothing more).
  std::function<void(DriveJobsTest&)> check = nullptr;
  // Readies the drive before the window opens (null: nothing).
  std::function<void(DriveJobsTest&)> before = nullptr;
};

enum class Cut { StopInTheMainWindow, CloseOfTheMainWindow };

struct JobCase {
  DriveJobRow row;
  Cut cut;
};

std::ostream& operator<<(std::ostream& out, const JobCase& c) { return out << c.row.name; }

// The program with every tool window, as the rows use it.
class DriveJobsTest : public DesktopTest {
 public:
  // What the rows use.
  using DesktopTest::buttonOf;
  using DesktopTest::context;
  using DesktopTest::kWaitMs;
  using DesktopTest::mark;
  using DesktopTest::press;
  using DesktopTest::pressWhenOffered;
  using DesktopTest::sentSince;
  using DesktopTest::sim;
  using DesktopTest::waitFor;
  using DesktopTest::waitUploaded;

  template <typename W>
  W* shown(const char* name) {
    return qobject_cast<W*>(ui::WindowList::instance().find(name));
  }
  // The requests the drive took since the job started, and when it was cut.
  int since = 0;
  int atCut = 0;

 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpDesktop(50, true));
  }
};

class DriveJobsSuite : public DriveJobsTest, public ::testing::WithParamInterface<JobCase> {};

constexpr std::uint16_t kSetParam = 0x2000;

// The transfer windows' Download: an upload of what the drive holds first,
// then the Download of it, caught after a few parameter writes.
DriveJobRow transferDownload(const char* name, const char* menuButton, const char* window, bool writesParams) {
  return {name, menuButton, window,
          [window](DriveJobsTest& t) {
            ASSERT_NO_FATAL_FAILURE(t.waitUploaded(window));
            t.sim([](drivesim::SimDrive& d) { return d.faults().slowTicks = 2; });
            t.since = t.mark();
            ASSERT_TRUE(DriveJobsTest::pressWhenOffered(window, "cmdDownload"));
          },
          [window, writesParams](DriveJobsTest& t) {
            auto* w = t.shown<maintenance::DriveTransferWindow>(window);
            if (!w || !w->restore() || !w->restore()->running()) return false;
            return !writesParams || t.sentSince(t.since, kSetParam).size() >= 5;
          }};
}

constexpr std::uint16_t kSetTable = 0x4051;
constexpr std::uint16_t kSetIoAssign = 0x404C;

// Slows the drive (each answer two ticks later), then clicks `button` of
// `window` from the event loop: a handler that waits for the drive inside
// the click leaves the test free to watch and cut.
void slowThenClick(DriveJobsTest& t, QPushButton* button) {
  ASSERT_NE(button, nullptr);
  t.sim([](drivesim::SimDrive& d) { return d.faults().slowTicks = 2; });
  t.since = t.mark();
  QTimer::singleShot(0, button, [button] {
    button->window()->activateWindow();
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

// The operation table list once it shows the tables it read.
tables::SetTableWindow* tablesRead(DriveJobsTest& t) {
  auto* w = t.shown<tables::SetTableWindow>("frmSetTable");
  EXPECT_NE(w, nullptr);
  if (!w) return nullptr;
  EXPECT_TRUE(t.waitFor([w] { return !w->model().boReading() && w->records().recordCount() == 64; },
                        DriveJobsTest::kWaitMs));
  return w;
}

// A write of one entry in flight: its request taken (the slowed drive
// answers it some ticks later).
bool tableWriteRuns(DriveJobsTest& t) { return !t.sentSince(t.since, kSetTable).empty(); }

// The operation panel's table run: table 10 is a speed operation that runs
// until it is stopped, the servo is on and the right is on the PC's side.
constexpr int kSpeedTable = 10;
constexpr std::int32_t kPosFreqBefore = 30;

// The frequency-response window's registration of the phase-lag pair (#24,
// #25, #98, #2), caught after a write: it writes nothing after the cut.
DriveJobRow filterRegistration() {
  return {"FilterRegistration", "cmdDspFRA", "frmFRA",
          [](DriveJobsTest& t) {
            auto* w = t.shown<tuning::FraWindow>("frmFRA");
            ASSERT_NE(w, nullptr);
            w->panel().cbFilterClick(2, true);
            w->panel().txtPrm[4] = "100";
            w->panel().txtPrm[5] = "400";
            // As after a simulation that waits for its registration.
            w->controls().find("cmdFilterRegist")->setEnabled(true);
            slowThenClick(t, w->controls().get<QPushButton>("cmdFilterRegist"));
          },
          [](DriveJobsTest& t) { return !t.sentSince(t.since, kSetParam).empty(); },
          [](DriveJobsTest& t) { EXPECT_TRUE(t.sentSince(t.atCut, kSetParam).empty()) << "no write after the cut"; }};
}

// The frequency-response sweep with the test position-loop frequency ticked
// (#8 from 30 to 10 in steps, then the drive's record stream), caught while
// the stream runs.
DriveJobRow sweepWithTestPositionLoop() {
  return {"SweepWithTestPositionLoop", "cmdDspFRA", "frmFRA",
          [](DriveJobsTest& t) {
            t.sim([](drivesim::SimDrive& d) { return d.state().params.find(8)->value = kPosFreqBefore; });
            ASSERT_TRUE(DriveJobsTest::press("frmFRA", "tbSetting"));
            auto* w = t.shown<tuning::FraWindow>("frmFRA");
            ASSERT_NE(w, nullptr);
            auto* test = w->controls().get<QCheckBox>("cbPosFreq1");
            ASSERT_TRUE(t.waitFor([test] { return test->isVisible() && test->isEnabled(); }, DriveJobsTest::kWaitMs));
            QTest::mouseClick(test, Qt::LeftButton, {}, QPoint(8, test->height() / 2));
            ASSERT_TRUE(test->isChecked());
            auto* value = w->controls().get<QLineEdit>("txtPosFreq1");
            value->selectAll();
            QTest::keyClicks(value, "10");
            ASSERT_TRUE(DriveJobsTest::press("frmFRA", "cmdAction"));
          },
          [](DriveJobsTest& t) {
            auto* w = t.shown<tuning::FraWindow>("frmFRA");
            return w && w->measurement().boAction() &&
                   t.sim([](drivesim::SimDrive& d) { return d.streamRunning() && d.state().params.valueOr(8, 0) == 10; });
          },
          [](DriveJobsTest& t) {
            EXPECT_EQ(t.sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, 0); }), kPosFreqBefore)
                << "#8 is back";
            EXPECT_FALSE(t.sim([](drivesim::SimDrive& d) { return d.streamRunning(); })) << "the stream was stopped";
          }};
}

// The servo tuning wizard, once it has read the drive and uploaded its
// tables.
void wizardReady(DriveJobsTest& t, tuning::WizardWindow*& w) {
  w = t.shown<tuning::WizardWindow>("frmSvWez");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(t.waitFor([w] { return !w->model().reading() && !w->model().uploadRunning(); },
                        DriveJobsTest::kWaitMs));
}

// The servo tuning wizard's filter start (the recommended values: #98, #1
// and the filters' defaults) by NEXT on page 0, caught after its second
// write: it writes nothing after the cut.
DriveJobRow wizardFilterStart() {
  return {"WizardFilterStart", "cmdServoWiz", "frmSvWez",
          [](DriveJobsTest& t) {
            tuning::WizardWindow* w = nullptr;
            ASSERT_NO_FATAL_FAILURE(wizardReady(t, w));
            slowThenClick(t, w->controls().get<QPushButton>("cmdNext"));
          },
          [](DriveJobsTest& t) { return t.sentSince(t.since, kSetParam).size() >= 2; },
          [](DriveJobsTest& t) { EXPECT_TRUE(t.sentSince(t.atCut, kSetParam).empty()) << "no write after the cut"; }};
}

// The servo tuning wizard's test run on page 3: the operation right taken
// on page 1, table 20 a motion at speed that runs until it is stopped.
DriveJobRow wizardTestRun() {
  return {"WizardTestRun", "cmdServoWiz", "frmSvWez",
          [](DriveJobsTest& t) {
            tuning::WizardWindow* w = nullptr;
            ASSERT_NO_FATAL_FAILURE(wizardReady(t, w));
            const ui::ControlMap& c = w->controls();
            c.get<QRadioButton>("obInitFilter", 2)->click();  // keep the filters
            c.get<QPushButton>("cmdNext")->click();
            ASSERT_EQ(w->model().wPage, 1);
            c.get<QPushButton>("cmdSirial")->click();
            ASSERT_EQ(t.sim([](drivesim::SimDrive& d) { return d.state().motion.authority; }), 0)
                << "the wizard takes the operation right";
            c.get<QPushButton>("cmdNext")->click();
            c.get<QCheckBox>("cbFF_Next")->click();
            c.get<QPushButton>("cmdNext")->click();
            ASSERT_EQ(w->model().wPage, 3);
            c.get<QPushButton>("cmdTableExec", 0)->click();
          },
          [](DriveJobsTest& t) {
            return t.sim([](drivesim::SimDrive& d) {
              return d.state().motion.activity == drivesim::Activity::Running && d.state().motion.moving();
            });
          },
          [](DriveJobsTest& t) {
            t.sim([](drivesim::SimDrive& d) {
              EXPECT_EQ(d.state().motion.activity, drivesim::Activity::Idle) << "the motion has ended";
              EXPECT_FALSE(d.state().motion.moving());
              EXPECT_EQ(d.state().motion.authority, 1) << "the operation right is back with the controller";
              EXPECT_FALSE(d.streamRunning()) << "no record stream is left running";
              EXPECT_EQ(d.state().params.valueOr(8, 0), kPosFreqBefore);
              return 0;
            });
          },
          [](DriveJobsTest& t) {
            t.sim([](drivesim::SimDrive& d) {
              d.state().params.find(8)->value = kPosFreqBefore;
              d.state().tables.entries[20] = {drivesim::optype::kSpeed, 0, 0};
              return 0;
            });
          }};
}

const DriveJobRow kDriveJobs[] = {
    transferDownload("BackupDownload", "cmdMntBackup", "frmViewBackup", true),
    transferDownload("ParameterDownload", "cmdMntParam", "frmViewParam", true),
    transferDownload("TableDownload", "cmdMntTable", "frmViewTable", false),
    transferDownload("IoDownload", "cmdMntIO", "frmViewIO", false),
    // The I/O assignment window's Register, caught among the bit writes.
    {"IoRegister", "cmdSetIO", "frmSetIO",
     [](DriveJobsTest& t) {
       auto* w = t.shown<tables::SetIoWindow>("frmSetIO");
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(t.waitFor([w] { return !w->boBusy() && w->button("cmdApply")->isEnabled(); },
                             DriveJobsTest::kWaitMs));
       slowThenClick(t, w->button("cmdApply"));
     },
     [](DriveJobsTest& t) {
       auto* w = t.shown<tables::SetIoWindow>("frmSetIO");
       return w && w->boBusy() && t.sentSince(t.since, kSetIoAssign).size() >= 3;
     }},
    // The table list's Delete: the write of one entry.
    {"TableListDelete", "cmdSetTable", "frmSetTable",
     [](DriveJobsTest& t) {
       tables::SetTableWindow* w = tablesRead(t);
       ASSERT_NE(w, nullptr);
       w->grid()->setRow(4);
       slowThenClick(t, w->button("cmdDel"));
     },
     tableWriteRuns},
    // The entry editor's OK: the write of the edited entry.
    {"TableEntryWrite", "cmdSetTable", "frmSetTable",
     [](DriveJobsTest& t) {
       tables::SetTableWindow* w = tablesRead(t);
       ASSERT_NE(w, nullptr);
       w->grid()->setRow(4);
       tables::testing::whenEditorOpens([&t](tables::SetTableEditDialog& e) {
         tables::testing::choose(e, "cmbM", -1, 1);
         t.sim([](drivesim::SimDrive& d) { return d.faults().slowTicks = 2; });
         t.since = t.mark();
         tables::testing::pressOk(e);
       });
       QPushButton* edit = w->button("cmdEdit");
       QTimer::singleShot(0, edit, [edit] { QTest::mouseClick(edit, Qt::LeftButton); });
     },
     tableWriteRuns},
    // The parameter editor's write of the servo page's second group (#2 to
    // #16 and #59), caught after a few parameters.
    {"ParameterPageWrite", "cmdSetParam", "frmSetParam",
     [](DriveJobsTest& t) {
       auto* w = t.shown<params::SetParamWindow>("frmSetParam");
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(t.waitFor([w] { return w->editor().state().boReading == 0; }, DriveJobsTest::kWaitMs));
       model::ValueTables& values = t.context.driveModel().values;
       for (int no = 2; no <= 16; ++no) {
         model::ParamValue& v = values.udParamValues[static_cast<std::size_t>(no)];
         v.wEditValue = v.wValue;
         v.boChanged = model::kFlagOn;
       }
       w->editor().state().setEdited(params::kServoSecondGroup, true);
       w->editor().vEnableRegistButtons();
       slowThenClick(t, w->registButton(params::kServoSecondGroup));
     },
     [](DriveJobsTest& t) { return t.sentSince(t.since, kSetParam).size() >= 3; }},
    // The operation panel's table run under the PC's operation right.
    {"OperationPanelRun", "cmdOpeOpe", "frmOpe",
     [](DriveJobsTest& t) {
       auto* w = t.shown<terminal::OperationPanelWindow>("frmOpe");
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(t.waitFor([w] { return !w->model().uploading() && w->model().controlsEnabled(); },
                             DriveJobsTest::kWaitMs));
       QTabBar* tabs = w->tabStrip();
       for (int i = 0; i < tabs->count(); ++i) {
         if (tabs->tabData(i).toMap().value(QStringLiteral("name")).toInt() == 3) {
           QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
         }
       }
       ASSERT_TRUE(t.waitFor([w] { return w->button("cmdStart", 3)->isEnabled(); }, DriveJobsTest::kWaitMs));
       QTest::mouseClick(w->button("cmdStart", 3), Qt::LeftButton);
     },
     [](DriveJobsTest& t) {
       return t.sim([](drivesim::SimDrive& d) { return d.state().motion.activity == drivesim::Activity::Running; });
     },
     [](DriveJobsTest& t) {
       EXPECT_TRUE(t.waitFor(
           [&t] {
             return t.sim([](drivesim::SimDrive& d) { return d.state().motion.activity == drivesim::Activity::Idle; });
           },
           DriveJobsTest::kWaitMs))
           << "the run has ended";
       EXPECT_EQ(t.sim([](drivesim::SimDrive& d) { return d.state().motion.authority; }), 1)
           << "the operation right is back with the controller";
     },
     [](DriveJobsTest& t) {
       t.sim([](drivesim::SimDrive& d) {
         d.state().motion.authority = 0;
         d.state().tables.entries[kSpeedTable] = {drivesim::optype::kSpeed, 0, 0};
         d.markChanged();
         return 0;
       });
       t.context.settings.wLastOpeTable = kSpeedTable;
     }},
    filterRegistration(),
    sweepWithTestPositionLoop(),
    wizardFilterStart(),
    wizardTestRun(),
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
  if (row.before) row.before(*this);
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu(row.menuButton, row.window);
  ASSERT_TRUE(opened) << row.window;
  ASSERT_NO_FATAL_FAILURE(row.start(*this));
  const std::size_t messagesBefore = messages->messages.size();

  // The cut, as soon as the job surely runs.
  const bool stop = GetParam().cut == Cut::StopInTheMainWindow;
  struct AtCut {
    bool cut = false;
    bool held = false;         // the job held the drive work
    bool stillThere = false;   // the channel (Stop) or the main window (close) right after
  } at;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (at.cut || !row.running(*this)) return;
    at.cut = true;
    at.held = context.jobs.running();
    atCut = mark();
    if (stop) {
      QTest::mouseClick(mainButton("cmdChOpe"), Qt::LeftButton);
      at.stillThere = context.connection.boChActive;
    } else {
      window->close();
      at.stillThere = window->isVisible();
    }
  });
  watch.start();
  ASSERT_TRUE(waitFor([&] { return at.cut; }, kWaitMs)) << "the job runs";
  watch.stop();
  EXPECT_TRUE(at.held) << "the job holds the drive work";
  if (stop) {
    EXPECT_TRUE(at.stillThere) << "the channel stays open while the job ends";
    ASSERT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop goes on after the job";
  } else {
    EXPECT_TRUE(at.stillThere) << "the close waits for the job";
    ASSERT_TRUE(waitFor([&] { return !window->isVisible() && !context.connection.boPortOpen; }, kWaitMs))
        << "the close goes on after the job";
  }
  EXPECT_FALSE(context.jobs.running());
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

// The drive falls silent in the middle of a job's writes, with nobody
// pressing anything: the job ends at the first call that meets the lost
// link. Nothing more goes out to the drive, no restart is announced, and one
// report says that the link was lost, what the drive acknowledged, and, where
// the job opened them, that the protected parameters may still be open.
struct LostLinkRow {
  const char* job;      // the row of kDriveJobs
  bool opensProtected;  // the job opens the protected parameters
  // The job is in the middle of its writes, past what it must acknowledge
  // before the loss (null: the row's running).
  bool (*midWrites)(DriveJobsTest&) = nullptr;
};

// Requests of `code` that the drive took since the job started.
template <std::uint16_t code, std::size_t count>
bool sentAtLeast(DriveJobsTest& t) {
  return t.sentSince(t.since, code).size() >= count;
}

// Three parameter writes after the restart that follows the machine
// parameters.
bool paramsAfterTheFirstRestart(DriveJobsTest& t) {
  return t.sim([&](drivesim::SimDrive& d) {
    const auto& log = d.requestLog();
    const std::size_t fresh = static_cast<std::size_t>(d.stats().requests - t.since);
    int after = 0;
    bool restarted = false;
    for (std::size_t i = log.size() > fresh ? log.size() - fresh : 0; i < log.size(); ++i) {
      const std::uint16_t code = link::readRequestHeader(log[i]).code();
      restarted = restarted || (code >= 0x4060 && code <= 0x4062);
      if (restarted && code == kSetParam) ++after;
    }
    return after >= 3;
  });
}

const LostLinkRow kLostLinkRows[] = {
    {"BackupDownload", true, paramsAfterTheFirstRestart},
    {"ParameterDownload", true, paramsAfterTheFirstRestart},
    {"TableDownload", false, sentAtLeast<kSetTable, 3>},
    {"IoDownload", false, sentAtLeast<kSetIoAssign, 3>},
    {"IoRegister", false},
    {"ParameterPageWrite", true},
};

std::ostream& operator<<(std::ostream& out, const LostLinkRow& r) { return out << r.job; }

const DriveJobRow& jobNamed(const char* name) {
  for (const DriveJobRow& row : kDriveJobs) {
    if (std::string(row.name) == name) return row;
  }
  throw std::invalid_argument(name);
}

// The requests that change what the drive holds: parameters (also the
// protected mode, the store and the cycle), the restarts, operation tables
// and the I/O assignment, logic and initial words.
bool isWrite(std::uint16_t code) {
  static constexpr std::uint16_t kWrites[] = {0x2000, 0x4010, 0x4063, 0x0110, 0x405A, 0x4060, 0x4061, 0x4062,
                                              0x8000, 0x4051, 0x404B, 0x404C, 0x404D, 0x4049, 0x404F};
  return std::find(std::begin(kWrites), std::end(kWrites), code) != std::end(kWrites);
}

class DriveJobsLostLinkSuite : public DriveJobsTest, public ::testing::WithParamInterface<LostLinkRow> {};

TEST_P(DriveJobsLostLinkSuite, AJobThatLosesTheDriveEndsAtOnceAndSaysWhatTheDriveAcknowledged) {
  const DriveJobRow& row = jobNamed(GetParam().job);
  auto& t = static_cast<DriveJobsTest&>(static_cast<DesktopTest&>(*this));
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  if (row.before) row.before(t);
  window->activateWindow();
  QPointer<ui::ToolWindow> opened = openThroughMenu(row.menuButton, row.window);
  ASSERT_TRUE(opened) << row.window;
  ASSERT_NO_FATAL_FAILURE(row.start(t));
  const std::size_t messagesBefore = messages->messages.size();

  // The drive falls silent after the next request it takes, once the job
  // surely writes.
  bool silenced = false;
  QTimer watch;
  watch.setInterval(5);
  std::size_t messagesAtLoss = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (silenced || !row.running(t) || (GetParam().midWrites && !GetParam().midWrites(t))) return;
    silenced = true;
    messagesAtLoss = messages->messages.size();
    sim([](drivesim::SimDrive& d) { return d.faults().muteAfterTaking = true; });
  });
  watch.start();
  ASSERT_TRUE(waitFor([&] { return silenced; }, kWaitMs)) << "the job runs";
  watch.stop();
  ASSERT_TRUE(waitFor([&] { return !context.jobs.running(); }, kWaitMs)) << "the job ends";
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs))
      << "the main window shows the lost link";
  const std::string lost = services::fillText(services::csGetMsgText(kMsgWorkLinkLost), {""});
  ASSERT_TRUE(waitFor(
      [&] {
        return std::any_of(messages->messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                           messages->messages.end(), [&](const std::string& m) { return m.find(lost) != std::string::npos; });
      },
      kWaitMs))
      << "the report is shown";
  // What is still posted runs before the count.
  QCoreApplication::sendPostedEvents();

  const std::vector<std::uint16_t> unheard = sim([](drivesim::SimDrive& d) { return d.unheardRequests(); });
  for (std::uint16_t code : unheard) EXPECT_FALSE(isWrite(code)) << "a write after the loss: 0x" << std::hex << code;
  if (auto* transfer = shown<maintenance::DriveTransferWindow>(row.window); transfer && transfer->restore()) {
    // The write in flight at the loss is the run's last: no item after it
    // was tried.
    EXPECT_LE(transfer->restore()->counts().ng, 1) << "the run tried no write after the loss";
  }

  std::vector<std::string> told(messages->messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                                messages->messages.end());
  std::string all;
  for (const std::string& m : told) all += "\n  " + m;
  const std::string restartQuestion = services::csGetMsgText(kMsgRestart);
  EXPECT_TRUE(std::none_of(messages->messages.begin() + static_cast<std::ptrdiff_t>(messagesAtLoss),
                           messages->messages.end(), [&](const std::string& m) { return m == restartQuestion; }))
      << "no restart is announced after the loss:" << all;
  const std::string writtenLine = services::csGetMsgText(kMsgWorkWritten);
  const std::string written = writtenLine.substr(0, writtenLine.find("%1"));
  const std::string nothing = services::fillText(services::csGetMsgText(kMsgWorkWritten),
                                                 {services::csGetLangText(kTextNothing)});
  const std::string mayBeOpen = services::csGetMsgText(kMsgProtectedMayBeOpen);
  const auto reports = std::count_if(told.begin(), told.end(), [&](const std::string& m) {
    return m.find(lost) != std::string::npos;
  });
  EXPECT_EQ(reports, 1) << "one report of the lost link:" << all;
  for (const std::string& m : told) {
    if (m.find(lost) == std::string::npos) continue;
    EXPECT_NE(m.find(written), std::string::npos) << "it names what the drive acknowledged: " << m;
    EXPECT_EQ(m.find(nothing), std::string::npos) << "the drive acknowledged the writes before the loss: " << m;
    EXPECT_EQ(m.find(mayBeOpen) != std::string::npos, GetParam().opensProtected)
        << "the protected parameters may still be open where the job opened them: " << m;
  }
  EXPECT_TRUE(window->isVisible());
  ASSERT_NO_FATAL_FAILURE(backToOfflineWork());
}

INSTANTIATE_TEST_SUITE_P(LostLink, DriveJobsLostLinkSuite, ::testing::ValuesIn(kLostLinkRows),
                         [](const ::testing::TestParamInfo<LostLinkRow>& info) { return std::string(info.param.job); });

INSTANTIATE_TEST_SUITE_P(Jobs, DriveJobsSuite, ::testing::ValuesIn(allJobCases()),
                         [](const ::testing::TestParamInfo<JobCase>& info) {
                           return std::string(info.param.row.name) +
                                  (info.param.cut == Cut::StopInTheMainWindow ? "_StopInTheMainWindow"
                                                                              : "_CloseOfTheMainWindow");
                         });

}  // namespace
}  // namespace tev::shell::testing
