// The I/O monitor opened through the main window's display button against the
// simulated drive, through the real link control, the wrappers, the answer
// router and the program's stop keeper: the initial read of the I/O settings,
// the rows and the snapshot, the stream of the four I/O words, block changes
// while running, refused stops, the close during the read and while running,
// stream records fed to the window, and the coupling with the CC-Link monitor.

#include <chrono>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <string>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_scope_stops.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/answer_timing_stops.h"
#include "tests/tool/shell/fake_common_windows.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "tool/services/model/io_model.h"
#include "tool/ui/window_catalog.h"
#include "tool/tables/install_windows.h"
#include "tool/tables/io_monitor_window.h"
#include "tool/tables/set_io_window.h"
#include "tool/terminal/cc_link_monitor_window.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using tables::IoMonitorWindow;
using tables::IoSide;
using terminal::CCLinkMonitorWindow;

constexpr std::uint16_t kRealtimeStart = 0x1000;
constexpr std::uint16_t kLinkStop = 0x0101;
constexpr int kWaitMs = kMonitorWaitMs;
constexpr int kInput = 1;
constexpr int kBitMode = 1;

// The I/O monitor whose stream the test answers: START and STOP succeed
// without the drive, records are fed by the test.
class ScriptedIoMonitor : public IoMonitorWindow {
 public:
  using IoMonitorWindow::IoMonitorWindow;
  int stops = 0;
  // The stops handed to the program for a stream the link ended, with the
  // window's running state as shown at that moment.
  std::vector<std::pair<std::string, bool>> ended;

 protected:
  std::int32_t startStream() override { return 0; }
  std::int32_t stopStream() override {
    ++stops;
    return 0;
  }
  void stopEndedStream(const std::string& job) override { ended.emplace_back(job, actionRunning()); }
};

// Physical input bit n of the simulated drive (block n / 8, bit n % 8).
constexpr std::uint64_t inBit(int block, int bit) { return std::uint64_t{1} << (8 * block + bit); }

class IoMonitorE2E : public MonitorE2E<IoMonitorWindow> {
 protected:
  void SetUp() override {
    MonitorE2E::SetUp();
    (void)tables::installTablesWindows(context);
  }
  void TearDown() override {
    if (scripted) scripted->close();
    if (auto* cc = ui::WindowList::instance().find("frmMonCC")) cc->close();
    MonitorE2E::TearDown();
    ui::unregisterWindow("frmMonIO");
    ui::unregisterWindow("frmSetTable");
    ui::unregisterWindow("frmSetIO");
  }

  // A J6 drive with `inBits` inputs (every bit assigned to the logical bit of
  // its number, every bit of both directions of positive logic: set in the
  // logic maps), then: input 0-1 assigned to a logical bit without code,
  // 0-2 not assigned, 0-3 of negative logic (clear in the map); connected.
  void connectJ6(int inBits = 12) {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    sim([inBits](drivesim::SimDrive& d) {
      drivesim::IoState& io = d.state().io;
      io.inBits = static_cast<std::int16_t>(inBits);
      for (int n = 0; n < inBits; ++n) io.active[{kInput, kBitMode, n / 8, n % 8}] = {true, n / 8, n % 8};
      io.active[{kInput, kBitMode, 0, 1}] = {true, 2, 0};
      io.active[{kInput, kBitMode, 0, 2}] = {false, 0, 2};
      io.logicIn = {~(1U << model::ioMapBit(0, 3)), ~0U};
      io.logicOut = {~0U, ~0U};
      return 0;
    });
    connectWindow();
    keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
    context.commonWindows = common;
  }
  void connectCCLink() {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::L6, "STD1")); });
    connectWindow();
    keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
  }
  void setBits(std::uint64_t inputs, std::uint64_t outputs) {
    sim([=](drivesim::SimDrive& d) {
      d.state().io.inputs = inputs;
      d.state().io.outputs = outputs;
      return 0;
    });
  }
  // The display group's I/O button; the monitor after its initial read.
  IoMonitorWindow& open() {
    IoMonitorWindow& m = openMonitor(MainControl::cmdDspIO, "frmMonIO", 3);
    EXPECT_TRUE(waitFor([&] { return !m.loading() && !m.refilling(); }, kWaitMs));
    return m;
  }
  QComboBox* list(QWidget& m, const char* name) { return m.findChild<QComboBox*>(name); }
  QLabel* label(IoMonitorWindow& m, const char* name, int k) { return m.controls().get<QLabel>(name, k); }
  QPushButton* button(QWidget& m, const char* name) { return m.findChild<QPushButton*>(name); }
  std::vector<std::string> items(QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
  }
  bool lit(IoMonitorWindow& m, IoSide side, int row) { return m.lamps().lit(side, row); }

  void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  QPointer<ScriptedIoMonitor> scripted;
  std::shared_ptr<FakeCommonWindows> common = std::make_shared<FakeCommonWindows>();
};

