// The frequency-response windows through the main window against the drive
// simulator over a pseudo-terminal: the menu button opens the window; START
// with the servo off (the plain window sends it and the drive refuses it, the
// full window shows message 31); a live sweep, its save, the stop on close
// and through StopAction, the slot's saved place; in the full window the
// deflection question, the position-loop steps, a proposal and registration
// that lower the resonance of the next sweep, a CSV dropped during a sweep,
// and the servo tuning wizard's stand-in. Screenshots of finished sweeps.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <utility>

#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_plant.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tool/tuning/fra_csv.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/link/stop_keeper.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/plain_fra_window.h"
#include "tool/tuning/tuning_install.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/window_list.h"

namespace tev::tuning {
namespace {

using shell::MainControl;
using shell::testing::SimulatorTest;

constexpr std::uint16_t kSweepStart = 0x1400;
constexpr std::uint16_t kSweepStop = 0x1401;

class OneAnswerChooser : public ui::FileChooser {
 public:
  std::string answer;
  std::string openFile(QWidget*, const std::string&, std::string_view, const std::string&) override { return answer; }
  std::string saveFile(QWidget*, const std::string&, std::string_view, const std::string&) override { return answer; }
};

// Stands in for the servo tuning wizard's window.
class WizardStandIn : public QWidget, public FftParamWizard {
 public:
  WizardStandIn() {
    setObjectName(QString::fromUtf8(kWizardWindow.data(), static_cast<qsizetype>(kWizardWindow.size())));
    ui::WindowList::instance().add(this);
  }
  ~WizardStandIn() override { ui::WindowList::instance().remove(this); }
  bool boUpdateFFT_Param = false;
  bool wizardVisible() const override { return isVisible(); }
  void setBoUpdateFFT_Param() override { boUpdateFFT_Param = true; }
};

class FraWindowE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    installTuningWindows(context, nullptr);
    ui::setFileChooser(&chooser);
  }
  void TearDown() override {
    for (const char* name : {"frmFFT", "frmFRA"}) {
      if (QWidget* w = ui::WindowList::instance().find(name)) w->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::setFileChooser(nullptr);
    ui::unregisterWindow("frmFFT");
    ui::unregisterWindow("frmFRA");
    ui::unregisterWindow("frmSvWez");
    SimulatorTest::TearDown();
  }

  // One J6 drive, its servo on or off, sweeps of `points` points; connected.
  void connect(bool servoOn, int points) {
    startLine([servoOn, points](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.withDrive(0, [servoOn, points](drivesim::SimDrive& d) {
        d.state().motion.servoOn = servoOn;
        d.state().streams.plant.points = points;
        d.markChanged();
      });
    });
    connectWindow(30000);
  }
  template <class W>
  W* open(MainControl button, const char* name) {
    window->pressButton(button);
    EXPECT_TRUE(waitFor([name] { return ui::WindowList::instance().isShown(name); }));
    auto* w = dynamic_cast<W*>(ui::WindowList::instance().find(name));
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(waitFor([w] { return w->firstActivationDone(); }));
    }
    return w;
  }
  template <class Fn>
  auto sim(Fn fn) {
    return line->withDrive(0, [&](drivesim::SimDrive& d) { return fn(d); });
  }
  // Opens the measurement window and presses START with the position loop's
  // test frequency (#8) at 10; `before`: the messages shown until then.
  void startPosFreqSweep(FraWindow*& w, std::size_t& before) {
    w = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
    ASSERT_NE(w, nullptr);
    w->controls().get<QCheckBox>("cbPosFreq1")->setChecked(true);
    w->measurement().txtPosFreq1 = "10";
    before = messages->messages.size();
    button(*w, "cmdAction")->click();
  }
  // What the drive holds in #8, and whether its stream still runs.
  std::pair<std::int32_t, bool> posFreqAndStream() {
    return sim([](drivesim::SimDrive& d) { return std::pair(d.state().params.valueOr(8, -1), d.streamRunning()); });
  }
  int sent(std::uint16_t code) {
    return sim([code](drivesim::SimDrive& d) {
      int n = 0;
      for (const link::Frame& f : d.requestLog()) n += link::readRequestHeader(f).code() == code;
      return n;
    });
  }
  // The program found the sweep's stream silent and sent its stop (one more
  // than `stopsBefore` reached the drive): within a second the window shows
  // START and its log says that the drive stopped sending.
  void expectStallShownAtOnce(FraWindow& w, int stopsBefore) {
    ASSERT_TRUE(waitFor([&] { return sent(kSweepStop) > stopsBefore; }, 30000)) << "the stall's stop goes out";
    QElapsedTimer shown;
    shown.start();
    const QString stalled = QString::fromStdString(
        services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)}));
    EXPECT_TRUE(waitFor([&] {
      return button(w, "cmdAction")->text() == "START" && w.log()->toPlainText().contains(stalled);
    }, 1000)) << "shown at once";
    EXPECT_LT(shown.elapsed(), 1000);
  }
  bool idle(FraWindowBase& w, int ms = 90000) {
    return waitFor([&] { return !w.measurement().boAction() && !w.measurement().stepsRunning(); }, ms);
  }
  void shoot(QWidget& w, const std::string& name) { tev::testing::saveScreenshot(w, name); }
  // The highest magnitude of the measured points between 450 and 800 Hz.
  static double resonancePeak(const FraData& data) {
    double peak = -1e9;
    for (int i = 0; i < data.wFraCount; ++i) {
      if (data[i].dF >= 450 && data[i].dF <= 800) peak = std::max(peak, data[i].dMag);
    }
    return peak;
  }
  QPushButton* button(FraWindowBase& w, const char* name) { return w.controls().get<QPushButton>(name); }

  OneAnswerChooser chooser;
  tev::testing::TempDir files;
};

