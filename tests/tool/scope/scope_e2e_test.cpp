// The oscilloscope against the simulated drive, through the main window's
// oscilloscope button, the real link control at the 10 ms cycle the plot
// window requires, the link wrappers and the answer router: realtime and
// capture runs, the sources and trigger levels sent, refused and ended
// stops, the mended faults (nothing sent for a level that cannot be sent),
// StopAction, and a screenshot of the plot window recording a sine.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <QTest>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_scope_stops.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/answer_timing_stops.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/scope_e2e_fixture.h"
#include "tool/scope/plot_window_model.h"
#include "tool/scope/scope_install.h"
#include "tool/scope/measure_dialog.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/scope_dialog_host.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/localize.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/shell/link/stop_keeper.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/window_list.h"
#include "link/control/amp.h"
#include "link/engine/link_engine.h"

namespace tev::shell::testing {
namespace {

using scope::AcqState;
using scope::kFlagOn;
using scope::ScopePanelWindow;

constexpr std::uint16_t kRealtimeStart = 0x1000;
constexpr std::uint16_t kLinkStop = 0x0101;
constexpr std::uint16_t kCaptureSetCh = 0x1105;
constexpr std::uint16_t kCaptureSetTrigger = 0x1106;
constexpr std::uint16_t kCaptureLogStart = 0x1101;
constexpr std::uint16_t kCaptureLogStop = 0x1103;
constexpr std::uint16_t kCaptureStart = 0x1100;
// A monitor converted by a factor in the data set.
constexpr int kConvertedMonitor = 1302;  // 100/4096 in the sample data set

class ScopeE2E : public ScopeSimulatorTest {
 protected:
  static void show(scope::Oscillo& s, std::size_t i, std::int32_t source) {
    s.udScopeChannels[i].boOn = kFlagOn;
    s.udScopeChannels[i].boDisplay = kFlagOn;
    s.udScopeChannels[i].wSource = source;
  }
  // Channel 1 on the speed monitor, the auto trigger, `timeDiv` per division.
  // One capture (SINGLE) of the speed monitor, triggered on CH1 at level 0,
  // connected to a drive whose speed is a 40 ms square wave.
  void connectSingleCaptureOfASquareWave() {
    prepare([](scope::Oscillo& s) {
      show(s, 0, kSpeedMonitor);
      s.udScopeTrigger.wTrigMode = 2;
      s.udScopeTrigger.wTrigCh = 0;
      s.udScopeTrigger.dTrigLevel = 0;
      s.udScopeTrigger.wTimeDiv = 5;
    });
    connect([](double ms) { return std::fmod(ms, 40.0) < 20.0 ? 1000 : -1000; });
  }

  void prepareAutoSpeed(std::int32_t timeDiv) {
    prepare([timeDiv](scope::Oscillo& s) {
      show(s, 0, kSpeedMonitor);
      s.udScopeTrigger.wTrigMode = 0;
      s.udScopeTrigger.wTimeDiv = timeDiv;
    });
  }

  // The oscilloscope button: the plot window with its panel.
  ScopePanelWindow& openScope() {
    ScopePanelWindow& panel = ScopeSimulatorTest::openScope();
    EXPECT_TRUE(ui::WindowList::instance().isShown("frmOscilloB"));
    return panel;
  }

  std::size_t countSince(int since, std::uint16_t code) { return sentSince(since, code).size(); }
  bool streaming() {
    return sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); });
  }
  static std::vector<int> sources(const drivesim::Request& r) { return {r.h(0), r.h(1), r.h(2), r.h(3)}; }

  // Samples held in the acquisition buffer's slots of channel `ch`.
  static int samplesOf(const scope::Oscillo& s, std::size_t ch) {
    int n = 0;
    for (std::size_t i = 0; i < scope::kScopeSlots; ++i) n += s.udScopeAcqBuf.channels[ch].empty[i] == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(ScopeE2E, TheButtonOpensThePlotWindowWithThePanelAndAnAutoRealtimeRunRecords) {
  prepareAutoSpeed(100);
  connect([](double ms) { return static_cast<std::int32_t>(1000 * std::sin(ms / 100.0)); });
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  ASSERT_EQ(session.panelModel().boLock, 0) << "the 10 ms cycle does not lock the panel";
  const int since = mark();
  panel.pressAction();
  ASSERT_TRUE(session.acquisition().running());
  const auto starts = sentSince(since, kRealtimeStart);
  ASSERT_EQ(starts.size(), 1U);
  EXPECT_EQ(sources(starts[0]), (std::vector<int>{kSpeedMonitor, 320, 320, 320})) << "off channels send 320";
  ASSERT_TRUE(waitFor([&] { return samplesOf(session.scope(), 0) >= 20; }, kWaitMs));
  panel.pressAction();
  EXPECT_FALSE(session.acquisition().running());
  EXPECT_EQ(countSince(since, kLinkStop), 1U);
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

TEST_F(ScopeE2E, NormalRealtimeStopsOnATriggeredScreenAndRestartsWithZeroForOffChannels) {
  prepare([](scope::Oscillo& s) {
    show(s, 0, kSpeedMonitor);
    show(s, 1, kConvertedMonitor);
    s.udScopeTrigger.wTrigMode = 1;
    s.udScopeTrigger.wTrigCh = 0;
    s.udScopeTrigger.wTrigStyle = 1;
    s.udScopeTrigger.wTrigEdge = 1;
    s.udScopeTrigger.dTrigLevel = 0;
    s.udScopeTrigger.wTrigPosi = 4;
    s.udScopeTrigger.wTimeDiv = 200;
  });
  connect([](double ms) { return std::fmod(ms, 40.0) < 20.0 ? 1000 : -1000; });
  ScopePanelWindow& panel = openScope();
  const auto& monitors = context.driveModel().monitors;
  const std::int32_t k = monitors.wFindExtMonitor(kConvertedMonitor);
  ASSERT_GE(k, 0);
  const int sub = monitors.udExtMonitors[static_cast<std::size_t>(k)].wSubNo;
  const int since = mark();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return countSince(since, kRealtimeStart) >= 2; }, kWaitMs)) << "restarted";
  const auto starts = sentSince(since, kRealtimeStart);
  EXPECT_EQ(sources(starts[0]), (std::vector<int>{kSpeedMonitor, sub, 320, 320}));
  EXPECT_EQ(sources(starts[1]), (std::vector<int>{kSpeedMonitor, sub, 0, 0})) << "0 for off channels at a restart";
  EXPECT_GE(countSince(since, kLinkStop), 1U) << "the triggered screen stopped the stream";
  EXPECT_TRUE(panel.session().acquisition().running());
  EXPECT_DOUBLE_EQ(panel.session().scope().udScopeChannels[1].udConvert.dMultiplier, 100.0 / 4096.0);
  panel.pressAction();
  EXPECT_FALSE(panel.session().acquisition().running());
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