TEST_F(IoMonitorE2E, TheFirstActivationReadsTheSettingsLaysOutTheRowsAndShowsASnapshot) {
  connectJ6();
  setBits(inBit(0, 0) | inBit(0, 3) | inBit(1, 1), inBit(0, 2));
  EXPECT_EQ(context.drive.wDriveInterface, 0);
  IoMonitorWindow& m = open();
  EXPECT_EQ(m.width(), 8985 / 15);
  EXPECT_EQ(m.height(), 5925 / 15);
  EXPECT_EQ(items(list(m, "cmbIN")), (std::vector<std::string>{"IN Block0-1"}));
  EXPECT_EQ(items(list(m, "cmbOUT")), (std::vector<std::string>{"OUT Block0"}));
  EXPECT_EQ(list(m, "cmbIN")->currentIndex(), 0);
  EXPECT_EQ(list(m, "cmbOUT")->currentIndex(), 0);
  EXPECT_EQ(m.snapshots(), 1);

  // Input rows 12-15 and output rows 6-15 hidden; 8-11 numbered 1-0 to 1-3.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(label(m, "lblIN", k)->isVisible(), k < 12) << "input row " << k;
    EXPECT_EQ(label(m, "lblOUT", k)->isVisible(), k < 6) << "output row " << k;
  }
  for (int k = 8; k < 12; ++k) EXPECT_EQ(label(m, "lblIN", k)->text().toStdString(), "1-" + std::to_string(k - 8));
  EXPECT_EQ(label(m, "lblTIN", 0)->text(), "Servo on");
  EXPECT_EQ(label(m, "lblTOUT", 0)->text(), "Servo ready");
  // A bit assigned to a logical bit without code: number and "P", greyed, no name, no lamp.
  EXPECT_EQ(label(m, "lblLIN", 1)->text(), "P");
  EXPECT_FALSE(label(m, "lblIN", 1)->isEnabled());
  EXPECT_FALSE(label(m, "lblLIN", 1)->isEnabled());
  EXPECT_TRUE(label(m, "lblTIN", 1)->text().isEmpty());
  EXPECT_FALSE(label(m, "picTIN", 1)->isVisible());
  // An unassigned bit: only its greyed number.
  EXPECT_TRUE(label(m, "lblIN", 2)->isVisible());
  EXPECT_FALSE(label(m, "lblIN", 2)->isEnabled());
  EXPECT_TRUE(label(m, "lblLIN", 2)->text().isEmpty());
  EXPECT_TRUE(label(m, "lblTIN", 2)->text().isEmpty());
  EXPECT_FALSE(label(m, "picTIN", 2)->isVisible());
  // Negative logic: "N", and the lamp follows the raw bit.
  EXPECT_EQ(label(m, "lblLIN", 3)->text(), "N");
  EXPECT_TRUE(label(m, "lblLIN", 3)->isEnabled());

  EXPECT_TRUE(lit(m, IoSide::In, 0));
  EXPECT_TRUE(lit(m, IoSide::In, 3));
  EXPECT_TRUE(lit(m, IoSide::In, 9));
  EXPECT_FALSE(lit(m, IoSide::In, 4));
  EXPECT_TRUE(lit(m, IoSide::Out, 2));
  EXPECT_FALSE(lit(m, IoSide::Out, 0));
  EXPECT_FALSE(button(m, "cmdCC")->isVisible()) << "no CC-Link interface";
  EXPECT_TRUE(button(m, "cmdAction")->isEnabled());
  tev::testing::saveScreenshot(m, "tables_io_monitor_stopped.png");

  // START streams the four words; the lamps follow the drive's bits.
  const int since = mark();
  button(m, "cmdAction")->click();
  ASSERT_TRUE(m.actionRunning());
  const auto starts = sentSince(since, kRealtimeStart);
  ASSERT_EQ(starts.size(), 1U);
  const auto& r = starts[0];
  EXPECT_EQ((std::vector<int>{r.h(0), r.h(1), r.h(2), r.h(3)}), (std::vector<int>{310, 311, 312, 313}));
  for (const std::uint64_t pattern : {inBit(0, 5) | inBit(1, 3), inBit(0, 6), inBit(0, 0) | inBit(1, 7)}) {
    setBits(pattern, inBit(0, 4));
    ASSERT_TRUE(waitFor(
        [&] {
          for (int k = 0; k < 16; ++k)
            if (lit(m, IoSide::In, k) != ((pattern >> k) & 1U)) return false;
          return lit(m, IoSide::Out, 4) && !lit(m, IoSide::Out, 2);
        },
        kWaitMs))
        << "pattern " << pattern;
  }
  EXPECT_EQ(m.snapshots(), 1) << "no snapshot while running";
  tev::testing::saveScreenshot(m, "tables_io_monitor_running.png");

  // StopAction presses the monitor's button.
  window->StopAction();
  EXPECT_FALSE(m.actionRunning());
  EXPECT_EQ(sentSince(since, kLinkStop).size(), 1U);
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
  EXPECT_TRUE(messages->messages.empty());
}

