// The acquisition controller's state machine with a scripted link, timers
// fired by hand and a plot window that records what it is handed.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/tool/scope/panel_fakes.h"
#include "tests/tool/scope/scope_fixture.h"
#include "tool/scope/scope_acquisition.h"

namespace tev::scope::testing {
namespace {

class AcquisitionTest : public ScopeFiles {
 protected:
  void SetUp() override {
    ScopeFiles::SetUp();
    makeDatFolder();
    panel = std::make_unique<ScopePanelModel>(
        *scope, ScopePanelModel::Env{.connection = [] { return PanelConnection{true, true}; },
                                     .family = [] { return kFamily; }});
    panel->setPlot(&plot);
    ScopeAcquisition::Env env;
    env.stopOthers = [this] { ++stopOthers; };
    env.pumpEvents = [] {};
    env.findExtMonitor = [](std::int32_t no) -> std::optional<model::ExtMonitorDef> {
      if (no != 1302) return std::nullopt;
      model::ExtMonitorDef def;
      def.wNo = 1302;
      def.wSubNo = 356;
      def.csFormula = "#k1";
      def.csFormula2 = "#k2";
      return def;
    };
    env.evaluate = [this](const std::string& formula, std::string& evalData) {
      evaluated.push_back(formula);
      evalData = "evaluated " + formula;
      return multiplier;
    };
    env.driveKindValue = [] { return 0; };
    env.stopAbandoned = [this](StopKind kind) { abandoned.push_back(kind); };
    env.linkGivenUp = [this] { return linkGivenUp; };
    env.captureCut = [this](std::int32_t read, std::int32_t announced, bool outOfOrder) {
      cuts.push_back({read, announced, outOfOrder});
    };
    acq = std::make_unique<ScopeAcquisition>(*panel, link, timers, std::move(env));
  }

  // The plot completes the triggered screen with the row numbered `no`.
  void frameDoneAt(std::int32_t no) {
    plot.onRow = [this, no](std::int32_t n) {
      if (n == no) scope->boScopeFrameDone = kFlagOn;
    };
  }

  // Channels `on` (analog, shown) and the trigger record; the panel loads them.
  void setUp(std::vector<std::size_t> on, std::int32_t mode, std::int32_t timeDiv) {
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
    for (std::size_t i : on) {
      scope->udScopeChannels[i].boOn = kFlagOn;
      scope->udScopeChannels[i].boDisplay = kFlagOn;
    }
    scope->udScopeTrigger.wTrigMode = mode;
    scope->udScopeTrigger.wTimeDiv = timeDiv;
    scope->udScopeTrigger.wTrigCh = static_cast<std::int32_t>(on.empty() ? 0 : on.front());
    ASSERT_EQ(scope->wSaveWaveSet(kFamily), 0);
    ASSERT_EQ(scope->wSaveTriggerSet(kFamily), 0);
    panel->load();
    acq->panelLoaded();
  }

  void row(std::int32_t count, std::int16_t final = 0, std::int32_t command = kRealtimeCommand,
           std::int16_t number = 0) {
    ui::DriveAnswer a;
    a.wComNo = command;
    a.hD1 = number;
    a.wD1 = count * 10;
    a.wD2 = count * 20;
    a.wD3 = count * 30;
    a.wD4 = count * 40;
    acq->RecvCycle(count, final, a);
  }
  void record(std::int16_t number, std::int16_t final = 0) { row(number, final, kCaptureCommand, number); }
  void fire(AcqTimer timer) { acq->timerFired(timer); }

  std::vector<std::string> linkNames() const {
    std::vector<std::string> names;
    for (const LinkCall& c : link.calls) names.push_back(c.name);
    return names;
  }