TEST_F(ScopeE2E, ARefusedRealtimeStopIsRetriedAndTakenTheFourthTime) {
  prepareAutoSpeed(200);
  connect();
  ScopePanelWindow& panel = openScope();
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 3); });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return samplesOf(panel.session().scope(), 0) > 0; }, kWaitMs));
  panel.pressAction();
  EXPECT_FALSE(panel.session().acquisition().running()) << "the run ends on the screen at once";
  ASSERT_TRUE(waitFor([&] { return sim([&](drivesim::SimDrive&) { return stops->asked(); }) >= 4; }, kWaitMs));
  ASSERT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
  EXPECT_FALSE(panel.session().acquisition().stopPending(scope::StopKind::Realtime));
  QTest::qWait(300);
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), 4) << "no stop after the one taken";
}

TEST_F(ScopeE2E, AStopTheDriveRefusesTenTimesIsGivenUpWithAMessage) {
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 1000); });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kWaitMs));
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs));
  EXPECT_EQ(messages->messages.front(), services::csGetMsgText(37));
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), scope::kStopRefusalLimit);
  EXPECT_FALSE(panel.session().acquisition().stopPending(scope::StopKind::Realtime));
  QTest::qWait(300);
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), scope::kStopRefusalLimit) << "no more tries";
}

TEST_F(ScopeE2E, AStopRetryEndsWhenTheStreamHasEnded) {
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 1000); });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kWaitMs));
  panel.pressAction();
  ASSERT_TRUE(panel.session().acquisition().stopPending(scope::StopKind::Realtime));
  // The drive ends the stream by itself: its last record ends the retry.
  sim([](drivesim::SimDrive& d) { return d.endStream(0x1000); });
  EXPECT_TRUE(waitFor([&] { return !panel.session().acquisition().stopPending(scope::StopKind::Realtime); }, kWaitMs));
  const int asked = sim([&](drivesim::SimDrive&) { return stops->asked(); });
  EXPECT_LT(asked, scope::kStopRefusalLimit);
  QTest::qWait(400);
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), asked) << "no stop once the stream ended";
  EXPECT_TRUE(messages->messages.empty());
}

// The stopped stream's last record comes after the next START (the drive
// holds it until the new stream has sent two rows): it belongs to the stopped
// stream and never ends the new AUTO run, whose own stream's end would press
// STOP; nothing stops the new stream.
TEST_F(ScopeE2E, ALateLastRecordOfTheStoppedStreamNeverEndsTheNextRun) {
  prepareAutoSpeed(100);
  connect([](double ms) { return static_cast<std::int32_t>(1000 * std::sin(ms / 100.0)); });
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  sim([](drivesim::SimDrive& d) { return d.faults().streams[kRealtimeStart].finalAfterNext = 2; });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return samplesOf(session.scope(), 0) > 0; }, kWaitMs));
  const std::optional<RequestId> stopped = context.router.requestOf(panel, context.settings.wActiveCh);
  ASSERT_TRUE(stopped);
  panel.pressAction();
  ASSERT_FALSE(session.acquisition().running());
  ASSERT_TRUE(sim([](drivesim::SimDrive& d) { return d.finalHeld(); })) << "the last record is held back";
  sim([](drivesim::SimDrive& d) { return d.faults().streams.erase(kRealtimeStart); });

  const int since = mark();
  panel.pressAction();
  ASSERT_TRUE(session.acquisition().running()) << "the drive took the new stream";
  ASSERT_TRUE(waitFor([&] { return !context.router.inFlight(*stopped); }, kWaitMs))
      << "the stopped stream's last record arrived";
  // The drive streams on after the late record: nothing stopped it.
  const int before = sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; });
  ASSERT_TRUE(waitFor([&] { return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= before + 5; },
                      kWaitMs));
  EXPECT_TRUE(session.acquisition().running());
  EXPECT_EQ(session.acquisition().state(), AcqState::RtStreaming);
  EXPECT_EQ(countSince(since, kLinkStop), 0U);
  EXPECT_TRUE(streaming());
  panel.pressAction();
  EXPECT_FALSE(session.acquisition().running());
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

// The oscilloscope's own message names its job as the main window does
// (the plot's caption, "Oscilloscope"), never by the settings panel's title,
// in the language in use.
struct AbortLanguage {
  const char* name;
  std::int32_t language;
  const char* job;  // how the message begins
};
const AbortLanguage kAbortLanguages[] = {{"English", services::kLanguageEnglish, "Oscilloscope stopped by itself: "},
                                         {"Japanese", services::kLanguageJapanese, "オシロスコープが自動的に停止しました"}};
std::ostream& operator<<(std::ostream& out, const AbortLanguage& row) { return out << row.name; }

class ScopeAbortE2E : public ScopeE2E, public ::testing::WithParamInterface<AbortLanguage> {};

TEST_P(ScopeAbortE2E, AnAbortRecordHandedToThePanelPressesStop) {
  // An abort reaches the panel in the real link only with a channel failure,
  // which closes the drive-bound windows first: the record is handed to the
  // panel window directly.
  context.settings.wLanguage = GetParam().language;
  prepare([](scope::Oscillo& s) {
    show(s, 0, kSpeedMonitor);
    s.udScopeTrigger.wTrigMode = 1;
    s.udScopeTrigger.wTrigCh = 0;
    s.udScopeTrigger.wTimeDiv = 500;
  });
  connect();
  ScopePanelWindow& panel = openScope();
  panel.pressAction();
  ASSERT_TRUE(panel.session().acquisition().running());
  const int since = mark();
  const std::size_t told = messages->messages.size();
  ui::DriveAnswer abort;
  abort.wComNo = scope::kRealtimeCommand;
  panel.RecvCycle(context.settings.wActiveCh, 1, 5, -1, abort);
  EXPECT_FALSE(panel.session().acquisition().running()) << "at once, before the drive answered the stop";
  EXPECT_EQ(panel.controls().get<QPushButton>("cmdAction")->text(), "START");
  EXPECT_TRUE(waitFor([&] { return countSince(since, kLinkStop) == 1U; }, kWaitMs)) << "the program sends the stop";
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() == told + 1; }, 5000))
      << "the window says that its stream stopped by itself";
  // The job by the one name the main window gives it too: the plot's caption.
  EXPECT_EQ(messages->messages.back(),
            services::csGetMsgTextFilled(185, {services::csGetLangText(scope::kPlotCaptionId)}));
  EXPECT_EQ(messages->messages.back().rfind(GetParam().job, 0), 0u) << messages->messages.back();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScopeAbortE2E, ::testing::ValuesIn(kAbortLanguages),
                         [](const ::testing::TestParamInfo<AbortLanguage>& info) { return std::string(info.param.name); });