// One drive with a mix of logic bits in both directions, every bit assigned
// to a named logical bit: in English and in Japanese, the I/O monitor shows
// "N" on exactly the bits whose negative-logic box the I/O assignment window
// ticks, and "P" on the others.
TEST_F(IoMonitorE2E, TheMonitorShowsNExactlyWhereTheAssignmentWindowTicksNegativeLogic) {
  constexpr int kIn = 16;
  constexpr int kOut = 6;
  // Set in the logic map (positive logic): inputs n with n % 3 == 0, outputs n odd.
  const auto positive = [](bool input, int n) { return input ? n % 3 == 0 : n % 2 == 1; };
  startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
  sim([&](drivesim::SimDrive& d) {
    drivesim::IoState& io = d.state().io;
    io.inBits = kIn;
    io.outBits = kOut;
    for (int n = 0; n < kIn; ++n) io.active[{kInput, kBitMode, n / 8, n % 8}] = {true, n / 8, n % 8};
    io.logicIn = {};
    io.logicOut = {};
    for (int n = 0; n < kIn; ++n)
      if (positive(true, n)) io.logicIn[0] |= 1U << model::ioMapBit(n / 8, n % 8);
    for (int n = 0; n < kOut; ++n)
      if (positive(false, n)) io.logicOut[0] |= 1U << model::ioMapBit(n / 8, n % 8);
    return 0;
  });
  connectWindow();
  keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
  context.commonWindows = common;

  for (const auto& [language, suffix] : {std::pair{services::kLanguageEnglish, ""}, std::pair{services::kLanguageJapanese, "_ja"}}) {
    SCOPED_TRACE(suffix);
    context.settings.wLanguage = language;
    // The monitor: the logic of each input and output row.
    IoMonitorWindow& m = open();
    std::vector<std::string> monitorIn, monitorOut;
    for (int k = 0; k < kIn; ++k) monitorIn.push_back(label(m, "lblLIN", k)->text().toStdString());
    for (int k = 0; k < kOut; ++k) monitorOut.push_back(label(m, "lblLOUT", k)->text().toStdString());
    tev::testing::saveScreenshot(m, std::string("tables_io_monitor_logic") + suffix + ".png");
    ASSERT_TRUE(m.close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The assignment window: the negative-logic box of each physical bit.
    window->pressButton(MainControl::cmdSetIO);
    QPointer<tables::SetIoWindow> io = qobject_cast<tables::SetIoWindow*>(ui::WindowList::instance().find("frmSetIO"));
    ASSERT_TRUE(io);
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(io, &activation);
    ASSERT_TRUE(waitFor([&] { return io && io->firstActivationDone() && !io->boBusy(); }, kWaitMs));
    ASSERT_EQ(io->combo("cmbIO")->currentIndex(), 0);
    for (int k = 0; k < kIn; ++k) {
      ASSERT_TRUE(io->check("chkPNaga", k)->isVisible()) << "input " << k;
      const bool ticked = io->check("chkPNaga", k)->isChecked();
      EXPECT_EQ(ticked, !positive(true, k)) << "input " << k;
      EXPECT_EQ(monitorIn[static_cast<std::size_t>(k)], ticked ? "N" : "P") << "input " << k;
    }
    tev::testing::saveScreenshot(*io, std::string("tables_io_assign_logic") + suffix + ".png");
    io->combo("cmbIO")->setCurrentIndex(1);
    for (int k = 0; k < kOut; ++k) {
      ASSERT_TRUE(io->check("chkPNaga", k)->isVisible()) << "output " << k;
      const bool ticked = io->check("chkPNaga", k)->isChecked();
      EXPECT_EQ(ticked, !positive(false, k)) << "output " << k;
      EXPECT_EQ(monitorOut[static_cast<std::size_t>(k)], ticked ? "N" : "P") << "output " << k;
    }
    EXPECT_FALSE(io->check("chkPNaga", kOut)->isVisible());
    tev::testing::saveScreenshot(*io, std::string("tables_io_assign_logic_out") + suffix + ".png");
    ASSERT_TRUE(io->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(IoMonitorE2E, ABlockChangeWhileRunningReadsNoSnapshotAndRepaintsOnlyTheLampsThatDiffer) {
  connectJ6(24);
  // Block 0 bit 0 and block 2 bits 0 and 1.
  setBits(inBit(0, 0) | inBit(2, 0) | inBit(2, 1), 0);
  IoMonitorWindow& m = open();
  EXPECT_EQ(items(list(m, "cmbIN")), (std::vector<std::string>{"IN Block0-1", "IN Block2"}));
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  ASSERT_TRUE(waitFor([&] { return m.lamps().words[0] != 0; }, kWaitMs)) << "a record arrived";
  EXPECT_TRUE(lit(m, IoSide::In, 0));
  EXPECT_FALSE(lit(m, IoSide::In, 1));
  const int paints = m.lampPaints();
  const int snapshots = m.snapshots();

  choose(list(m, "cmbIN"), 1);
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(label(m, "lblIN", k)->isVisible());
    EXPECT_EQ(label(m, "lblIN", k)->text().toStdString(), "2-" + std::to_string(k));
  }
  for (int k = 8; k < 16; ++k) EXPECT_FALSE(label(m, "lblIN", k)->isVisible()) << "right column empty";
  EXPECT_EQ(m.snapshots(), snapshots) << "no snapshot while running";
  EXPECT_FALSE(lit(m, IoSide::In, 1)) << "the new rows wait for the next record";
  ASSERT_TRUE(waitFor([&] { return lit(m, IoSide::In, 1); }, kWaitMs));
  QTest::qWait(100);
  EXPECT_EQ(m.lampPaints(), paints + 1) << "row 0 stays lit (2-0 is set like 0-0): only row 1 is repainted";

  // Stopped, a block change reads a snapshot.
  m.pressAction();
  ASSERT_FALSE(m.actionRunning());
  choose(list(m, "cmbIN"), 0);
  EXPECT_EQ(m.snapshots(), snapshots + 1);
  EXPECT_TRUE(lit(m, IoSide::In, 0));
  EXPECT_FALSE(lit(m, IoSide::In, 1));
}

TEST_F(IoMonitorE2E, RecordsFedToTheWindowFollowTheStreamRules) {
  connectJ6(48);
  scripted = new ScriptedIoMonitor(context, ui::WindowOpener{});
  scripted->show();
  ASSERT_TRUE(waitFor([&] { return scripted->firstActivationDone() && !scripted->loading(); }, kWaitMs));
  ScriptedIoMonitor& m = *scripted;
  EXPECT_EQ(items(list(m, "cmbIN")),
            (std::vector<std::string>{"IN Block0-1", "IN Block2-3", "IN Block4-5"}));
  choose(list(m, "cmbIN"), 2);
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());

  // Monitor 311 bit 9 is input block 5 bit 1: row 9 of the pair 4-5.
  ui::DriveAnswer record;
  record.wComNo = kRealtimeStart;
  record.wD2 = 1 << 9;
  const int paints = m.lampPaints();
  m.RecvCycle(0, 0, 5, 0, record);
  EXPECT_FALSE(lit(m, IoSide::In, 9)) << "count 5 is dropped";
  EXPECT_EQ(m.lampPaints(), paints);
  m.RecvCycle(0, 0, 0, 0, record);
  EXPECT_TRUE(lit(m, IoSide::In, 9)) << "count 0 is drawn";
  EXPECT_EQ(m.lampPaints(), paints + 1) << "one bit changed, one lamp repainted";
  m.RecvCycle(0, 0, 10, 0, record);
  EXPECT_EQ(m.lampPaints(), paints + 1) << "nothing changed";
  record.wD3 = 1 << 3;  // output block 0 bit 3 ("OUT Block0"): row 3
  record.wD4 = 1 << 8;  // output block 5: not shown
  m.RecvCycle(0, 0, 12, 0, record);
  EXPECT_TRUE(lit(m, IoSide::Out, 3)) << "count 12 is drawn";
  EXPECT_EQ(m.lampPaints(), paints + 2);
  ui::DriveAnswer other = record;
  other.wComNo = 0x1105;
  other.wD2 = 0;
  m.RecvCycle(0, 0, 0, 0, other);
  EXPECT_TRUE(lit(m, IoSide::In, 9)) << "another command's record is ignored";

  m.RecvCycle(0, 0, 20, -1, record);
  EXPECT_FALSE(m.actionRunning()) << "an aborted stream stops the monitor";
  EXPECT_EQ(m.stops, 0) << "no STOP that waits on the drive";
  ASSERT_EQ(m.ended.size(), 1U) << "its stop is handed to the program";
  EXPECT_EQ(m.ended[0].first, m.windowTitle().toStdString());
  EXPECT_FALSE(m.ended[0].second) << "shown stopped before the stop goes out";
  EXPECT_EQ(button(m, "cmdAction")->text(), "START");
  record.wD2 = 0;
  m.RecvCycle(0, 0, 0, 0, record);
  EXPECT_TRUE(lit(m, IoSide::In, 9)) << "records after the stop are stale";
}

TEST_F(IoMonitorE2E, ARefusedStopKeepsTheMonitorRunning) {
  connectJ6();
  IoMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 1); });
  m.pressAction();
  EXPECT_TRUE(m.actionRunning()) << "the drive refused the stop";
  EXPECT_EQ(button(m, "cmdAction")->text(), "STOP");
  m.pressAction();
  EXPECT_FALSE(m.actionRunning());
  EXPECT_EQ(button(m, "cmdAction")->text(), "START");
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
  EXPECT_TRUE(messages->messages.empty());
}