TEST_F(FraWindowE2E, ThePlainWindowMeasuresSavesAndStops) {
  context.connection.boFeatureFRA = false;
  ASSERT_NO_FATAL_FAILURE(connect(false, 60));
  auto* w = open<PlainFraWindow>(MainControl::cmdDspFFT, "frmFFT");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 6);
  EXPECT_TRUE(window->findChild<QWidget*>("cmdDspFFT")->isEnabled()) << "the first activation unlocked the menu";

  // START with the servo off: sent; the drive refuses; idle without a message.
  const std::size_t messagesBefore = messages->messages.size();
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return sent(kSweepStart) == 1; }));
  ASSERT_TRUE(idle(*w, 10000));
  EXPECT_EQ(messages->messages.size(), messagesBefore);
  EXPECT_EQ(button(*w, "cmdAction")->text(), QString::fromStdString(services::csGetLangText(kTextStart)));

  // With the servo on the points are drawn as they come.
  sim([](drivesim::SimDrive& d) {
    d.state().motion.servoOn = true;
    d.markChanged();
    return 0;
  });
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(w->measurement().boAction());
  EXPECT_FALSE(button(*w, "cmdFile")->isEnabled());
  EXPECT_EQ(button(*w, "cmdAction")->text(), QString::fromStdString(services::csGetLangText(kTextStop)));
  ASSERT_TRUE(waitFor([&] { return w->plot().chart(kMagChart).lastWrittenPoint(kMeasuredSeries) >= 5; }));
  EXPECT_TRUE(w->measurement().boAction()) << "drawn while the sweep runs";
  ASSERT_TRUE(idle(*w));
  EXPECT_EQ(w->measurement().data().wFraCount, 60);
  EXPECT_TRUE(button(*w, "cmdFile")->isEnabled());
  shoot(*w, "frm_fft_sweep.png");

  chooser.answer = (files.path() / "sweep").string();
  button(*w, "cmdFile")->click();
  FraData back;
  ASSERT_TRUE(boLoadFraCsv(back, files.path() / "sweep.csv"));
  ASSERT_EQ(back.wFraCount, 60);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(fraCsvLine(back[i]), fraCsvLine(w->measurement().data()[i])) << i;
  }
  EXPECT_EQ(messages->messages.back(), services::csGetMsgText(kMsgWritten));

  // StopAction stops a running sweep.
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(w->measurement().boAction());
  window->StopAction();
  EXPECT_FALSE(w->measurement().boAction());
  EXPECT_EQ(sent(kSweepStop), 1);

  // Closing during a sweep sends the stop; the place goes to slot 24.
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(w->measurement().boAction());
  w->move(120, 90);
  button(*w, "cmdClose")->click();
  EXPECT_EQ(sent(kSweepStop), 2);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  const auto& rect = context.settings.udWindowRects[static_cast<std::size_t>(services::WindowSlot::FFT)];
  EXPECT_GT(rect.width, 0);
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.streamRunning(); }));
}

