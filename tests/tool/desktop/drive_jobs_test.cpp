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
  // Readies the drive before the window opens (null: nothing).
  std::function<void(DriveJobsSuite&)> before = nullptr;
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
  // The requests the drive took since the job started, and when it was cut.
  int since = 0;
  int atCut = 0;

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

constexpr std::uint16_t kSetTable = 0x4051;
constexpr std::uint16_t kSetIoAssign = 0x404C;

// Slows the drive (each answer two ticks later), then clicks `button` of
// `window` from the event loop: a handler that waits for the drive inside
// the click leaves the test free to watch and cut.
void slowThenClick(DriveJobsSuite& t, QPushButton* button) {
  ASSERT_NE(button, nullptr);
  t.sim([](drivesim::SimDrive& d) { return d.faults().slowTicks = 2; });
  t.since = t.mark();
  QTimer::singleShot(0, button, [button] {
    button->window()->activateWindow();
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

// The operation table list once it shows the tables it read.
tables::SetTableWindow* tablesRead(DriveJobsSuite& t) {
  auto* w = t.shown<tables::SetTableWindow>("frmSetTable");
  EXPECT_NE(w, nullptr);
  if (!w) return nullptr;
  EXPECT_TRUE(t.waitFor([w] { return !w->model().boReading() && w->records().recordCount() == 64; },
                        DriveJobsSuite::kWaitMs));
  return w;
}

// A write of one entry in flight: its request taken (the slowed drive
// answers it some ticks later).
bool tableWriteRuns(DriveJobsSuite& t) { return !t.sentSince(t.since, kSetTable).empty(); }

// The operation panel's table run: table 10 is a speed operation that runs
// until it is stopped, the servo is on and the right is on the PC's side.
constexpr int kSpeedTable = 10;
constexpr std::int32_t kPosFreqBefore = 30;

// The frequency-response window's registration of the phase-lag pair (#24,
// #25, #98, #2), caught after a write: it writes nothing after the cut.
DriveJobRow filterRegistration() {
  return {"FilterRegistration", "cmdDspFRA", "frmFRA",
          [](DriveJobsSuite& t) {
            auto* w = t.shown<tuning::FraWindow>("frmFRA");
            ASSERT_NE(w, nullptr);
            w->panel().cbFilterClick(2, true);
            w->panel().txtPrm[4] = "100";
            w->panel().txtPrm[5] = "400";
            // As after a simulation that waits for its registration.
            w->controls().find("cmdFilterRegist")->setEnabled(true);
            slowThenClick(t, w->controls().get<QPushButton>("cmdFilterRegist"));
          },
          [](DriveJobsSuite& t) { return !t.sentSince(t.since, kSetParam).empty(); },
          [](DriveJobsSuite& t) { EXPECT_TRUE(t.sentSince(t.atCut, kSetParam).empty()) << "no write after the cut"; }};
}

// The frequency-response sweep with the test position-loop frequency ticked
// (#8 from 30 to 10 in steps, then the drive's record stream), caught while
// the stream runs.
DriveJobRow sweepWithTestPositionLoop() {
  return {"SweepWithTestPositionLoop", "cmdDspFRA", "frmFRA",
          [](DriveJobsSuite& t) {
            t.sim([](drivesim::SimDrive& d) { return d.state().params.find(8)->value = kPosFreqBefore; });
            ASSERT_TRUE(DriveJobsSuite::press("frmFRA", "tbSetting"));
            auto* w = t.shown<tuning::FraWindow>("frmFRA");
            ASSERT_NE(w, nullptr);
            auto* test = w->controls().get<QCheckBox>("cbPosFreq1");
            ASSERT_TRUE(t.waitFor([test] { return test->isVisible() && test->isEnabled(); }, DriveJobsSuite::kWaitMs));
            QTest::mouseClick(test, Qt::LeftButton, {}, QPoint(8, test->height() / 2));
            ASSERT_TRUE(test->isChecked());
            auto* value = w->controls().get<QLineEdit>("txtPosFreq1");
            value->selectAll();
            QTest::keyClicks(value, "10");
            ASSERT_TRUE(DriveJobsSuite::press("frmFRA", "cmdAction"));
          },
          [](DriveJobsSuite& t) {
            auto* w = t.shown<tuning::FraWindow>("frmFRA");
            return w && w->measurement().boAction() &&
                   t.sim([](drivesim::SimDrive& d) { return d.streamRunning() && d.state().params.valueOr(8, 0) == 10; });
          },
          [](DriveJobsSuite& t) {
            EXPECT_EQ(t.sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, 0); }), kPosFreqBefore)
                << "#8 is back";
            EXPECT_FALSE(t.sim([](drivesim::SimDrive& d) { return d.streamRunning(); })) << "the stream was stopped";
          }};
}

// The servo tuning wizard, once it has read the drive and uploaded its
// tables.
void wizardReady(DriveJobsSuite& t, tuning::WizardWindow*& w) {
  w = t.shown<tuning::WizardWindow>("frmSvWez");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(t.waitFor([w] { return !w->model().reading() && !w->model().uploadRunning(); },
                        DriveJobsSuite::kWaitMs));
}