// The drive takes the monitor's stop and keeps its key busy for ever: the
// link ends the stop within its busy limit (the test holds a short one, in a
// control of the test's own image; the product's is 10 s) and fails; the
// monitor ends (START, then closed with the failed link, which the main
// window tells in one message naming it), and the main window's Stop is
// carried out.
TEST_F(IoMonitorE2E, AStopTheDriveKeepsBusyEndsWithinTheBusyLimit) {
  constexpr int kLimitMs = 1500;
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(kLimitMs)};
  control = std::make_shared<::tev::link::control::Amp>();
  connectJ6();
  IoMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kWaitMs));
  sim([](drivesim::SimDrive& d) { return (d.faults().busyAtCode = kLinkStop, 0); });
  const std::size_t told = messages->messages.size();
  const std::string title = m.windowTitle().toStdString();
  const auto from = std::chrono::steady_clock::now();
  m.pressAction();  // STOP
  ASSERT_TRUE(waitFor([&] { return !monitor || !monitor->actionRunning(); }, 30000)) << "STOP ends";
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(kLimitMs + 6000));
  EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs)) << "the link failed";
  EXPECT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown("frmMonIO"); }, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return messages->messages.size() == told + 1; }, kWaitMs));
  ASSERT_EQ(messages->messages.size(), told + 1);
  EXPECT_EQ(messages->messages.back(), streamsCutText({title}));
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