TEST_F(FraWindowE2E, TheFullWindowMeasuresProposesRegistersAndMeasuresAgain) {
  ASSERT_NO_FATAL_FAILURE(connect(false, 150));
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(8)->value = 40;
    return 0;
  });
  auto* w = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 7);
  EXPECT_TRUE(w->online());

  // The servo off: message 31, nothing sent.
  button(*w, "cmdAction")->click();
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.back(), services::csGetMsgText(kMsgServoOff));
  EXPECT_EQ(sent(kSweepStart), 0);

  sim([](drivesim::SimDrive& d) {
    d.state().motion.servoOn = true;
    d.markChanged();
    return 0;
  });
  // The test frequency of the position loop: #8 steps to 10 and back.
  w->controls().get<QCheckBox>("cbPosFreq1")->setChecked(true);
  w->controls().get<QLineEdit>("txtPosFreq1")->setText("10");
  w->measurement().txtPosFreq1 = "10";
  const std::size_t before = messages->messages.size();
  button(*w, "cmdAction")->click();
  EXPECT_EQ(messages->messages.size(), before + 1) << "the deflection question";
  ASSERT_TRUE(waitFor([&] { return w->measurement().boAction(); }, 20000)) << "the sweep follows the steps";
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, -1); }), 10);
  ASSERT_TRUE(idle(*w));
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, -1); }), 40) << "#8 back";
  ASSERT_EQ(w->measurement().data().wFraCount, 150);
  const double firstPeak = resonancePeak(w->measurement().data());
  EXPECT_TRUE(button(*w, "cmdAutoFilter")->isEnabled());
  EXPECT_TRUE(button(*w, "cmdFile")->isEnabled());

  // The proposal, then its registration.
  w->controls().get<QCheckBox>("cbPosFreq1")->setChecked(false);
  button(*w, "cmdAutoFilter")->click();
  ASSERT_TRUE(button(*w, "cmdFilterRegist")->isEnabled()) << "a proposal was made";
  EXPECT_NE(w->log()->toPlainText().indexOf("--[Recommend]--"), -1);
  // Opening the filter simulator shows the proposal; it is not read over.
  const std::string proposedNotch = w->panel().txtPrm[0];
  EXPECT_NE(proposedNotch, "1500");
  w->controls().get<QPushButton>("tbSetting")->click();
  EXPECT_EQ(w->widthTwips(), kFraSettingWidth);
  EXPECT_EQ(w->panel().txtPrm[0], proposedNotch);
  shoot(*w, "frm_fra_proposal.png");
  w->controls().get<QPushButton>("tbSetting")->click();
  // The proposed filters with the velocity loop kept as it was, so that the
  // two sweeps compare at one loop gain.
  const std::string velocity = std::to_string(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(2, -1); }));
  w->panelView().controls().get<QLineEdit>("txtPrm", 7)->setText(QString::fromStdString(velocity));
  w->panel().txtPrm[7] = velocity;
  button(*w, "cmdFilterRegist")->click();
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(20, -1); }), std::stoi(proposedNotch));
  EXPECT_EQ(w->measurement().data().wFraCount, 0) << "the measurement is discarded";
  EXPECT_FALSE(button(*w, "cmdFile")->isEnabled());
  EXPECT_FALSE(button(*w, "cmdAutoFilter")->isEnabled());

  // The next sweep: the resonance is lower.
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().boAction(); }, 20000));
  ASSERT_TRUE(idle(*w));
  ASSERT_EQ(w->measurement().data().wFraCount, 150);
  const double secondPeak = resonancePeak(w->measurement().data());
  EXPECT_LE(secondPeak, firstPeak - 10.0) << firstPeak << " dB before, " << secondPeak << " dB after";

  shoot(*w, "frm_fra_after_registration.png");
}