TEST_F(ScopeE2E, AnErrorAnswerToTheStreamEndsTheRunWithoutAStop) {
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  sim([](drivesim::SimDrive& d) { d.faults().streams[0x1000].refuse = true; });
  const int since = mark();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !panel.session().acquisition().running(); }, kWaitMs));
  EXPECT_EQ(countSince(since, kLinkStop), 0U);
  EXPECT_TRUE(panel.session().panelModel().controls().actionEnabled);
}

TEST_F(ScopeE2E, AutoCaptureOfASquareWaveUploadsPlotsAndArmsTheNextCapture) {
  prepareAutoSpeed(10);
  connect([](double ms) { return std::fmod(ms, 40.0) < 20.0 ? 1000 : -1000; });
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  const int since = mark();
  panel.pressAction();
  const auto setCh = sentSince(since, kCaptureSetCh);
  ASSERT_EQ(setCh.size(), 1U);
  EXPECT_EQ(sources(setCh[0]), (std::vector<int>{kSpeedMonitor, 320, 320, 320}));
  // Uploaded and plotted: both levels of the square wave are in the buffer.
  ASSERT_TRUE(waitFor([&] { return countSince(since, kCaptureStart) >= 1 && samplesOf(session.scope(), 0) >= 100; },
                      kWaitMs));
  bool high = false;
  bool low = false;
  for (std::size_t i = 0; i < scope::kScreenSlots; ++i) {
    const std::int32_t v = session.scope().udScopeAcqBuf.channels[0].raw[i];
    high = high || v == 1000;
    low = low || v == -1000;
  }
  EXPECT_TRUE(high && low);
  const auto logStarts = sentSince(since, kCaptureLogStart);
  ASSERT_FALSE(logStarts.empty());
  EXPECT_EQ(logStarts[0].h(0), 101);
  EXPECT_EQ(logStarts[0].h(1), 0);
  EXPECT_EQ(logStarts[0].h(2), 10);
  // The next capture is armed and started.
  ASSERT_TRUE(waitFor([&] { return countSince(since, kCaptureStart) >= 2; }, kWaitMs));
  panel.pressAction();
  EXPECT_FALSE(session.acquisition().running());
}

TEST_F(ScopeE2E, StopDuringAnUploadSendsNothing) {
  connectSingleCaptureOfASquareWave();
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return session.acquisition().state() == AcqState::CapUpload; }, kWaitMs));
  const int since = mark();
  panel.pressAction();
  EXPECT_FALSE(session.acquisition().running());
  QTest::qWait(500);
  EXPECT_EQ(countSince(since, kLinkStop) + countSince(since, kCaptureLogStop), 0U);
}

// A capture upload whose record is lost on the line (or that is cut by stray
// bytes) ends the run: nothing of it stays in the buffer, and the panel says
// how far it was read. A capture on a sound line then records again.
TEST_F(ScopeE2E, ACaptureUploadWithALostRecordShowsNothingAndSaysSo) {
  connectSingleCaptureOfASquareWave();
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  sim([](drivesim::SimDrive& d) { return d.faults().streams[kCaptureStart].lostAt = 50; });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs));
  EXPECT_EQ(messages->messages.front(), services::csGetMsgTextFilled(172, {"50", "101"}));
  EXPECT_FALSE(session.acquisition().running());
  EXPECT_EQ(samplesOf(session.scope(), 0), 0) << "nothing of the upload is kept";

  messages->messages.clear();
  sim([](drivesim::SimDrive& d) { return d.faults().streams.erase(kCaptureStart); });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_GE(samplesOf(session.scope(), 0), 100);
}

TEST_F(ScopeE2E, CaptureLevelsGoOutRoundedAndAConvertedLevelDividedFirst) {
  struct Case {
    const char* name;
    int source;
    double level;
    std::int32_t sent;
  };
  const Case cases[] = {
      {"2.5", kSpeedMonitor, 2.5, 2},
      {"3.5", kSpeedMonitor, 3.5, 4},
      {"converted 2.5 / (100 / 4096)", kConvertedMonitor, 2.5, 102},
  };
  connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare([&](scope::Oscillo& s) {
      show(s, 0, c.source);
      s.udScopeTrigger.wTrigMode = 1;
      s.udScopeTrigger.wTrigCh = 0;
      s.udScopeTrigger.wTrigStyle = 1;
      s.udScopeTrigger.dTrigLevel = c.level;
      s.udScopeTrigger.wTimeDiv = 10;
    });
    ScopePanelWindow& panel = openScope();
    const int since = mark();
    panel.pressAction();
    const auto triggers = sentSince(since, kCaptureSetTrigger);
    ASSERT_EQ(triggers.size(), 1U);
    EXPECT_EQ(triggers[0].w(0), c.sent);
    const auto setCh = sentSince(since, kCaptureSetCh);
    ASSERT_EQ(setCh.size(), 1U);
    if (c.source == kConvertedMonitor) {
      const auto& monitors = context.driveModel().monitors;
      const std::int32_t k = monitors.wFindExtMonitor(kConvertedMonitor);
      ASSERT_GE(k, 0);
      EXPECT_EQ(setCh[0].h(0), monitors.udExtMonitors[static_cast<std::size_t>(k)].wSubNo)
          << "an extended monitor goes out as its sub-number";
      EXPECT_DOUBLE_EQ(panel.session().scope().udScopeChannels[0].udConvert.dMultiplier, 100.0 / 4096.0);
    }
    panel.pressAction();
    ui::WindowList::instance().find("frmOscilloB")->close();
    ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  }
}