// The monitor's stream over a faulty line (kMonitorStreamFaults): the run
// ends within its bound and is told, and the lamps show only the drive's bits.
// START and STOP at the link's real cycle under each answer timing of the
// drive (its next tick or 2 to 3 ms, status reports of its own between the
// records): each STOP ends the stream, the link stays up, one poll at a time.
TEST_F(IoMonitorE2E, EachStopEndsTheStreamUnderEveryAnswerTimingOfTheDrive) {
  atTheRealCycle();
  connectJ6();
  open();
  stopsOverAnswerTimings(*line, 0x1000, actionSteps());
}

// START and STOP against a drive recorded on the line (the parameter
// monitor's recording: the same realtime stream and stop): after the stop's
// accept it sends one more report and the stream's last record while it
// still holds the stop's answer.
TEST_F(IoMonitorE2E, TheStopOfARecordedFastDriveEndsOnStartWithTheLinkUp) {
  atTheRealCycle();
  connectJ6();
  open();
  stopAgainstRecording(*line, "stop-fast-status-parameter-monitor.txt", actionSteps());
}

class IoMonitorStreamFaults : public IoMonitorE2E, public ::testing::WithParamInterface<MonitorStreamFault> {};

TEST_P(IoMonitorStreamFaults, TheRunEndsToldAndShowsOnlyTheDrivesBits) {
  holdBusyLimitOf(GetParam());
  connectJ6();
  setBits(inBit(0, 0), 0);
  IoMonitorWindow& m = open();
  ASSERT_TRUE(lit(m, IoSide::In, 0));
  runIntoStreamFault(
      GetParam(), kRealtimeStart,
      [&] { return !monitor || (lit(*monitor, IoSide::In, 0) && !lit(*monitor, IoSide::In, 1)); },
      std::string("tables_io_monitor_silent_") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Rows, IoMonitorStreamFaults, ::testing::ValuesIn(kMonitorStreamFaults), monitorFaultName);

TEST_F(IoMonitorE2E, ClosingWhileRunningStopsTheStreamAndARefusedStopGoesToTheKeeper) {
  connectJ6();
  IoMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  int since = mark();
  EXPECT_TRUE(m.close());
  EXPECT_EQ(sentSince(since, kLinkStop).size(), 1U) << "the stream is stopped first";
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Refused twice: the keeper retries until the stream has ended.
  IoMonitorWindow& again = open();
  again.pressAction();
  ASSERT_TRUE(again.actionRunning());
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 2); });
  since = mark();
  EXPECT_TRUE(again.close()) << "closes although the stop is refused";
  EXPECT_TRUE(context.stopKeeper.pending());
  EXPECT_TRUE(waitFor([&] { return !context.stopKeeper.pending(); }, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
  EXPECT_GE(sim([&](drivesim::SimDrive&) { return stops->asked(); }), 3);
  EXPECT_TRUE(messages->messages.empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Refused always: the keeper gives up after ten refusals with its message.
  IoMonitorWindow& third = open();
  third.pressAction();
  ASSERT_TRUE(third.actionRunning());
  auto refusing = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 1000); });
  third.close();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs));
  EXPECT_EQ(messages->messages.front(), services::csGetMsgText(StopKeeper::kMsgStopAbandoned));
  EXPECT_FALSE(context.stopKeeper.pending());
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return refusing->asked(); }), 1 + StopKeeper::kRefusalLimit);
}