// A registration that the drive refuses at #98: the user reads that it
// stopped there with what was written and what not, the boxes show what the
// drive holds, the measurement stays without the proposal's curve, and the
// buttons are those of a measurement with nothing to register.
TEST_F(FraWindowE2E, ARefusedRegistrationClearsTheProposalAndLeavesNothingToRegister) {
  ASSERT_NO_FATAL_FAILURE(connect(true, 100));
  auto* w = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
  ASSERT_NE(w, nullptr);
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().boAction(); }, 20000));
  ASSERT_TRUE(idle(*w));
  ASSERT_EQ(w->measurement().data().wFraCount, 100);
  button(*w, "cmdAutoFilter")->click();
  ASSERT_TRUE(button(*w, "cmdFilterRegist")->isEnabled()) << "a proposal was made";
  ASSERT_TRUE(w->plot().chart(kMagChart).shown(kSimSeries)) << "the proposal's curve";
  ASSERT_GE(w->plot().chart(kMagChart).lastWrittenPoint(kSimSeries), 0);
  sim([](drivesim::SimDrive& d) { return d.state().params.refusals.set[98] = "Refused"; });
  const std::size_t before = messages->messages.size();

  button(*w, "cmdFilterRegist")->click();
  ASSERT_EQ(messages->messages.size(), before + 1);
  const shell::WorkReport report = w->tools().registration().report();
  EXPECT_EQ(report.refused, std::vector<std::string>{"#98"});
  EXPECT_EQ(messages->messages.back(), shell::workReportText(shell::WorkEnd::Refused, report));
  EXPECT_EQ(w->measurement().data().wFraCount, 100) << "the measurement is kept";
  EXPECT_EQ(w->plot().chart(kMagChart).lastWrittenPoint(kMeasuredSeries), 99);
  EXPECT_EQ(w->panel().txtPrm[0],
            std::to_string(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(20, -1); })))
      << "the boxes show what the drive holds";
  for (int chart : {kMagChart, kPhaseChart}) {
    EXPECT_FALSE(w->plot().chart(chart).shown(kSimSeries)) << "no curve of the refused filters";
  }
  EXPECT_FALSE(button(*w, "cmdFilterRegist")->isEnabled()) << "nothing waits to be registered";
  EXPECT_TRUE(button(*w, "cmdFile")->isEnabled());
  EXPECT_TRUE(button(*w, "cmdAutoFilter")->isEnabled());
  EXPECT_TRUE(w->panelView().controls().get<QPushButton>("cmdUpdate")->isEnabled());
  shoot(*w, "frm_fra_refused_registration.png");
}