TEST_F(ScopeE2E, ATriggerLevelThatCannotBeSentSendsNoCaptureRequest) {
  struct Case {
    const char* name;
    const char* formula;
  };
  const Case cases[] = {{"multiplier 0", "0"}, {"failed evaluation", "1/"}};
  connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& monitors = context.driveModel().monitors;
    const std::int32_t k = monitors.wFindExtMonitor(kConvertedMonitor);
    ASSERT_GE(k, 0);
    monitors.udExtMonitors[static_cast<std::size_t>(k)].csFormula = c.formula;
    prepare([](scope::Oscillo& s) {
      show(s, 0, kConvertedMonitor);
      s.udScopeTrigger.wTrigMode = 1;
      s.udScopeTrigger.wTrigCh = 0;
      s.udScopeTrigger.dTrigLevel = 5;
      s.udScopeTrigger.wTimeDiv = 10;
    });
    ScopePanelWindow& panel = openScope();
    const int since = mark();
    panel.pressAction();
    EXPECT_FALSE(panel.session().acquisition().running());
    QTest::qWait(200);
    EXPECT_EQ(countSince(since, kCaptureSetCh) + countSince(since, kCaptureSetTrigger), 0U);
    ui::WindowList::instance().find("frmOscilloB")->close();
    ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  }
}

TEST_F(ScopeE2E, ClosingThePlotWindowWhileTheFirstStopIsRefusedStillEndsTheStream) {
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  auto stops = sim([](drivesim::SimDrive& d) { return drivesim::refuseLinkStops(d, 1); });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kWaitMs));
  ui::WindowList::instance().find("frmOscilloB")->close();
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs)) << "the pending stop outlives the windows";
  EXPECT_EQ(sim([&](drivesim::SimDrive&) { return stops->asked(); }), 2);
  // A later START runs.
  ScopePanelWindow& again = openScope();
  const int since = mark();
  again.pressAction();
  EXPECT_TRUE(again.session().acquisition().running());
  EXPECT_EQ(countSince(since, kRealtimeStart), 1U);
  ASSERT_TRUE(waitFor([&] { return samplesOf(again.session().scope(), 0) > 0; }, kWaitMs));
  again.pressAction();
}

// The drive stops sending the realtime records and never ends the stream (it
// is gone): after the line's answer time-out the link asks it once, gets no
// answer either, and fails the channel as it does for a lost answer; the
// program closes the drive's windows and tells the failed link in one
// message that names the oscilloscope.
TEST_F(ScopeE2E, ARealtimeRunWhoseDriveFallsSilentClosesTheScopeWindows) {
  prepareAutoSpeed(100);
  connect([](double ms) { return static_cast<std::int32_t>(1000 * std::sin(ms / 100.0)); });
  ScopePanelWindow& panel = openScope();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return samplesOf(panel.session().scope(), 0) >= 20; }, kWaitMs));
  ASSERT_FALSE(context.connection.boReinitNeeded);

  sim([](drivesim::SimDrive& d) {
    d.faults().streamSilentAfter = 0;
    d.mute();
    return 0;
  });
  const auto silentFrom = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([] {
    const ui::WindowList& windows = ui::WindowList::instance();
    return !windows.isShown("frmOscilloB") && !windows.isShown("frmOscilloC");
  }, kWaitMs)) << "the scope's windows stay open on a drive that is gone";
  // The line's answer time-out at the 10 ms cycle: 15 cycles from the last
  // record, which came up to a tick before the silence was set.
  EXPECT_GE(std::chrono::steady_clock::now() - silentFrom, std::chrono::milliseconds(145));
  EXPECT_TRUE(context.connection.boReinitNeeded);
  EXPECT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs));
  ASSERT_EQ(messages->messages.size(), 1U) << "one message of the failed link";
  EXPECT_EQ(messages->messages[0], shell::streamsCutText({services::csGetLangText(scope::kPlotCaptionId)}));
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); })) << "the drive never ended it";
}

// The drive takes the realtime run's stop and keeps its key busy for ever:
// the link ends the stop within its busy limit (the test holds a short one,
// in a control of the test's own image; the product's is 10 s) and fails;
// the scope's windows close, nothing waits on the stop, and the main
// window's Stop is carried out.
TEST_F(ScopeE2E, ARealtimeStopTheDriveKeepsBusyEndsWithinTheBusyLimit) {
  constexpr int kLimitMs = 1500;
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(kLimitMs)};
  control = std::make_shared<::tev::link::control::Amp>();
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return samplesOf(panel.session().scope(), 0) > 0; }, kWaitMs));
  sim([](drivesim::SimDrive& d) { return (d.faults().busyAtCode = kLinkStop, 0); });
  const auto from = std::chrono::steady_clock::now();
  panel.pressAction();
  EXPECT_FALSE(panel.session().acquisition().running()) << "the run ends on the screen at once";
  ASSERT_TRUE(waitFor([] {
    const ui::WindowList& windows = ui::WindowList::instance();
    return !windows.isShown("frmOscilloB") && !windows.isShown("frmOscilloC");
  }, kWaitMs)) << "the scope's windows stay open on a stop that cannot end";
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(kLimitMs + 6000));
  EXPECT_TRUE(context.connection.boReinitNeeded);
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

// The plot window as the user reads it: its chart, its cursor table.
class ScopeCaptureView : public ScopeE2E {
 protected:
  QWidget& plotWindow() { return *ui::WindowList::instance().find("frmOscilloB"); }
  scope::OscilloPlotWindow& plot() { return dynamic_cast<scope::OscilloPlotWindow&>(plotWindow()); }
  // What the cursor table shows in `row` (1 to 3) for channel `ch`.
  QString cursorValue(int row, int ch) {
    const std::string name = "txtCursor" + std::to_string(row);
    return plot().controls().get<QLineEdit>(name.c_str(), ch)->text();
  }
  int drawnPoints() {
    const ui::chart::ChartData& chart = plot().model().chart();
    int n = 0;
    for (int series = 0; series < chart.seriesCount(); ++series)
      for (int point = 0; point < chart.pointCount(); ++point) n += chart.drawable(series, point) ? 1 : 0;
    return n;
  }
  static std::string picture(const std::string& what, drivesim::StreamEnding ending) {
    return "oscillo_capture_" + what + (ending == drivesim::StreamEnding::Apart ? "_apart" : "_last_item") + ".png";
  }
  // A single capture of the square wave from a drive that ends its upload
  // as `ending` says, the time cursors on.
  ScopePanelWindow& openWithCursors(drivesim::StreamEnding ending, int lostAt = -1, int swapAt = -1) {
    connectSingleCaptureOfASquareWave();
    sim([ending, lostAt, swapAt](drivesim::SimDrive& d) {
      d.faults().streamEnding = ending;
      d.faults().streams[kCaptureStart].swapAt = swapAt;
      return d.faults().streams[kCaptureStart].lostAt = lostAt;
    });
    ScopePanelWindow& panel = openScope();
    QTest::mouseClick(plot().controls().get<QPushButton>("cmdCurrsor"), Qt::LeftButton);
    return panel;
  }
};