TEST_F(IoMonitorE2E, ACloseDuringTheInitialReadIsRefusedAndTheWindowWorksAfterwards) {
  connectJ6(64);
  // The user closes the monitor while its initial read runs (at its tenth step).
  int tries = 0;
  bool closed = true;
  common->record.onValue = [&](double value) {
    auto* m = dynamic_cast<IoMonitorWindow*>(ui::WindowList::instance().find("frmMonIO"));
    if (value != 10 || !m) return;
    ++tries;
    EXPECT_TRUE(m->loading());
    closed = m->close();
  };
  IoMonitorWindow& m = open();
  common->record.onValue = {};
  EXPECT_EQ(tries, 1);
  EXPECT_FALSE(closed) << "the close is refused";
  EXPECT_TRUE(ui::WindowList::instance().isShown("frmMonIO"));
  EXPECT_EQ(common->progressShown, 1);
  EXPECT_EQ(common->record.highest, 64 + 6 + 2) << "one step per bit and per logic read";
  EXPECT_EQ(list(m, "cmbIN")->count(), 4);
  EXPECT_TRUE(list(m, "cmbIN")->isEnabled());
  EXPECT_EQ(m.snapshots(), 1);
  m.pressAction();
  EXPECT_TRUE(m.actionRunning());
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kWaitMs));
  EXPECT_TRUE(m.close());
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