// The stopped sweep's last record comes after the next START (the drive holds
// it until the new sweep has sent two points): it belongs to the stopped
// sweep and never ends the new one, in either window. The new sweep runs to
// its end with all its points, and the window goes idle only when the drive's
// stream has ended.
class FraLateLastRecord : public FraWindowE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(FraLateLastRecord, NeverEndsTheNextSweep) {
  const bool full = GetParam();
  context.connection.boFeatureFRA = full;
  ASSERT_NO_FATAL_FAILURE(connect(true, 60));
  FraWindowBase* w = full ? static_cast<FraWindowBase*>(open<FraWindow>(MainControl::cmdDspFRA, "frmFRA"))
                          : open<PlainFraWindow>(MainControl::cmdDspFFT, "frmFFT");
  ASSERT_NE(w, nullptr);
  // The first sweep pauses after five points, so that it still runs when it
  // is stopped however far the window lags behind the drive.
  sim([](drivesim::SimDrive& d) {
    drivesim::StreamFault& fault = d.faults().streams[kSweepStart];
    fault.silentAfter = 5;
    fault.finalAfterNext = 2;
    return 0;
  });
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().data().wFraCount >= 3; }, 20000));
  const std::optional<shell::RequestId> stopped =
      context.router.requestOf(w->measurement(), context.settings.wActiveCh);
  ASSERT_TRUE(stopped);
  window->StopAction();
  ASSERT_FALSE(w->measurement().boAction());
  ASSERT_TRUE(sim([](drivesim::SimDrive& d) { return d.finalHeld(); })) << "the last record is held back";
  sim([](drivesim::SimDrive& d) { return d.faults().streams.erase(kSweepStart); });

  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().boAction(); }, 20000)) << "the drive took the new sweep";
  ASSERT_TRUE(waitFor([&] { return !context.router.inFlight(*stopped); }, 20000))
      << "the stopped sweep's last record arrived";
  EXPECT_TRUE(w->measurement().boAction()) << "the new sweep runs on";
  ASSERT_TRUE(idle(*w));
  EXPECT_EQ(w->measurement().data().wFraCount, 60) << "every point of the new sweep";
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.streamRunning(); })) << "idle only once the drive is";
  EXPECT_EQ(sent(kSweepStop), 1);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, FraLateLastRecord, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "frmFRA" : "frmFFT"; });

// A sweep whose drive sends two of its records in each other's place (each
// frame whole, so at the sweep's end the frame that ends it comes before the
// record it should follow): the first two points, two in the middle, the last
// point before the point before it (the last point's record ends the sweep).
// Points out of their order are no sweep: nothing of it is shown or kept and
// the window says how far the points came in order. The end record of the
// drive's own before the last point ends the sweep there, with each point
// shown as the drive measured it. Then the next sweep is whole, Init
// connects after a later lost link, and the main window's status reads are
// answered.
struct SweepSwap {
  const char* name;
  drivesim::StreamEnding ending;
  int swapAt;       // the first record of the two, from 0
  int read;         // the points the window says came in order; -1: the sweep ends without a word
  int keptPoints;   // of the 60 the drive sends
};

void PrintTo(const SweepSwap& c, std::ostream* os) { *os << c.name; }

class FraSweepSwapped : public FraWindowE2E, public ::testing::WithParamInterface<SweepSwap> {};