// The servo tuning wizard's filter start (the recommended values: #98, #1
// and the filters' defaults) by NEXT on page 0, caught after its second
// write: it writes nothing after the cut.
DriveJobRow wizardFilterStart() {
  return {"WizardFilterStart", "cmdServoWiz", "frmSvWez",
          [](DriveJobsSuite& t) {
            tuning::WizardWindow* w = nullptr;
            ASSERT_NO_FATAL_FAILURE(wizardReady(t, w));
            slowThenClick(t, w->controls().get<QPushButton>("cmdNext"));
          },
          [](DriveJobsSuite& t) { return t.sentSince(t.since, kSetParam).size() >= 2; },
          [](DriveJobsSuite& t) { EXPECT_TRUE(t.sentSince(t.atCut, kSetParam).empty()) << "no write after the cut"; }};
}

// The servo tuning wizard's test run on page 3: the operation right taken
// on page 1, table 20 a motion at speed that runs until it is stopped.
DriveJobRow wizardTestRun() {
  return {"WizardTestRun", "cmdServoWiz", "frmSvWez",
          [](DriveJobsSuite& t) {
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
          [](DriveJobsSuite& t) {
            return t.sim([](drivesim::SimDrive& d) {
              return d.state().motion.activity == drivesim::Activity::Running && d.state().motion.moving();
            });
          },
          [](DriveJobsSuite& t) {
            t.sim([](drivesim::SimDrive& d) {
              EXPECT_EQ(d.state().motion.activity, drivesim::Activity::Idle) << "the motion has ended";
              EXPECT_FALSE(d.state().motion.moving());
              EXPECT_EQ(d.state().motion.authority, 1) << "the operation right is back with the controller";
              EXPECT_FALSE(d.streamRunning()) << "no record stream is left running";
              EXPECT_EQ(d.state().params.valueOr(8, 0), kPosFreqBefore);
              return 0;
            });
          },
          [](DriveJobsSuite& t) {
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
     [](DriveJobsSuite& t) {
       auto* w = t.shown<tables::SetIoWindow>("frmSetIO");
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(t.waitFor([w] { return !w->boBusy() && w->button("cmdApply")->isEnabled(); },
                             DriveJobsSuite::kWaitMs));
       slowThenClick(t, w->button("cmdApply"));
     },
     [](DriveJobsSuite& t) {
       auto* w = t.shown<tables::SetIoWindow>("frmSetIO");
       return w && w->boBusy() && t.sentSince(t.since, kSetIoAssign).size() >= 3;
     }},
    // The table list's Delete: the write of one entry.
    {"TableListDelete", "cmdSetTable", "frmSetTable",
     [](DriveJobsSuite& t) {
       tables::SetTableWindow* w = tablesRead(t);
       ASSERT_NE(w, nullptr);
       w->grid()->setRow(4);
       slowThenClick(t, w->button("cmdDel"));
     },
     tableWriteRuns},
    // The entry editor's OK: the write of the edited entry.
    {"TableEntryWrite", "cmdSetTable", "frmSetTable",
     [](DriveJobsSuite& t) {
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
     [](DriveJobsSuite& t) {
       auto* w = t.shown<params::SetParamWindow>("frmSetParam");
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(t.waitFor([w] { return w->editor().state().boReading == 0; }, DriveJobsSuite::kWaitMs));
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
     [](DriveJobsSuite& t) { return t.sentSince(t.since, kSetParam).size() >= 3; }},
    // The operation panel's table run under the PC's operation right.
    {"OperationPanelRun", "cmdOpeOpe", "frmOpe",
     [](DriveJobsSuite& t) {
       auto* w = t.shown<terminal::OperationPanelWindow>("frmOpe");
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(t.waitFor([w] { return !w->model().uploading() && w->model().controlsEnabled(); },
                             DriveJobsSuite::kWaitMs));
       QTabBar* tabs = w->tabStrip();
       for (int i = 0; i < tabs->count(); ++i) {
         if (tabs->tabData(i).toMap().value(QStringLiteral("name")).toInt() == 3) {
           QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
         }
       }
       ASSERT_TRUE(t.waitFor([w] { return w->button("cmdStart", 3)->isEnabled(); }, DriveJobsSuite::kWaitMs));
       QTest::mouseClick(w->button("cmdStart", 3), Qt::LeftButton);
     },
     [](DriveJobsSuite& t) {
       return t.sim([](drivesim::SimDrive& d) { return d.state().motion.activity == drivesim::Activity::Running; });
     },
     [](DriveJobsSuite& t) {
       EXPECT_TRUE(t.waitFor(
           [&t] {
             return t.sim([](drivesim::SimDrive& d) { return d.state().motion.activity == drivesim::Activity::Idle; });
           },
           DriveJobsSuite::kWaitMs))
           << "the run has ended";
       EXPECT_EQ(t.sim([](drivesim::SimDrive& d) { return d.state().motion.authority; }), 1)
           << "the operation right is back with the controller";
     },
     [](DriveJobsSuite& t) {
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
    at.held = context.driveWork.running();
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