TEST_F(IoMonitorE2E, StartAndStopSwitchTheOpenCCLinkMonitorAndTheCloseClosesIt) {
  connectCCLink();
  ASSERT_EQ(context.drive.wDriveInterface, 1);
  IoMonitorWindow& m = open();
  QPushButton* cmdCC = button(m, "cmdCC");
  ASSERT_TRUE(cmdCC->isVisible());
  ASSERT_TRUE(cmdCC->isEnabled());
  EXPECT_EQ(cmdCC->text(), "CC-Link");
  cmdCC->click();
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown("frmMonCC"); }, kWaitMs));
  QPointer<CCLinkMonitorWindow> cc = dynamic_cast<CCLinkMonitorWindow*>(ui::WindowList::instance().find("frmMonCC"));
  ASSERT_TRUE(cc);
  EXPECT_EQ(cc->parentWidget(), &m) << "owned by the I/O monitor";
  ASSERT_TRUE(waitFor([&] { return cc->firstActivationDone(); }, kWaitMs));
  QPushButton* ccClose = button(*cc, "cmdClose");
  EXPECT_FALSE(cc->timerActive());

  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  EXPECT_TRUE(cc->timerActive());
  EXPECT_FALSE(ccClose->isEnabled());
  EXPECT_FALSE(cmdCC->isEnabled()) << "cmdCC only while stopped";
  m.pressAction();
  ASSERT_FALSE(m.actionRunning());
  EXPECT_FALSE(cc->timerActive());
  EXPECT_TRUE(ccClose->isEnabled());
  EXPECT_TRUE(cmdCC->isEnabled());

  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  EXPECT_TRUE(m.close());
  EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmMonCC"); }, kWaitMs))
      << "the CC-Link monitor closes with the I/O monitor";
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

TEST_F(IoMonitorE2E, WithoutTheCCLinkInterfaceTheButtonIsHiddenAndTheTimerNeverTouched) {
  connectJ6();
  IoMonitorWindow& m = open();
  EXPECT_FALSE(button(m, "cmdCC")->isVisible());
  // A CC-Link monitor open on its own is not coupled.
  QPointer<CCLinkMonitorWindow> cc = dynamic_cast<CCLinkMonitorWindow*>(ui::createWindow("frmMonCC", nullptr));
  ASSERT_TRUE(cc);
  cc->show();
  ASSERT_TRUE(waitFor([&] { return cc->firstActivationDone(); }, kWaitMs));
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  EXPECT_FALSE(cc->timerActive());
  EXPECT_TRUE(button(*cc, "cmdClose")->isEnabled());
  m.pressAction();
  EXPECT_FALSE(cc->timerActive());
}

}  // namespace
}  // namespace tev::shell::testing