TEST_P(FraSweepSwapped, KeepsNoPointOutOfOrderAndTheNextSweepIsWhole) {
  const SweepSwap& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(connect(true, 60));
  auto* w = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
  ASSERT_NE(w, nullptr);
  sim([&row](drivesim::SimDrive& d) {
    d.faults().streamEnding = row.ending;
    return d.faults().streams[kSweepStart].swapAt = row.swapAt;
  });
  const std::size_t before = messages->messages.size();
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(idle(*w));
  const FraData& data = w->measurement().data();
  EXPECT_EQ(data.wFraCount, row.keptPoints);
  for (int i = 1; i < data.wFraCount; ++i) EXPECT_GT(data[i].dF, data[i - 1].dF) << "point " << i;
  if (row.read < 0) {
    EXPECT_EQ(messages->messages.size(), before + 1) << "the deflection question only";
  } else {
    ASSERT_EQ(messages->messages.size(), before + 2) << "the deflection question, then one report";
    EXPECT_EQ(messages->messages.back().rfind(
                  services::csGetMsgTextFilled(kMsgSweepIncomplete, {std::to_string(row.read)}), 0),
              0u)
        << messages->messages.back();
  }
  EXPECT_TRUE(waitFor([&] { return !sim([](drivesim::SimDrive& d) { return d.streamRunning(); }); }, 10000))
      << "the drive's sweep is over";
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still answers";

  // The next sweep, the drive sound again (and its end record its own), is whole.
  sim([](drivesim::SimDrive& d) {
    d.faults().streams.clear();
    d.faults().streamEnding.reset();
    return 0;
  });
  const std::size_t next = messages->messages.size();
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(idle(*w));
  EXPECT_EQ(w->measurement().data().wFraCount, 60);
  EXPECT_EQ(messages->messages.size(), next + 1) << messages->messages.back();

  // The drive falls silent at the next START: the link is lost (the window
  // closes); Init connects again. The window opens again, and its close lets
  // the main window read status.
  sim([](drivesim::SimDrive& d) { return d.faults().muteAtCode = kSweepStart; });
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 30000)) << "the link is lost";
  EXPECT_TRUE(initReconnects());
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }, 10000));
  auto* again = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(statusReadAnswered([&] {
    QTest::mouseClick(button(*again, "cmdClose"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }, 10000));
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, FraSweepSwapped,
    ::testing::Values(SweepSwap{"TheFirstTwoPoints", drivesim::StreamEnding::Apart, 0, 0, 0},
                      SweepSwap{"TwoPointsInTheMiddle", drivesim::StreamEnding::Apart, 30, 30, 0},
                      SweepSwap{"TheEndRecordBeforeTheLastPoint", drivesim::StreamEnding::Apart, 59, -1, 59},
                      SweepSwap{"TheLastPointBeforeThePointBeforeIt", drivesim::StreamEnding::WithLastItem, 58, 58, 0}),
    [](const ::testing::TestParamInfo<SweepSwap>& info) { return info.param.name; });

TEST_F(FraWindowE2E, TheFullWindowIgnoresACsvDroppedDuringASweepAndStopsWhenClosed) {
  ASSERT_NO_FATAL_FAILURE(connect(true, 120));
  FraData file;
  file.storePoint(65536 * 5, 1 << 16, 0, 1 << 16, 0);
  ASSERT_EQ(SaveFile(file, files.path() / "other.csv"), 0);
  auto* w = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
  ASSERT_NE(w, nullptr);
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().data().wFraCount >= 3; }, 20000));
  w->dropFiles({(files.path() / "other.csv").string()});
  ASSERT_TRUE(idle(*w));
  EXPECT_EQ(w->measurement().data().wFraCount, 120) << "the sweep's points stay";
  EXPECT_NE(w->measurement().data()[0].dF, 5.0);

  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().boAction(); }, 20000));
  const int stops = sent(kSweepStop);
  w->close();
  EXPECT_EQ(sent(kSweepStop), stops + 1) << "the close stops the sweep";
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmFRA"));
}

// The drive's record stream stalls in the middle of a sweep with the test
// position-loop frequency. The link asks the drive once before it takes it
// for lost. A drive that answers has only stalled its stream: the sweep is
// stopped in the drive, #8 goes back, and the window says that the stream
// stalled, with the link up. A drive that has gone does not answer, and
// stray bytes in the middle of the stream cut the line's frames: the link
// fails, the window closes with the drive's other windows, and the user
// reads what the drive may still hold: #8 at its test value with the value
// before the measurement, and its stream. Stray bytes before the first
// record cut the answer that the START waits for: the drive has taken the
// START, and the report says the same.
struct SweepCut {
  const char* name;
  bool driveAnswers;
  bool strayBytes;
  int records;  // the records the drive sends before it falls silent or the stray bytes come
};

void PrintTo(const SweepCut& c, std::ostream* os) { *os << c.name; }

class FraStalledSweep : public FraWindowE2E, public ::testing::WithParamInterface<SweepCut> {};