// A drive ends its capture upload with an end record of its own after the
// 101st sample, or with the 101st sample's record: either way the capture is
// whole and shown (the last record's values are not plotted: the screen's 100
// slots hold samples 1 to 100), and nothing is told.
class ScopeCaptureEnding : public ScopeCaptureView, public ::testing::WithParamInterface<drivesim::StreamEnding> {};

TEST_P(ScopeCaptureEnding, TheCaptureIsShownWhole) {
  ScopePanelWindow& panel = openWithCursors(GetParam());
  scope::ScopeSession& session = panel.session();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
  EXPECT_TRUE(messages->messages.empty()) << messages->messages.front();
  EXPECT_EQ(samplesOf(session.scope(), 0), 100) << "samples 1 to 100 on the screen's 100 slots";
  EXPECT_GT(drawnPoints(), 0);
  EXPECT_NE(cursorValue(1, 0), "-") << "the cursor reads the capture";
  tev::testing::saveScreenshot(plotWindow(), picture("whole", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Endings, ScopeCaptureEnding,
                         ::testing::Values(drivesim::StreamEnding::Apart, drivesim::StreamEnding::WithLastItem),
                         [](const ::testing::TestParamInfo<drivesim::StreamEnding>& info) {
                           return info.param == drivesim::StreamEnding::Apart ? "AnEndRecordOfItsOwn"
                                                                                : "TheLastSampleEndsIt";
                         });

// An upload dropped after its 100th sample, when the frame of samples 1 to
// 100 was already drawn: the 101st sample lost on the line before the end
// record of the drive's own (the window says how far the upload was read),
// or lost with the record that ends the upload (the link ends the stream and
// the window says that it stopped by itself). Nothing of it stays on the
// plot, in the cursor table or in the measurements.
struct CaptureDrop {
  const char* name;
  drivesim::StreamEnding ending;
  bool endedByTheLink;
};

void PrintTo(const CaptureDrop& c, std::ostream* os) { *os << c.name; }

class ScopeCaptureDropped : public ScopeCaptureView, public ::testing::WithParamInterface<CaptureDrop> {};

TEST_P(ScopeCaptureDropped, LeavesNothingShown) {
  const CaptureDrop& c = GetParam();
  ScopePanelWindow& panel = openWithCursors(c.ending, 100);
  scope::ScopeSession& session = panel.session();
  // The job by the one name the main window gives it too: the plot's caption.
  const std::string title = services::csGetLangText(scope::kPlotCaptionId);
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs));
  EXPECT_EQ(messages->messages.front(), c.endedByTheLink ? services::csGetMsgTextFilled(185, {title})
                                                         : services::csGetMsgTextFilled(172, {"100", "101"}));
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still answers";
  EXPECT_EQ(samplesOf(session.scope(), 0), 0) << "nothing of the upload is kept";
  EXPECT_EQ(drawnPoints(), 0) << "nothing of it is plotted";
  for (int row : {1, 2, 3})
    for (int ch = 0; ch < 4; ++ch) {
      const QString value = cursorValue(row, ch);
      EXPECT_TRUE(value == "-" || value == "---") << "cursor row " << row << ", CH" << ch + 1 << ": " << value.toStdString();
    }
  QPushButton* measure = plot().controls().get<QPushButton>("cbMeasure");
  ASSERT_TRUE(waitFor([&] { return measure->isEnabled(); }, kWaitMs));
  measure->click();
  ASSERT_TRUE(session.visible(scope::ScopeDialog::Measure));
  QWidget* dialog = static_cast<scope::WidgetDialogHost*>(session.host(scope::ScopeDialog::Measure))->dialog();
  auto* shown = dynamic_cast<scope::MeasureDialog*>(dialog);
  ASSERT_NE(shown, nullptr);
  for (const char* box : {"txtMax", "txtMin"})
    EXPECT_EQ(shown->controls().get<QLineEdit>(box)->text(), "0.0") << box << ": the emptied screen, not the square wave";
  tev::testing::saveScreenshot(plotWindow(), picture("dropped", c.ending));
  tev::testing::saveScreenshot(*dialog, picture("dropped_measure", c.ending));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ScopeCaptureDropped,
    ::testing::Values(CaptureDrop{"TheLastSampleLostBeforeAnEndRecordOfItsOwn", drivesim::StreamEnding::Apart, false},
                      CaptureDrop{"TheRecordThatEndsTheUploadLost", drivesim::StreamEnding::WithLastItem, true}),
    [](const ::testing::TestParamInfo<CaptureDrop>& info) { return info.param.name; });

// A capture upload whose drive sends two of its records in each other's
// place (each frame whole, so at the upload's end the frame that ends it
// comes before the record it should follow): the first two samples, two in
// the middle, the end record of the drive's own before the 101st sample, the
// 101st sample's record (which ends the upload) before the 100th. The run
// ends with nothing of the upload shown; the window says, once the upload's
// last record has come, that its records came out of order where every one
// came, else how far it came in order; the next capture is shown whole; Init connects after a later lost
// link; the main window's status reads are answered.
struct CaptureSwap {
  const char* name;
  drivesim::StreamEnding ending;
  int swapAt;        // the first record of the two, from 0
  const char* read;  // the samples the window says came in order; nullptr: out of order, every one came
  std::int32_t language = services::kLanguageEnglish;
};

void PrintTo(const CaptureSwap& c, std::ostream* os) { *os << c.name; }

class ScopeCaptureSwapped : public ScopeCaptureView, public ::testing::WithParamInterface<CaptureSwap> {};