  RecordingPlot plot;
  ManualTimers timers;
  ScriptedLink link;
  std::unique_ptr<ScopePanelModel> panel;
  std::unique_ptr<ScopeAcquisition> acq;
  int stopOthers = 0;
  std::vector<std::string> evaluated;
  services::EvalParamResult multiplier{2.0, false};
  std::vector<StopKind> abandoned;
  bool linkGivenUp = false;
  struct Cut {
    std::int32_t read = 0;  // in order
    std::int32_t announced = 0;
    bool outOfOrder = false;  // every record came, two out of order
    bool operator==(const Cut&) const = default;
  };
  std::vector<Cut> cuts;  // capture uploads cut
};

using Names = std::vector<std::string>;

TEST_F(AcquisitionTest, RealtimeAutoStreamsUntilStop) {
  setUp({0, 2}, 0, 100);
  acq->cmdActionClick();
  EXPECT_EQ(stopOthers, 1);
  EXPECT_EQ(acq->state(), AcqState::RtStreaming);
  EXPECT_TRUE(acq->running());
  ASSERT_NE(link.last("RealtimeStart"), nullptr);
  EXPECT_EQ(link.last("RealtimeStart")->args, (std::vector<std::int32_t>{340, 320, 370, 320}));
  EXPECT_TRUE(panel->controls().actionStop);
  EXPECT_TRUE(panel->controls().lampGreen);
  EXPECT_TRUE(panel->controls().actionEnabled);
  EXPECT_EQ(scope->boScopeFirstSweep, kFlagOn);
  for (std::int32_t i = 1; i <= 5; ++i) row(i);
  ASSERT_EQ(plot.rows.size(), 5U);
  EXPECT_EQ(plot.rows[4], (std::array<std::int32_t, 5>{5, 50, 100, 150, 200}));
  acq->cmdActionClick();
  EXPECT_EQ(linkNames(), (Names{"RealtimeStart", "RealtimeStop"}));
  EXPECT_EQ(acq->state(), AcqState::Idle);
  EXPECT_FALSE(panel->controls().actionStop);
  EXPECT_FALSE(panel->controls().lampGreen);
  row(6);
  EXPECT_EQ(plot.rows.size(), 5U);
}

TEST_F(AcquisitionTest, CaptureCycleByMode) {
  struct Case {
    const char* name;
    std::int32_t mode;
    int rearmMs;  // -1: the run ends
  };
  const Case cases[] = {{"auto", 0, 1}, {"normal", 1, 500}, {"single", 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.calls.clear();
    plot.rows.clear();
    setUp({0, 1}, c.mode, 10);
    scope->udScopeTrigger.wTrigPosi = 6;
    acq->cmdActionClick();
    ASSERT_EQ(acq->state(), AcqState::CapArming);
    EXPECT_EQ(timers.interval(AcqTimer::LogStart), 1);
    EXPECT_EQ(link.last("CaptureSetCh")->args, (std::vector<std::int32_t>{340, 342, 320, 320, 0}));
    fire(AcqTimer::LogStart);
    EXPECT_EQ(link.last("CaptureLogStart")->args,
              (std::vector<std::int32_t>{101, c.mode == 0 ? 0 : 61, 10}));
    EXPECT_EQ(acq->state(), AcqState::CapLogging);
    EXPECT_TRUE(acq->boLogStop());
    EXPECT_TRUE(panel->controls().lampGreen);
    link.statusAnswers = {1, 2};
    fire(AcqTimer::Status);
    EXPECT_EQ(timers.interval(AcqTimer::Status), 100);
    EXPECT_EQ(link.count("CaptureStart"), 0);
    fire(AcqTimer::Status);
    EXPECT_EQ(link.count("CaptureStart"), 1);
    EXPECT_EQ(acq->state(), AcqState::CapUpload);
    EXPECT_FALSE(panel->controls().lampGreen);
    for (std::int16_t n = 1; n <= 101; ++n) record(n);
    EXPECT_EQ(plot.rows.size(), 101U);
    record(102, 1);  // the closing record is not plotted
    EXPECT_EQ(plot.rows.size(), 101U);
    if (c.rearmMs < 0) {
      EXPECT_EQ(acq->state(), AcqState::Idle);
      EXPECT_FALSE(acq->running());
    } else {
      EXPECT_EQ(acq->state(), AcqState::CapArming);
      EXPECT_EQ(timers.interval(AcqTimer::LogStart), c.rearmMs);
      acq->cmdActionClick();  // STOP while arming sends nothing
      EXPECT_EQ(link.count("CaptureLogStop"), 0);
      EXPECT_FALSE(timers.armed(AcqTimer::LogStart));
    }
  }
}

TEST_F(AcquisitionTest, CaptureRecordsThatRepeatArePlottedOnce) {
  setUp({0}, 0, 5);
  acq->cmdActionClick();
  fire(AcqTimer::LogStart);
  fire(AcqTimer::Status);
  for (std::int16_t n : {1, 2, 2, 3, 1, 3, 4, 5}) record(n);
  std::vector<std::int32_t> numbers;
  for (const auto& r : plot.rows) numbers.push_back(r[0]);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(cuts.empty());
  EXPECT_EQ(acq->state(), AcqState::CapUpload);
}

// A capture upload whose records do not come whole (a record lost on the
// line at the start, in the middle or last, fewer or more than the capture's
// count, the last record repeated), or come whole but two of them out of
// order, ends the run: its rows go from the plot and from the frame the
// cursors read, and the panel says which, at the upload's last record. A whole one
// goes on as before, whether the drive ends it with a record of its own
// after the last sample or puts the last sample in the record that ends it
// (whose values are not plotted).
TEST_F(AcquisitionTest, ACaptureUploadThatDidNotComeWholeEndsTheRunAndShowsNothing) {
  auto upTo = [](int last, int lost) {
    std::vector<std::int16_t> v;
    for (int n = 1; n <= last; ++n)
      if (n != lost) v.push_back(static_cast<std::int16_t>(n));
    return v;
  };
  // Records `first` and `first` + 1 in each other's place.
  auto swapped = [upTo](int last, int first) {
    std::vector<std::int16_t> v = upTo(last, 0);
    std::swap(v[static_cast<std::size_t>(first - 1)], v[static_cast<std::size_t>(first)]);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<std::int16_t> numbers;  // the records before the last one
    std::int16_t last;                  // the number the last record carries (0: none)
    bool whole;
    std::int32_t read;  // in order, when cut; else plotted
    bool outOfOrder = false;
  };
  const Case cases[] = {
      {"whole, an end record of its own", upTo(101, 0), 0, true, 101},
      {"whole, the last sample in the end record", upTo(100, 0), 101, true, 100},
      {"whole, the end record numbered after the count", upTo(101, 0), 102, true, 101},
      {"the first record lost", upTo(101, 1), 0, false, 0},
      {"a record lost in the middle", upTo(101, 50), 0, false, 49},
      {"the last record lost", upTo(101, 101), 0, false, 100},
      {"the record before a carried last sample lost", upTo(99, 0), 101, false, 99},
      {"the end record repeats the last one, one short", upTo(100, 0), 100, false, 100},
      {"one record too many", upTo(102, 0), 0, false, 101},
      {"the first two records swapped", swapped(101, 1), 0, false, 0, true},
      {"two records in the middle swapped", swapped(101, 11), 0, false, 10, true},
      {"two records swapped before a carried last sample", swapped(100, 99), 101, false, 98, true},
      {"two records swapped, one of them lost besides", [&] {
         std::vector<std::int16_t> v = swapped(101, 11);
         v.erase(std::find(v.begin(), v.end(), 60));
         return v;
       }(), 0, false, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot.rows.clear();
    plot.calls.clear();
    cuts.clear();
    setUp({0}, 2, 5);
    ASSERT_EQ(scope->udScopeTrigger.wCapCount, 101);
    acq->cmdActionClick();
    fire(AcqTimer::LogStart);
    link.statusAnswers = {2};
    fire(AcqTimer::Status);
    ASSERT_EQ(acq->state(), AcqState::CapUpload);
    plot.calls.clear();
    // The plot drew a frame of the upload meanwhile (it redraws every ten rows).
    scope->udScopeShownBuf.channels[0].raw[5] = 15812;
    scope->udScopeShownBuf.channels[0].empty[5] = 0;
    scope->udScopeSaveBuf = scope->udScopeShownBuf;
    for (std::int16_t n : c.numbers) {
      record(n);
      EXPECT_TRUE(cuts.empty()) << "told at the last record, once it is known which";
    }
    record(c.last, 1);
    EXPECT_EQ(acq->state(), AcqState::Idle);
    EXPECT_FALSE(acq->running());
    if (c.whole) {
      EXPECT_TRUE(cuts.empty());
      EXPECT_EQ(plot.rows.size(), static_cast<std::size_t>(c.read));
      EXPECT_EQ(plot.rows.back()[0], c.read) << "the last record's values are not plotted";
      continue;
    }
    ASSERT_EQ(cuts.size(), 1U);
    EXPECT_EQ(cuts[0], (Cut{c.read, 101, c.outOfOrder}));
    EXPECT_NE(std::find(plot.calls.begin(), plot.calls.end(), "ResetGraph"), plot.calls.end())
        << "the rows shown go";
    EXPECT_EQ(scope->udScopeShownBuf, ScopeDisplayBuffer{}) << "the cursors read nothing of it";
    EXPECT_EQ(scope->udScopeSaveBuf, ScopeDisplayBuffer{}) << "a save stores nothing of it";
    EXPECT_FALSE(panel->controls().actionStop);
  }
}

TEST_F(AcquisitionTest, StopDuringAnUploadSendsNothingAndIgnoresTheRest) {
  setUp({0}, 0, 5);
  acq->cmdActionClick();
  fire(AcqTimer::LogStart);
  fire(AcqTimer::Status);
  record(1);
  const auto sent = link.calls.size();
  acq->cmdActionClick();
  EXPECT_EQ(link.calls.size(), sent);
  record(2);
  record(3, 1);
  EXPECT_EQ(plot.rows.size(), 1U);
  EXPECT_FALSE(timers.armed(AcqTimer::LogStart));
}

TEST_F(AcquisitionTest, StopWhileTheDriveLogsAbortsTheLogAndRetriesARefusal) {
  setUp({0}, 1, 5);
  acq->cmdActionClick();
  fire(AcqTimer::LogStart);
  link.answer("CaptureLogStop", {-1, 5});
  acq->cmdActionClick();
  EXPECT_EQ(acq->state(), AcqState::Idle);
  EXPECT_EQ(timers.interval(AcqTimer::LogStop), 100);
  fire(AcqTimer::LogStop);
  EXPECT_EQ(timers.interval(AcqTimer::LogStop), 100);
  fire(AcqTimer::LogStop);
  EXPECT_EQ(link.count("CaptureLogStop"), 3);
  EXPECT_FALSE(timers.armed(AcqTimer::LogStop));
  EXPECT_FALSE(acq->stopPending(StopKind::CaptureLog));
}

TEST_F(AcquisitionTest, RealtimeSingleEndsAfterTheFirstTriggeredScreenAndKeepsIt) {
  setUp({0}, 2, 200);
  acq->cmdActionClick();
  EXPECT_EQ(scope->boScopeSoftTrigger, kFlagOn);
  EXPECT_EQ(scope->wScopeTriggerSlot, scope->udScopeTrigger.wTrigPosi * 10 + 1);
  frameDoneAt(2);
  row(1);
  row(2);
  EXPECT_EQ(link.count("RealtimeStop"), 1);
  EXPECT_EQ(acq->state(), AcqState::Idle);
  EXPECT_FALSE(acq->running());
  row(3);
  EXPECT_EQ(plot.rows.size(), 2U);
  EXPECT_EQ(plot.count("ResetGraph"), 2);  // the load's and START's only
}

TEST_F(AcquisitionTest, RealtimeNormalStopsWaitsAndRestartsWithAnEmptiedBuffer) {
  setUp({0, 2}, 1, 500);
  acq->cmdActionClick();
  frameDoneAt(2);
  row(1);
  scope->udScopeAcqBuf.channels[0].raw[5] = 99;
  scope->udScopeAcqBuf.channels[0].empty[5] = 0;
  row(2);
  EXPECT_EQ(acq->state(), AcqState::RtRestartWait);
  EXPECT_TRUE(acq->boStop());
  EXPECT_EQ(timers.interval(AcqTimer::CapStart), 1000);
  EXPECT_FALSE(panel->controls().lampGreen);
  EXPECT_TRUE(acq->running());
  row(3, 1);  // the stopped stream's last record redraws
  EXPECT_EQ(plot.count("RedrawGraph"), 1);
  EXPECT_EQ(plot.rows.size(), 2U);
  const int evaluationsBefore = static_cast<int>(evaluated.size());
  fire(AcqTimer::CapStart);
  EXPECT_EQ(link.last("RealtimeStart")->args, (std::vector<std::int32_t>{340, 0, 370, 0}));
  EXPECT_EQ(scope->boScopeFrameDone, kFlagOff);
  EXPECT_EQ(scope->udScopeAcqBuf.channels[0].empty[5], kFlagOn);
  EXPECT_EQ(acq->state(), AcqState::RtStreaming);
  EXPECT_TRUE(panel->controls().lampGreen);
  EXPECT_EQ(static_cast<int>(evaluated.size()), evaluationsBefore);  // no converted channel
  row(4);
  EXPECT_EQ(plot.rows.size(), 3U);
}

// An upload cut off by records out of order goes on in the drive: a START
// pressed meanwhile sends nothing until the upload's last record has come,
// and the upload stays the run's job until then; that record tells the cut.
TEST_F(AcquisitionTest, StartWaitsForTheLastRecordOfAnUploadCutOff) {
  setUp({0}, 2, 5);
  int waits = 0;
  std::int16_t next = 4;
  // Each wait lets the drive's next record come; the 101st and the end record close it.
  acq = nullptr;
  ScopeAcquisition::Env env;
  env.pumpEvents = [] {};
  env.evaluate = [](const std::string&, std::string&) { return services::EvalParamResult{1.0, false}; };
  env.captureCut = [this](std::int32_t read, std::int32_t announced, bool outOfOrder) {
    cuts.push_back({read, announced, outOfOrder});
  };
  env.waitMs = [&](int) {
    ++waits;
    EXPECT_EQ(linkNames().size(), 0U) << "nothing is sent while the upload still comes";
    if (next <= 101) {
      record(next++);
    } else {
      record(0, 1);
    }
  };
  acq = std::make_unique<ScopeAcquisition>(*panel, link, timers, std::move(env));
  acq->panelLoaded();
  acq->cmdActionClick();
  fire(AcqTimer::LogStart);
  link.statusAnswers = {2};
  fire(AcqTimer::Status);
  ASSERT_EQ(acq->state(), AcqState::CapUpload);
  record(1);
  record(3);  // the second sample comes after the third
  EXPECT_TRUE(cuts.empty()) << "told at the upload's last record: the second sample may still come";
  EXPECT_EQ(acq->state(), AcqState::Idle);
  EXPECT_TRUE(acq->underWay()) << "the upload still comes";
  link.calls.clear();
  acq->cmdActionClick();
  EXPECT_EQ(waits, 99) << "98 samples and the end record came first";
  ASSERT_FALSE(linkNames().empty());
  EXPECT_EQ(linkNames().front(), "CaptureSetCh") << "then START sends its first request";
  ASSERT_EQ(cuts.size(), 1U) << "the cut told at the last record";
  EXPECT_EQ(cuts[0], (Cut{1, 101, false})) << "the second sample never came";
  EXPECT_EQ(acq->state(), AcqState::CapArming);
}

TEST_F(AcquisitionTest, CaptureRunWaitsWhileThePlotIsHiddenOrUnloading) {
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "unloading");
    link.calls.clear();
    setUp({0}, 0, 10);
    acq->cmdActionClick();
    (hidden ? plot.visible : plot.unloading) = hidden ? false : true;
    fire(AcqTimer::LogStart);
    EXPECT_EQ(link.count("CaptureLogStart"), 0);
    EXPECT_TRUE(timers.armed(AcqTimer::LogStart));
    plot.visible = true;
    plot.unloading = false;
    fire(AcqTimer::LogStart);
    EXPECT_EQ(link.count("CaptureLogStart"), 1);
    (hidden ? plot.visible : plot.unloading) = hidden ? false : true;
    fire(AcqTimer::Status);
    EXPECT_EQ(link.count("CaptureLogStatus"), 0);
    plot.visible = true;
    plot.unloading = false;
    fire(AcqTimer::Status);
    EXPECT_EQ(link.count("CaptureStart"), 1);
    acq->cmdActionClick();
  }
}

TEST_F(AcquisitionTest, LoggerStopByTimeBase) {
  struct Case {
    const char* name;
    std::int32_t timeDiv;
    bool mode;
    bool runningBefore;
    bool runningAfter;
    bool actionEnabled;
  };
  const Case cases[] = {
      {"100 ms/div: nothing", 100, false, true, true, true},
      {"10 ms/div stops and disables", 10, false, true, false, false},
      {"10 ms/div enables again", 10, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp({0}, 0, c.timeDiv);
    if (c.runningBefore) acq->cmdActionClick();
    ASSERT_EQ(acq->running(), c.runningBefore);
    if (c.mode) panel->setActionEnabled(false);
    acq->LoggerStop(c.mode);
    EXPECT_EQ(acq->running(), c.runningAfter);
    EXPECT_EQ(panel->controls().actionEnabled, c.actionEnabled);
    if (acq->running()) acq->cmdActionClick();
  }
}

// The last record ends the run with STOP's steps; a stream the link ended
// (abort, final -1) ends it at once and hands its stop to the program, which
// sends it without the panel waiting on the drive.
TEST_F(AcquisitionTest, StreamRecordsEndTheRun) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::int16_t final;
    int stops;
    int handed;
  };
  const Case cases[] = {
      {"abort", 0, -1, 0, 1},
      {"abort in normal", 1, -1, 0, 1},
      {"final in auto", 0, 1, 1, 0},
      {"final in normal keeps waiting", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.calls.clear();
    setUp({0}, c.mode, 100);
    acq->cmdActionClick();
    row(1, c.final);
    EXPECT_EQ(link.count("RealtimeStop"), c.stops);
    EXPECT_EQ(link.count("RealtimeStopEnded"), c.handed);
    EXPECT_EQ(acq->running(), c.stops + c.handed == 0);
    if (c.handed > 0) {
      EXPECT_EQ(acq->state(), AcqState::Idle);
      EXPECT_FALSE(panel->controls().lampGreen) << "the run is shown ended";
      EXPECT_FALSE(panel->controls().actionStop);
    }
    if (acq->running()) acq->cmdActionClick();
  }
}

TEST_F(AcquisitionTest, AnErrorAnswerEndsTheRunWithoutAStop) {
  for (std::int32_t command : {kRealtimeCommand, kCaptureCommand}) {
    link.calls.clear();
    setUp({0}, 0, command == kRealtimeCommand ? 100 : 10);
    acq->cmdActionClick();
    acq->RecvError(0x1201);  // another command's error changes nothing
    EXPECT_TRUE(acq->running());
    acq->RecvError(command);
    EXPECT_FALSE(acq->running());
    EXPECT_EQ(link.count("RealtimeStop") + link.count("CaptureLogStop") + link.count("CaptureStop"), 0);
  }
}

TEST_F(AcquisitionTest, CaptureLevelsRoundHalvesToEvenAndConvertedLevelsAreDividedFirst) {
  struct Case {
    const char* name;
    double level;
    std::int32_t source;  // 1302 is a converted channel
    double multiplier;
    std::int32_t sent;
  };
  const Case cases[] = {
      {"2.5", 2.5, 340, 1.0, 2},
      {"3.5", 3.5, 340, 1.0, 4},
      {"-2.5", -2.5, 340, 1.0, -2},
      {"converted 10 / 4", 10.0, 1302, 4.0, 2},
      {"converted 14 / 4", 14.0, 1302, 4.0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.calls.clear();
    setUp({0}, 1, 10);
    scope->udScopeChannels[0].wSource = c.source;
    scope->udScopeTrigger.dTrigLevel = c.level;
    multiplier = {c.multiplier, false};
    acq->cmdActionClick();
    ASSERT_NE(link.last("CaptureSetTrigger"), nullptr);
    EXPECT_EQ(link.last("CaptureSetTrigger")->args[4], c.sent);
    EXPECT_EQ(link.last("CaptureSetCh")->args[0], c.source == 1302 ? 356 : c.source);
    acq->cmdActionClick();
  }
}

TEST_F(AcquisitionTest, AStartThatCannotSendItsLevelSendsNothing) {
  struct Case {
    const char* name;
    std::int32_t source;
    services::EvalParamResult multiplier;
    double level;
    std::int32_t timeDiv;
  };
  const Case cases[] = {
      {"multiplier 0", 1302, {0.0, false}, 5.0, 10},
      {"failed evaluation, capture", 1302, {0.0, true}, 5.0, 10},
      {"failed evaluation, realtime", 1302, {0.0, true}, 5.0, 100},
      {"level above 32 bits", 340, {1.0, false}, 1e12, 10},
      {"level not a number", 340, {1.0, false}, std::numeric_limits<double>::quiet_NaN(), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.calls.clear();
    setUp({0}, 1, c.timeDiv);
    scope->udScopeChannels[0].wSource = c.source;
    scope->udScopeTrigger.dTrigLevel = c.level;
    multiplier = c.multiplier;
    acq->cmdActionClick();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_FALSE(acq->running());
    EXPECT_EQ(acq->state(), AcqState::Idle);
    EXPECT_TRUE(panel->controls().actionEnabled);
  }
}

TEST_F(AcquisitionTest, ExtendedMonitorGoesOutAsItsSubNumberAndIsEvaluatedAtEachStartAndRestart) {
  setUp({0, 1}, 1, 200);
  scope->udScopeChannels[1].wSource = 1302;
  multiplier = {3.0, false};
  acq->cmdActionClick();
  EXPECT_EQ(link.last("RealtimeStart")->args, (std::vector<std::int32_t>{340, 356, 320, 320}));
  EXPECT_EQ(evaluated, (std::vector<std::string>{"#k1"}));
  EXPECT_EQ(scope->udScopeChannels[1].boConverted, kFlagOn);
  EXPECT_EQ(scope->udScopeChannels[1].udConvert.dMultiplier, 3.0);
  EXPECT_EQ(scope->udScopeChannels[1].udConvert.csEvalData, "evaluated #k1");
  frameDoneAt(1);
  multiplier = {5.0, false};
  row(1);
  fire(AcqTimer::CapStart);
  EXPECT_EQ(evaluated.size(), 2U);
  EXPECT_EQ(scope->udScopeChannels[1].udConvert.dMultiplier, 5.0);
  // A restart whose evaluation fails ends the run and sends no start.
  frameDoneAt(2);
  row(2);
  multiplier = {0.0, true};
  fire(AcqTimer::CapStart);
  EXPECT_EQ(link.count("RealtimeStart"), 2);
  EXPECT_FALSE(acq->running());
}

TEST_F(AcquisitionTest, RefusedRealtimeStopIsRetriedUntilTaken) {
  setUp({0}, 0, 100);
  acq->cmdActionClick();
  link.answer("RealtimeStop", {7, -1, -4, 0});
  acq->cmdActionClick();
  EXPECT_FALSE(acq->running());
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(timers.interval(AcqTimer::CapStop), 100) << i;
    fire(AcqTimer::CapStop);
  }
  EXPECT_EQ(link.count("RealtimeStop"), 4);
  EXPECT_FALSE(timers.armed(AcqTimer::CapStop));
  EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
  EXPECT_TRUE(abandoned.empty());
}

TEST_F(AcquisitionTest, StopRetryEndsWhenTheStreamHasEnded) {
  for (std::int16_t final : {std::int16_t{1}, std::int16_t{-1}}) {
    link.calls.clear();
    setUp({0}, 0, 100);
    acq->cmdActionClick();
    link.answer("RealtimeStop", {7});
    acq->cmdActionClick();
    ASSERT_TRUE(acq->stopPending(StopKind::Realtime));
    row(9, final);
    EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
    EXPECT_FALSE(timers.armed(AcqTimer::CapStop));
    EXPECT_TRUE(plot.rows.empty());
  }
}

TEST_F(AcquisitionTest, AStreamThatEndsWhileItsStopWaitsIsNotStoppedAgain) {
  setUp({0}, 0, 100);
  acq->cmdActionClick();
  link.answer("RealtimeStop", {7, 7});
  acq->cmdActionClick();
  ASSERT_TRUE(timers.armed(AcqTimer::CapStop));
  // The retry's wrapper lets the stream's last record in, then the drive refuses.
  link.during["RealtimeStop"] = [this] { row(9, 1); };
  fire(AcqTimer::CapStop);
  EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
  EXPECT_FALSE(timers.armed(AcqTimer::CapStop));
  EXPECT_EQ(link.count("RealtimeStop"), 2);
}

TEST_F(AcquisitionTest, ATriggeredStreamThatEndsWhileItsStopWaitsRestartsOnce) {
  setUp({0}, 1, 200);
  acq->cmdActionClick();
  frameDoneAt(2);
  link.answer("RealtimeStop", {7});
  link.during["RealtimeStop"] = [this] { row(3, 1); };
  row(1);
  row(2);
  EXPECT_EQ(acq->state(), AcqState::RtRestartWait);
  EXPECT_FALSE(timers.armed(AcqTimer::CapStop));
  EXPECT_EQ(timers.interval(AcqTimer::CapStart), 1000);
  EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
}

// The drive takes a new stream only once the earlier one has ended: a stop
// still pending for the earlier stream is dropped, never sent to the new one.
TEST_F(AcquisitionTest, APendingStopOfAnEarlierStreamNeverStopsALaterOne) {
  for (std::int32_t mode : {0, 1}) {
    link.calls.clear();
    setUp({0}, mode, 200);
    acq->cmdActionClick();
    link.answer("RealtimeStop", {7});
    acq->cmdActionClick();
    ASSERT_TRUE(acq->stopPending(StopKind::Realtime)) << mode;
    acq->cmdActionClick();
    EXPECT_EQ(acq->state(), AcqState::RtStreaming) << mode;
    EXPECT_FALSE(acq->stopPending(StopKind::Realtime)) << mode;
    EXPECT_FALSE(timers.armed(AcqTimer::CapStop)) << mode;
    fire(AcqTimer::CapStop);
    EXPECT_EQ(link.count("RealtimeStop"), 1) << mode;
    EXPECT_TRUE(acq->running()) << mode;
    acq->cmdActionClick();
  }
}

TEST_F(AcquisitionTest, StopRefusedByTheDriveIsGivenUpAfterTenTries) {
  setUp({0}, 0, 100);
  acq->cmdActionClick();
  // Busy and time-out do not count; ten refusals do.
  link.answer("RealtimeStop", {5, -1, -4, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  acq->cmdActionClick();
  int fired = 0;
  while (timers.armed(AcqTimer::CapStop) && fired < 50) {
    fire(AcqTimer::CapStop);
    ++fired;
  }
  EXPECT_EQ(link.count("RealtimeStop"), 12);
  EXPECT_EQ(abandoned, (std::vector<StopKind>{StopKind::Realtime}));
  EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
}

// A realtime stop that meets the lost link (at once or on a retry after a
// refusal) is no refusal: it is neither tried again nor given up with a
// message of its own; the run has ended and its stream goes to the program
// as one the link ended (the main window names it with the lost link).
TEST_F(AcquisitionTest, AStopThatMeetsTheLostLinkIsNotTriedAgainNorGivenUp) {
  struct Row {
    const char* name;
    std::int32_t trigger;  // 0 AUTO (STOP pressed), 1 NORMAL (the triggered screen's own stop)
    std::vector<std::int32_t> answers;
  };
  for (const Row& r : {Row{"STOP, lost at once", 0, {kLinkLost}}, Row{"STOP, lost on the retry", 0, {5, kLinkLost}},
                       Row{"triggered, lost at once", 1, {kLinkLost}},
                       Row{"triggered, lost on the retry", 1, {5, kLinkLost}}}) {
    SCOPED_TRACE(r.name);
    link.calls.clear();
    abandoned.clear();
    setUp({0}, r.trigger, 200);
    scope->boScopeFrameDone = kFlagOff;  // START's reset of the graph, which the recording plot leaves out
    acq->cmdActionClick();
    link.answer("RealtimeStop", r.answers);
    if (r.trigger == 0) {
      acq->cmdActionClick();
    } else {
      frameDoneAt(2);
      row(1);
      row(2);
    }
    for (int i = 0; i < 20 && timers.armed(AcqTimer::CapStop); ++i) fire(AcqTimer::CapStop);
    EXPECT_EQ(link.count("RealtimeStop"), static_cast<int>(r.answers.size()));
    EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
    EXPECT_TRUE(abandoned.empty());
    EXPECT_EQ(link.count("RealtimeStopEnded"), 1);
    EXPECT_FALSE(acq->running());
    EXPECT_FALSE(timers.armed(AcqTimer::CapStart)) << "no restart on a lost link";
  }
}

TEST_F(AcquisitionTest, ThePendingStopOutlivesThePanel) {
  setUp({0}, 0, 100);
  acq->cmdActionClick();
  link.answer("RealtimeStop", {5});
  acq->panelUnloaded();  // a run still on is stopped as the panel closes
  EXPECT_EQ(link.count("RealtimeStop"), 1);
  EXPECT_EQ(panel->boClosing, kFlagOn);
  ASSERT_TRUE(timers.armed(AcqTimer::CapStop));
  fire(AcqTimer::CapStop);
  EXPECT_EQ(link.count("RealtimeStop"), 2);
  EXPECT_FALSE(acq->stopPending(StopKind::Realtime));
  // Records for a closed panel are not plotted, and no button works.
  row(1);
  acq->cmdActionClick();
  EXPECT_TRUE(plot.rows.empty());
  EXPECT_EQ(link.count("RealtimeStart"), 1);
}

TEST_F(AcquisitionTest, RowsAndTicksWhileAWrapperWaitsStartNothingTwiceAndPlotNothingAfterStop) {
  setUp({0}, 0, 10);
  // While CaptureSetCh waits, a tick of the log timer and a record arrive.
  link.during["CaptureSetCh"] = [this] {
    timers.arm(AcqTimer::LogStart, 1);
    fire(AcqTimer::LogStart);
    record(1);
    acq->cmdActionClick();  // StopAction while starting
  };
  acq->cmdActionClick();
  EXPECT_EQ(link.count("CaptureLogStart"), 0);
  EXPECT_EQ(link.count("CaptureSetCh"), 1);
  EXPECT_TRUE(plot.rows.empty());
  fire(AcqTimer::LogStart);
  EXPECT_EQ(link.count("CaptureLogStart"), 1);
  // While STOP's stop waits, a record arrives: it is not plotted.
  setUp({0}, 0, 100);
  link.calls.clear();
  acq->cmdActionClick();
  link.during["RealtimeStop"] = [this] { row(5); };
  acq->cmdActionClick();
  EXPECT_TRUE(plot.rows.empty());
  // STOP pressed while the status poll waits: no upload starts.
  setUp({0}, 0, 10);
  acq->cmdActionClick();
  fire(AcqTimer::LogStart);
  link.during["CaptureLogStatus"] = [this] { acq->cmdActionClick(); };
  fire(AcqTimer::Status);
  EXPECT_EQ(link.count("CaptureStart"), 0);
  EXPECT_FALSE(acq->running());
  EXPECT_FALSE(timers.armed(AcqTimer::Status));
}

// The panel closes while its realtime START waits, and the stream starts:
// closed by the user, the stream is stopped; closed by a failed link, the
// stream was cut off with the link and goes to the program as one the link
// ended (the main window names it), and no stop is sent.
TEST_F(AcquisitionTest, APanelClosedWhileItsStartWaitsStopsOrHandsOverTheStream) {
  for (const bool byTheLink : {false, true}) {
    SCOPED_TRACE(byTheLink ? "a failed link closes it" : "the user closes it");
    link.calls.clear();
    linkGivenUp = false;
    setUp({0}, 0, 100);
    link.during["RealtimeStart"] = [this, byTheLink] {
      linkGivenUp = byTheLink;
      acq->panelUnloaded();
    };
    acq->cmdActionClick();
    link.during.erase("RealtimeStart");
    EXPECT_EQ(link.count("RealtimeStop"), byTheLink ? 0 : 1);
    EXPECT_EQ(link.count("RealtimeStopEnded"), byTheLink ? 1 : 0);
    EXPECT_FALSE(acq->running());
  }
}

TEST_F(AcquisitionTest, AnErrorWhileTheStartWaitsEndsTheStart) {
  setUp({0}, 0, 100);
  link.during["RealtimeStart"] = [this] { acq->RecvError(kRealtimeCommand); };
  acq->cmdActionClick();
  EXPECT_FALSE(acq->running());
  EXPECT_EQ(link.count("RealtimeStop"), 0);
}

TEST_F(AcquisitionTest, AFailedStartStepLeavesNothingRunning) {
  struct Case {
    const char* name;
    std::string command;
    std::int32_t timeDiv;
  };
  const Case cases[] = {{"CaptureSetCh", "CaptureSetCh", 10},
                        {"CaptureSetTrigger", "CaptureSetTrigger", 10},
                        {"RealtimeStart", "RealtimeStart", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.calls.clear();
    setUp({0}, 0, c.timeDiv);
    link.answer(c.command, {-4});
    acq->cmdActionClick();
    EXPECT_FALSE(acq->running());
    EXPECT_EQ(link.calls.back().name, c.command);
    EXPECT_TRUE(panel->controls().actionEnabled);
    EXPECT_FALSE(timers.armed(AcqTimer::LogStart));
  }
}

}  // namespace
}  // namespace tev::scope::testing