TEST_P(FraStalledSweep, IsToldAsAStallWhileTheDriveAnswersAndAsALostLinkOtherwise) {
  const bool driveAnswers = GetParam().driveAnswers;
  const bool strayBytes = GetParam().strayBytes;
  ASSERT_NO_FATAL_FAILURE(connect(true, 400));
  sim([strayBytes, records = GetParam().records](drivesim::SimDrive& d) {
    d.state().params.find(8)->value = 30;
    (strayBytes ? d.faults().streams[kSweepStart].strayAfter : d.faults().streams[kSweepStart].silentAfter) = records;
    return 0;
  });
  FraWindow* w = nullptr;
  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(startPosFreqSweep(w, before));
  if (driveAnswers) {
    ASSERT_NO_FATAL_FAILURE(expectStallShownAtOnce(*w, 0));
  }
  if (!driveAnswers && !strayBytes) {
    // The drive goes away in the silence of its stream.
    ASSERT_TRUE(waitFor([&] { return w->measurement().data().wFraCount >= 15; }, 20000));
    sim([](drivesim::SimDrive& d) { return (d.mute(), 0); });
  }
  const auto work = [](std::int32_t end, const std::vector<std::string>& notes) {
    return shell::workReportText(static_cast<shell::WorkEnd>(end),
                                 {.work = services::csGetLangText(kTextWorkSweep), .notes = notes});
  };
  if (driveAnswers) {
    ASSERT_TRUE(waitFor([&] { return messages->messages.size() == before + 2; }, 30000))
        << "the deflection question, then the stall";
    EXPECT_FALSE(context.connection.boReinitNeeded) << "the link is up";
    EXPECT_TRUE(ui::WindowList::instance().isShown("frmFRA"));
    EXPECT_FALSE(w->measurement().boAction());
    EXPECT_FALSE(context.jobs.running());
    EXPECT_EQ(messages->messages.back(),
              services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)}) + "\n" +
                  services::csGetMsgTextFilled(kMsgSetBack, {"#8", "30"}));
    const auto [posFreq, streaming] = posFreqAndStream();
    EXPECT_EQ(posFreq, 30) << "#8 is back";
    EXPECT_FALSE(streaming) << "the sweep was stopped in the drive";
    EXPECT_EQ(sent(kSweepStop), 1);
    shoot(*w, "frm_fra_stalled_sweep.png");
    return;
  }
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 30000)) << "the link fails";
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }, 10000));
  EXPECT_FALSE(context.jobs.running());
  // The program shows the work's report from its event loop once the work
  // has ended, which may be after the window has closed.
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() >= before + 2; }, 10000))
      << "the deflection question, then the report";
  ASSERT_EQ(messages->messages.size(), before + 2) << "the deflection question, then the report";
  EXPECT_EQ(messages->messages.back(),
            work(static_cast<std::int32_t>(shell::WorkEnd::LinkLost),
                 {services::csGetMsgTextFilled(kMsgMayStillHold, {"#8", "10", "30"}),
                  services::csGetMsgText(kMsgStreamMayRun)}));
  const auto [posFreq, streaming] = posFreqAndStream();
  EXPECT_EQ(posFreq, 10) << "what the report says";
  // Past the stray bytes the drive's stream runs on to its end.
  if (!strayBytes) {
    EXPECT_TRUE(streaming) << "what the report says";
  }
}

INSTANTIATE_TEST_SUITE_P(Drives, FraStalledSweep,
                         ::testing::Values(SweepCut{"TheDriveAnswers", true, false, 20},
                                           SweepCut{"TheDriveIsLost", false, false, 20},
                                           SweepCut{"StrayBytesCutTheLine", false, true, 20},
                                           SweepCut{"StrayBytesCutTheStart", false, true, 0}),
                         [](const ::testing::TestParamInfo<SweepCut>& info) { return info.param.name; });