TEST_P(ScopeCaptureSwapped, ShowsNothingOfItAndTheNextCaptureIsWhole) {
  const CaptureSwap& c = GetParam();
  context.settings.wLanguage = c.language;
  traceFrames = true;
  ScopePanelWindow& panel = openWithCursors(c.ending, -1, c.swapAt);
  scope::ScopeSession& session = panel.session();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs)) << line->lastFrames(200);
  const std::string told = messages->messages.front();
  EXPECT_EQ(told, c.read ? services::csGetMsgTextFilled(172, {c.read, "101"}) : services::csGetMsgText(177));
  if (!c.read) {
    const bool ja = c.language == services::kLanguageJapanese;
    EXPECT_NE(told.find(ja ? "順序どおりに届きませんでした" : "came out of order"), std::string::npos) << told;
    EXPECT_EQ(told.find(ja ? "順に読み出し" : "read in order"), std::string::npos) << told;
    EXPECT_EQ(told.find(ja ? "欠けて" : "incomplete"), std::string::npos) << told;
    // The message as its box shows it.
    windows::MsgBoxWindow box(QString(), services::kMbOk, services::uiText(told), nullptr);
    EXPECT_TRUE(box.messageText().fits()) << told;
    tev::testing::saveScreenshot(box, std::string("frmMsgBox_capture_out_of_order_") + (ja ? "ja" : "en") + ".png");
  }
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still answers";
  EXPECT_EQ(samplesOf(session.scope(), 0), 0) << "nothing of the upload is kept";
  EXPECT_EQ(drawnPoints(), 0) << "nothing of it is plotted";
  for (int ch = 0; ch < 4; ++ch) {
    const QString value = cursorValue(1, ch);
    EXPECT_TRUE(value == "-" || value == "---") << "CH" << ch + 1 << ": " << value.toStdString();
  }

  // The next capture, the drive sound again, is shown whole.
  sim([](drivesim::SimDrive& d) { return (d.faults().streams.clear(), 0); });
  messages->messages.clear();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
  EXPECT_TRUE(messages->messages.empty()) << messages->messages.front();
  EXPECT_EQ(samplesOf(session.scope(), 0), 100);
  EXPECT_NE(cursorValue(1, 0), "-") << "the cursor reads the capture";

  // The drive falls silent at the next START: the link is lost (the scope's
  // windows close); Init connects again. The oscilloscope opens again, and
  // its close lets the main window read status.
  sim([](drivesim::SimDrive& d) { return d.faults().muteAtCode = kCaptureSetCh; });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs)) << "the link is lost";
  EXPECT_TRUE(initReconnects());
  ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  openScope();
  EXPECT_TRUE(statusReadAnswered([&] {
    QTest::mouseClick(plot().controls().get<QPushButton>("cbClose"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown("frmOscilloB"); }, kWaitMs));
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, ScopeCaptureSwapped,
    ::testing::Values(CaptureSwap{"TheFirstTwoSamples", drivesim::StreamEnding::Apart, 0, nullptr},
                      CaptureSwap{"TwoSamplesInTheMiddle", drivesim::StreamEnding::Apart, 50, nullptr},
                      CaptureSwap{"TwoSamplesInTheMiddleInJapanese", drivesim::StreamEnding::Apart, 10, nullptr,
                                  services::kLanguageJapanese},
                      CaptureSwap{"TheEndRecordBeforeTheLastSample", drivesim::StreamEnding::Apart, 100, "100"},
                      CaptureSwap{"TheRecordThatEndsTheUploadBeforeTheOneBeforeIt",
                                  drivesim::StreamEnding::WithLastItem, 99, "99"}),
    [](const ::testing::TestParamInfo<CaptureSwap>& info) { return info.param.name; });


// The same swapped upload (two samples in the middle) run 20 times in a row,
// each START pressed as soon as the run before has told its end: each run
// ends with the one message that its upload's records came out of order,
// and no other, nothing of it is kept, and the link holds.
TEST_F(ScopeCaptureView, ASwappedUploadRunAgainAndAgainEndsEachTimeWithItsOneMessage) {
  ScopePanelWindow& panel = openWithCursors(drivesim::StreamEnding::Apart, -1, 10);
  scope::ScopeSession& session = panel.session();
  const std::string cut = services::csGetMsgText(177);
  for (int run = 1; run <= 20; ++run) {
    messages->messages.clear();
    panel.pressAction();
    ASSERT_TRUE(waitFor([&] { return !messages->messages.empty() && !session.acquisition().running(); }, kWaitMs))
        << "run " << run << ": no message, the panel " << (session.acquisition().running() ? "runs" : "is back on START");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(messages->messages.size(), 1U) << "run " << run << ": " << messages->messages.back();
    ASSERT_EQ(messages->messages.front(), cut) << "run " << run;
    ASSERT_FALSE(context.connection.boReinitNeeded) << "run " << run;
    EXPECT_EQ(samplesOf(session.scope(), 0), 0) << "run " << run << ": nothing of the upload is kept";
  }
  // The last upload comes to its end; the panel takes its last record and
  // says nothing more.
  ASSERT_TRUE(waitFor(
      [&] {
        return !streaming() && !context.router.requestOf(panel, context.settings.wActiveCh) &&
               !session.acquisition().underWay();
      },
      kWaitMs));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(messages->messages.size(), 1U) << messages->messages.back();
}

// A request of a capture run that the drive refuses, or answers with an
// error for the upload's stream: the run ends there with one message that
// says so, and no other; the next capture is shown whole.
struct RefusedStep {
  const char* name;
  std::uint16_t code;
};

void PrintTo(const RefusedStep& r, std::ostream* os) { *os << r.name; }

class ScopeCaptureRefused : public ScopeCaptureView, public ::testing::WithParamInterface<RefusedStep> {};

TEST_P(ScopeCaptureRefused, EndsTheRunWithOneMessage) {
  const RefusedStep& row = GetParam();
  ScopePanelWindow& panel = openWithCursors(drivesim::StreamEnding::Apart);
  scope::ScopeSession& session = panel.session();
  sim([&](drivesim::SimDrive& d) {
    if (row.code == kCaptureStart) {
      d.faults().streams[kCaptureStart].refuse = true;
    } else {
      d.faults().refuseAtCode = row.code;
      d.faults().refuseAfter = 0;
    }
    return 0;
  });
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty() && !session.acquisition().running(); }, kWaitMs))
      << "no message, the panel " << (session.acquisition().running() ? "runs" : "is back on START");
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().underWay() && !streaming(); }, kWaitMs));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(messages->messages.size(), 1U) << messages->messages.back();
  EXPECT_EQ(messages->messages.front(),
            services::csGetMsgTextFilled(196, {services::csGetLangText(scope::kPlotCaptionId)}));
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still answers";

  sim([](drivesim::SimDrive& d) { return (d.faults().streams.clear(), d.faults().refuseAtCode = -1); });
  messages->messages.clear();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs));
  EXPECT_TRUE(messages->messages.empty()) << messages->messages.front();
  EXPECT_EQ(samplesOf(session.scope(), 0), 100);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScopeCaptureRefused,
                         ::testing::Values(RefusedStep{"TheChannelSetting", kCaptureSetCh},
                                           RefusedStep{"TheTriggerSetting", kCaptureSetTrigger},
                                           RefusedStep{"TheLogStart", kCaptureLogStart},
                                           RefusedStep{"TheUpload", kCaptureStart}),
                         [](const ::testing::TestParamInfo<RefusedStep>& info) { return info.param.name; });