// The drive's stream stalls and the drive keeps the sweep's stop busy: it
// holds the stop's answer until the stream's last record, which never comes.
// The stop gives up 3000 ms after it went out and the program goes on, with
// the link up: #8 goes back, and the window says that the stream stalled,
// where #8 stands and that the drive's stream may still run. STOP is
// enabled again and the window closes.
TEST_F(FraWindowE2E, AStalledSweepWhoseStopTheDriveHoldsGivesUpAndSetsTheTestValueBack) {
  ASSERT_NO_FATAL_FAILURE(connect(true, 400));
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(8)->value = 30;
    d.faults().streams[kSweepStart].silentAfter = 5;
    d.setHandler(kSweepStop, std::make_shared<drivesim::TransientHandler>(100'000'000));
    return 0;
  });
  FraWindow* w = nullptr;
  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(startPosFreqSweep(w, before));
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() == before + 2; }, 60000))
      << "the deflection question, then the stall";
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the link is up";
  EXPECT_FALSE(w->measurement().boAction());
  EXPECT_FALSE(context.jobs.running());
  EXPECT_EQ(messages->messages.back(),
            services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)}) + "\n" +
                services::csGetMsgTextFilled(kMsgSetBack, {"#8", "30"}) + "\n" +
                services::csGetMsgText(kMsgStreamMayRun));
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, -1); }), 30) << "#8 is back";
  EXPECT_EQ(sent(kSweepStop), 1);
  EXPECT_TRUE(button(*w, "cmdAction")->isEnabled()) << "START can be pressed again";
  w->close();
  EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }));
}

// The drive's stream stalls and the drive never answers the sweep's stop
// (its answer waits for the stream's last record, which never comes). The
// window shows START and the stall in its log at once; the stop gives up
// after 3000 ms, #8 goes back and the window says that the stream stalled;
// then the link gives the held stop up at its busy limit (the product's own
// 10 s, which leaves the give-up and the steps back time to end also on a
// loaded machine) and fails: the window closes with the drive's other
// windows, and the main window tells it in one message that names the
// window and Init.
TEST_F(FraWindowE2E, AStalledSweepWhoseStopIsNeverAnsweredIsToldAgainWhenTheLinkIsGivenUp) {
  ASSERT_NO_FATAL_FAILURE(connect(true, 400));
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(8)->value = 30;
    d.faults().streams[kSweepStart].stallAfter = 20;
    return 0;
  });
  FraWindow* w = nullptr;
  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(startPosFreqSweep(w, before));
  const std::string caption = w->windowTitle().toStdString();
  ASSERT_NO_FATAL_FAILURE(expectStallShownAtOnce(*w, 0));
  EXPECT_FALSE(context.connection.boReinitNeeded);
  shoot(*w, "frm_fra_stalled_sweep_stop_held.png");
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() == before + 2; }, 30000))
      << "the deflection question, then the stall";
  EXPECT_EQ(messages->messages.back(),
            services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)}) + "\n" +
                services::csGetMsgTextFilled(kMsgSetBack, {"#8", "30"}) + "\n" +
                services::csGetMsgText(kMsgStreamMayRun));
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still holds the stop";
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 30000)) << "the link gives the stop up";
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmFRA"); }, 10000));
  EXPECT_TRUE(waitFor([&] { return messages->messages.size() == before + 3; }, 10000));
  ASSERT_EQ(messages->messages.size(), before + 3) << "one message of the failed link";
  EXPECT_EQ(messages->messages.back(), shell::streamsCutText({caption}));
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(8, -1); }), 30) << "#8 is back";
  EXPECT_EQ(sent(kSweepStop), 1) << "one stop";
  EXPECT_FALSE(context.jobs.running());
}

TEST_F(FraWindowE2E, TheWizardKeepsTheMenuLockedIsDisabledDuringTheSweepAndGetsTheFocus) {
  ASSERT_NO_FATAL_FAILURE(connect(true, 60));
  WizardStandIn wizard;
  wizard.show();
  auto* w = open<FraWindow>(MainControl::cmdDspFRA, "frmFRA");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(window->findChild<QWidget*>("cmdDspFRA")->isEnabled())
      << "the main menu stays locked while the wizard is visible";
  button(*w, "cmdAction")->click();
  ASSERT_TRUE(waitFor([&] { return w->measurement().boAction(); }, 20000));
  EXPECT_FALSE(wizard.isEnabled()) << "disabled during the sweep";
  ASSERT_TRUE(idle(*w));
  EXPECT_TRUE(wizard.isEnabled()) << "enabled after it";
  w->close();
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &wizard; }, 2000)) << "the wizard gets the focus";
}

}  // namespace
}  // namespace tev::tuning