// The capture upload's stream stalls after half its records while the drive
// still answers, the drive falls silent there, or stray bytes come there
// (the link fails): the run ends with nothing of the upload kept, the window
// says so (or, the link lost, the main window tells it), and the main
// window's Stop is carried out.
struct CaptureCut {
  const char* name;
  bool silent;
  bool strayBytes = false;
};

void PrintTo(const CaptureCut& c, std::ostream* os) { *os << c.name; }

class ScopeCaptureCut : public ScopeE2E, public ::testing::WithParamInterface<CaptureCut> {};

TEST_P(ScopeCaptureCut, EndsTheRunKeepingNothing) {
  const CaptureCut& c = GetParam();
  connectSingleCaptureOfASquareWave();
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();
  const int recordsBefore = sim([&c](drivesim::SimDrive& d) {
    (c.strayBytes ? d.faults().streams[kCaptureStart].strayAfter : d.faults().streams[kCaptureStart].stallAfter) = 50;
    return d.stats().recordsSent;
  });
  panel.pressAction();
  if (c.silent) {
    ASSERT_TRUE(waitFor([&] { return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + 50; },
                        kWaitMs));
    sim([](drivesim::SimDrive& d) { return (d.mute(), 0); });
  }
  ASSERT_TRUE(waitFor([&] { return !session.acquisition().running(); }, kWaitMs)) << "the run ends";
  EXPECT_EQ(samplesOf(session.scope(), 0), 0) << "nothing of the upload is kept";
  if (c.silent || c.strayBytes) {
    EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs));
  } else {
    EXPECT_TRUE(waitFor([&] { return !messages->messages.empty(); }, kWaitMs)) << "the window says the run ended";
  }
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

INSTANTIATE_TEST_SUITE_P(Faults, ScopeCaptureCut,
                         ::testing::Values(CaptureCut{"TheUploadStalls", false}, CaptureCut{"TheDriveFallsSilent", true},
                                           CaptureCut{"StrayBytes", false, true}),
                         [](const ::testing::TestParamInfo<CaptureCut>& info) { return info.param.name; });

// A realtime run whose stream is cut after its first records: stray bytes
// on the line or a restart of the drive (the link fails and the scope's
// windows close with the drive's other windows; no window offers START,
// which the lost link does not allow), or a stream that falls silent while
// the drive still answers: the program finds it silent and sends the stop.
// Within a second of that stop reaching the drive the panel shows the run
// ended (START, the trigger lamp dark) and says that its stream stopped by
// itself, also while the drive holds the stop. A drive that answers the stop
// ends its stream with the link up; one that holds it for ever fails the
// link at its busy limit (the row holds a short one, in a control of the
// test's own image). A failed link is told once by the main window, naming
// the oscilloscope and Init. The main window's Stop is carried out.
struct RealtimeCut {
  const char* name;
  void (*fault)(drivesim::StreamFault&);
  bool linkFails;
  bool silentStream;
  bool restarts = false;  // the drive restarts by itself after its first records
};

void PrintTo(const RealtimeCut& c, std::ostream* os) { *os << c.name; }

class ScopeRealtimeCut : public ScopeE2E, public ::testing::WithParamInterface<RealtimeCut> {};

TEST_P(ScopeRealtimeCut, EndsTheRunAndIsTold) {
  const RealtimeCut& c = GetParam();
  std::optional<::tev::link::ScopedBusyLimit> limit;
  if (c.linkFails && c.silentStream) {
    limit.emplace(std::chrono::milliseconds(1500));
    control = std::make_shared<::tev::link::control::Amp>();
  }
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  // The job by the one name the main window gives it too: the plot's caption.
  const std::string title = services::csGetLangText(scope::kPlotCaptionId);
  const std::size_t told = messages->messages.size();
  const int since = mark();
  sim([&c](drivesim::SimDrive& d) { return (c.fault(d.faults().streams[kRealtimeStart]), 0); });
  const int recordsBefore = sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; });
  panel.pressAction();
  if (c.silentStream) {
    ASSERT_TRUE(waitFor([&] { return countSince(since, kLinkStop) > 0; }, kWaitMs))
        << "the program finds the stream silent and sends its stop";
    QElapsedTimer shown;
    shown.start();
    const QPointer<ScopePanelWindow> open = &panel;
    EXPECT_TRUE(waitFor([&] {
      return !open || (!panel.session().acquisition().running() && messages->messages.size() > told);
    }, 1000)) << "the panel shows it at once";
    EXPECT_LT(shown.elapsed(), 1000);
    ASSERT_TRUE(open) << "still open while the drive holds the stop";
    EXPECT_EQ(panel.controls().get<QPushButton>("cmdAction")->text(), "START");
    EXPECT_FALSE(panel.session().panelModel().controls().lampGreen);
    ASSERT_GT(messages->messages.size(), told);
    EXPECT_EQ(messages->messages[told], services::csGetMsgTextFilled(185, {title}));
    if (c.linkFails) {
      // Nothing waited on the held stop: the link has not given it up yet.
      EXPECT_FALSE(shell::isLinkFailureCode(context.wrappers.channelStatus(context.settings.wActiveCh)))
          << "the drive still holds the stop";
      EXPECT_TRUE(streaming());
    }
    tev::testing::saveScreenshot(panel, std::string("scope_panel_silent_") + c.name + ".png");
  }
  if (c.restarts) {
    ASSERT_TRUE(waitFor([&] { return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + 40; },
                        kWaitMs));
    // Silent for 3 s at the line's 1 ms tick, as a drive starting up.
    sim([](drivesim::SimDrive& d) { return (d.restartNow(3000), 0); });
  }
  if (c.linkFails) {
    ASSERT_TRUE(waitFor([] {
      const ui::WindowList& windows = ui::WindowList::instance();
      return !windows.isShown("frmOscilloB") && !windows.isShown("frmOscilloC");
    }, kWaitMs)) << "the scope's windows stay open on a failed link";
    EXPECT_TRUE(context.connection.boReinitNeeded);
    const std::size_t own = c.silentStream ? 1 : 0;
    EXPECT_TRUE(waitFor([&] { return messages->messages.size() >= told + own + 1; }, kWaitMs));
    ASSERT_EQ(messages->messages.size(), told + own + 1) << "one message of the failed link";
    EXPECT_EQ(messages->messages.back(), shell::streamsCutText({services::csGetLangText(scope::kPlotCaptionId)}));
    // A window that told its silent stream before the link failed offered
    // START with the link up; none offers it once the link is lost.
    QCoreApplication::sendPostedEvents();
    const std::string offersStart = services::csGetMsgTextFilled(185, {title});
    EXPECT_TRUE(std::none_of(messages->messages.begin() + static_cast<std::ptrdiff_t>(told + own), messages->messages.end(),
                             [&](const std::string& m) { return m == offersStart; }))
        << "no START offered on a lost link";
  } else {
    EXPECT_FALSE(context.connection.boReinitNeeded) << "the drive still answers";
    EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs)) << "the drive took the stop";
    EXPECT_EQ(messages->messages.size(), told + 1);
  }
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, kWaitMs)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScopeRealtimeCut,
    ::testing::Values(RealtimeCut{"StrayBytes", [](drivesim::StreamFault& f) { f.strayAfter = 40; }, true, false},
                      RealtimeCut{"AStalledStream", [](drivesim::StreamFault& f) { f.silentAfter = 40; }, false, true},
                      RealtimeCut{"AStalledStreamHoldingItsStop", [](drivesim::StreamFault& f) { f.stallAfter = 40; },
                                  true, true},
                      RealtimeCut{"TheDriveRestarts", [](drivesim::StreamFault&) {}, true, false, true}),
    [](const ::testing::TestParamInfo<RealtimeCut>& info) { return info.param.name; });

// START and STOP of a realtime run under each answer timing of the drive
// (its next tick or 2 to 3 ms, status reports of its own between the
// records): each STOP ends the stream, the link stays up, one poll at a time.
TEST_F(ScopeE2E, EachRealtimeStopEndsTheStreamUnderEveryAnswerTimingOfTheDrive) {
  prepareAutoSpeed(100);
  lineTick = drivesim::kRealCycleTick;
  traceFrames = true;
  connect();
  QPointer<ScopePanelWindow> panel = &openScope();
  stopsOverAnswerTimings(*line, kRealtimeStart,
                         {.start = [&] { if (panel) panel->pressAction(); },
                          .stop = [&] { if (panel) panel->pressAction(); },
                          .running = [&] { return panel && panel->session().acquisition().running(); },
                          .linkLost = [&] { return context.connection.boReinitNeeded || !panel; },
                          .waitFor = [](const std::function<bool()>& done, int ms) { return waitFor(done, ms); }});
}

// START and STOP of a realtime run against a drive recorded on the line: it
// answers 2 ms after each frame, sends a status report after every record,
// and after the stop's accept sends one more report and the stream's last
// record while it still holds the stop's answer.
TEST_F(ScopeE2E, TheRealtimeStopOfARecordedFastDriveEndsOnStartWithTheLinkUp) {
  prepareAutoSpeed(100);
  lineTick = drivesim::kRealCycleTick;
  traceFrames = true;
  connect();
  QPointer<ScopePanelWindow> panel = &openScope();
  stopAgainstRecording(*line, "stop-fast-status-oscilloscope.txt",
                       {.start = [&] { if (panel) panel->pressAction(); },
                        .stop = [&] { if (panel) panel->pressAction(); },
                        .running = [&] { return panel && panel->session().acquisition().running(); },
                        .linkLost = [&] { return context.connection.boReinitNeeded || !panel; },
                        .waitFor = [](const std::function<bool()>& done, int ms) { return waitFor(done, ms); }});
}

TEST_F(ScopeE2E, StopActionStopsARunningScopeFirst) {
  prepareAutoSpeed(100);
  connect();
  ScopePanelWindow& panel = openScope();
  panel.pressAction();
  ASSERT_TRUE(panel.session().acquisition().running());
  EXPECT_TRUE(window->model().boClosing() == false);
  window->StopAction();
  EXPECT_FALSE(panel.session().acquisition().running());
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kWaitMs));
}

TEST_F(ScopeE2E, ThePlotWindowRecordingASineIsRendered) {
  prepare([](scope::Oscillo& s) {
    show(s, 0, kSpeedMonitor);
    show(s, 1, kTorqueMonitor);
    s.udScopeChannels[0].dUnitDiv = 500;
    s.udScopeChannels[1].dUnitDiv = 500;
    s.udScopeTrigger.wTrigMode = 0;
    s.udScopeTrigger.wTimeDiv = 100;
  });
  connect([](double ms) { return static_cast<std::int32_t>(1500 * std::sin(ms / 12.0)); },
          [](double ms) { return static_cast<std::int32_t>(800 * std::cos(ms / 5.0)); });
  ScopePanelWindow& panel = openScope();
  panel.pressAction();
  ASSERT_TRUE(waitFor([&] { return samplesOf(panel.session().scope(), 0) >= 100; }, kWaitMs));
  QWidget* plot = ui::WindowList::instance().find("frmOscilloB");
  tev::testing::saveScreenshot(*plot, "oscillo_recording_sine.png");
  tev::testing::saveScreenshot(panel, "oscillo_panel_recording.png");
  panel.pressAction();
}

}  // namespace
}  // namespace tev::shell::testing
