// The frequency-response measurement against the drive simulator through the
// real link control: a sweep over the simulator's plant model, a sweep longer
// than the buffer, the position-loop steps with their pauses as the drive
// sees them, and a START refused because the channel's stream slot is taken.
// The measurement model stands in for the window as the receiver.
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_plant.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/tuning/bode_plot.h"
#include "tool/tuning/fra_measurement.h"
#include "tool/tuning/program_fra_link.h"

#include "tool/services/lang/text_fill.h"

namespace tev::tuning {
namespace {

using shell::testing::SimulatorTest;

class RecordingView : public FraView {
 public:
  std::vector<std::string> messages;
  std::string log;
  std::int32_t showMessage(const std::string& text, std::int32_t, const std::string&) override {
    messages.push_back(text);
    return kAnswerOk;
  }
  void appendLog(const std::string& text) override { log += text; }
};

// A receiver of a stream that nobody reads: it keeps the channel's stream slot.
class IdleReceiver : public ui::DriveReceiver {
 public:
  bool receiverVisible() const override { return true; }
};

// Records the writes of #8 with their time, then lets the drive write them.
class RecordingWrites : public drivesim::RequestHandler {
 public:
  struct Write {
    std::int32_t value;
    std::chrono::steady_clock::time_point at;
  };
  explicit RecordingWrites(std::shared_ptr<drivesim::RequestHandler> inner) : inner_(std::move(inner)) {}
  drivesim::Reaction start(drivesim::SimDrive& drive, const drivesim::Request& request) override {
    if (request.h(0) == 8) writes.push_back({request.w(0), std::chrono::steady_clock::now()});
    return inner_->start(drive, request);
  }
  std::vector<Write> writes;  // simulator thread, read by the test after the drive is quiet

 private:
  std::shared_ptr<drivesim::RequestHandler> inner_;
};

class FraSweepE2E : public SimulatorTest {
 protected:
  void TearDown() override {
    measurement.reset();
    SimulatorTest::TearDown();
  }

  // One J6 drive with its servo on and a sweep of `points` points, connected
  // on channel 0; the measurement of the full window on the program context.
  void connect(int points) {
    startLine([points](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.withDrive(0, [points](drivesim::SimDrive& d) {
        d.state().motion.servoOn = true;
        d.state().streams.plant.points = points;
        d.markChanged();
      });
    });
    connectWindow(30000);
    measurement = std::make_unique<FraMeasurement>(FraForm::Full, makeProgramFraLink(context), view, plot);
    plot.setData(measurement->data());
  }
  bool sweepDone(int ms = 90000) {
    return waitFor([&] { return !measurement->boAction() && !measurement->stepsRunning(); }, ms);
  }
  std::int32_t driveParam(int no) {
    return line->withDrive(0, [no](drivesim::SimDrive& d) { return d.state().params.valueOr(no, -1); });
  }

  RecordingView view;
  BodePlot plot{BodeForm::Full};
  std::unique_ptr<FraMeasurement> measurement;
};

double angleGap(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

TEST_F(FraSweepE2E, ASweepGivesThePlantModelsMagnitudeAndPhase) {
  ASSERT_NO_FATAL_FAILURE(connect(300));
  measurement->cmdAction_Click();
  ASSERT_TRUE(measurement->boAction()) << "the sweep started";
  ASSERT_TRUE(sweepDone()) << measurement->data().wFraCount << " points";
  const FraData& data = measurement->data();
  ASSERT_EQ(data.wFraCount, 300) << data[0].dF << " .. " << data[data.wFraCount - 1].dF;
  ASSERT_EQ(view.messages.size(), 1u) << "the deflection question";
  EXPECT_NE(view.messages[0].find("\xC2\xB0"), std::string::npos) << "a rotary motor's estimate: " << view.messages[0];
  EXPECT_EQ(view.messages[0].find("---"), std::string::npos) << "the estimate was made";
  EXPECT_NE(view.log.find("---vCalcFRADeflection()=Return = "), std::string::npos);

  const auto [loop, plant] = line->withDrive(0, [](drivesim::SimDrive& d) {
    const drivesim::ParamStore& params = d.state().params;
    return std::pair(drivesim::LoopSettings::fromParams(
                         [&params](int no, std::int32_t fallback) { return params.valueOr(no, fallback); }),
                     d.state().streams.plant);
  });
  double lastHz = 0;
  for (int i = 0; i < data.wFraCount; ++i) {
    const FraRecord& r = data[i];
    EXPECT_GT(r.dF, lastHz);
    lastHz = r.dF;
    const std::complex<double> expected = drivesim::openLoop(r.dF, loop, plant);
    EXPECT_NEAR(r.dMag, 20 * std::log10(std::abs(expected)), 0.05) << r.dF << " Hz";
    EXPECT_LT(angleGap(r.dPhase, std::arg(expected) * 180 / std::numbers::pi), 0.5) << r.dF << " Hz";
  }
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kMeasuredSeries), 299) << "all 300 points drawn";
}

TEST_F(FraSweepE2E, ASweepLongerThanTheBufferKeepsTheFirstThousandAndStops) {
  ASSERT_NO_FATAL_FAILURE(connect(1200));
  measurement->cmdAction_Click();
  ASSERT_TRUE(measurement->boAction());
  ASSERT_TRUE(sweepDone(180000));
  EXPECT_EQ(measurement->data().wFraCount, kFraRecords);
  const int stops = line->withDrive(0, [](drivesim::SimDrive& d) {
    int n = 0;
    for (const link::Frame& f : d.requestLog()) n += link::readRequestHeader(f).code() == 0x1401;
    return n;
  });
  EXPECT_EQ(stops, 1) << "the stop was sent";
  EXPECT_FALSE(line->withDrive(0, [](drivesim::SimDrive& d) { return d.streamRunning(); }));
}

// A sweep whose point is lost on the line is stopped: none of its points is
// kept, #8 is back, and the window says how far the points came in order.
TEST_F(FraSweepE2E, ASweepWithALostPointKeepsNothingAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(connect(60));
  measurement->cbPosFreq1 = true;
  measurement->txtPosFreq1 = "10";
  const std::int32_t posFreq = driveParam(8);
  line->withDrive(0, [](drivesim::SimDrive& d) { return d.faults().streams[0x1400].lostAt = 20; });
  measurement->cmdAction_Click();
  ASSERT_TRUE(sweepDone());
  EXPECT_EQ(measurement->data().wFraCount, 0) << "nothing of the sweep is kept";
  EXPECT_EQ(driveParam(8), posFreq) << "#8 back";
  ASSERT_EQ(view.messages.size(), 2u) << "the deflection question, then the report";
  EXPECT_EQ(view.messages[1].rfind(services::csGetMsgTextFilled(kMsgSweepIncomplete, {"20"}), 0), 0u)
      << view.messages[1];
  EXPECT_FALSE(line->withDrive(0, [](drivesim::SimDrive& d) { return d.streamRunning(); }));
}

// A drive ends its sweep with an end record of its own after the last point,
// or with the last point's record, which adds no point: either way the sweep
// is whole and kept without a word. One whose point before the last is lost
// on the line (the last point then in its own record or in the one that ends
// the sweep) keeps nothing and says how far its points came in order.
struct SweepEndingRow {
  const char* name;
  drivesim::StreamEnding ending;
  int lostAt;      // the record lost on the line (from 0), -1 none
  int keptPoints;  // of the 60 the drive sends
};

void PrintTo(const SweepEndingRow& row, std::ostream* os) { *os << row.name; }

class FraSweepEnding : public FraSweepE2E, public ::testing::WithParamInterface<SweepEndingRow> {};

TEST_P(FraSweepEnding, IsWholeOrSaysHowFarItCame) {
  const SweepEndingRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(connect(60));
  line->withDrive(0, [&row](drivesim::SimDrive& d) {
    d.faults().streamEnding = row.ending;
    return d.faults().streams[0x1400].lostAt = row.lostAt;
  });
  measurement->cmdAction_Click();
  ASSERT_TRUE(measurement->boAction()) << "the sweep started";
  ASSERT_TRUE(sweepDone());
  EXPECT_EQ(measurement->data().wFraCount, row.keptPoints);
  ASSERT_GE(view.messages.size(), 1u) << "the deflection question";
  if (row.lostAt < 0) {
    EXPECT_EQ(view.messages.size(), 1u) << view.messages.back();
    EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kMeasuredSeries), row.keptPoints - 1) << "every point drawn";
  } else {
    ASSERT_EQ(view.messages.size(), 2u) << "the deflection question, then the report";
    EXPECT_EQ(view.messages[1].rfind(services::csGetMsgTextFilled(kMsgSweepIncomplete, {std::to_string(row.lostAt)}), 0),
              0u)
        << view.messages[1];
  }
  EXPECT_TRUE(waitFor([&] { return !line->withDrive(0, [](drivesim::SimDrive& d) { return d.streamRunning(); }); },
                      10000))
      << "the drive's sweep is over";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FraSweepEnding,
    ::testing::Values(SweepEndingRow{"AnEndRecordOfItsOwn", drivesim::StreamEnding::Apart, -1, 60},
                      SweepEndingRow{"TheLastPointEndsIt", drivesim::StreamEnding::WithLastItem, -1, 59},
                      SweepEndingRow{"AnEndRecordOfItsOwnThePointBeforeTheLastLost", drivesim::StreamEnding::Apart, 58, 0},
                      SweepEndingRow{"TheLastPointEndsItThePointBeforeLost", drivesim::StreamEnding::WithLastItem, 58, 0}),
    [](const ::testing::TestParamInfo<SweepEndingRow>& info) { return info.param.name; });

TEST_F(FraSweepE2E, ThePositionLoopStepsWithPausesAndTheSweepFollows) {
  ASSERT_NO_FATAL_FAILURE(connect(30));
  auto writes = line->withDrive(0, [](drivesim::SimDrive& d) {
    auto recording = std::make_shared<RecordingWrites>(d.handler(0x2000));
    d.setHandler(0x2000, recording);
    return recording;
  });
  line->withDrive(0, [](drivesim::SimDrive& d) { d.state().params.find(8)->value = 40; });
  measurement->cbPosFreq1 = true;
  measurement->txtPosFreq1 = "10";
  measurement->cmdAction_Click();
  EXPECT_TRUE(measurement->preparing());
  ASSERT_TRUE(waitFor([&] { return measurement->boAction() || !measurement->stepsRunning(); }, 10000));
  EXPECT_TRUE(measurement->boAction()) << "the sweep follows the last step";
  EXPECT_EQ(driveParam(8), 10);
  ASSERT_TRUE(sweepDone());
  EXPECT_EQ(driveParam(8), 40) << "back after the sweep";
  std::vector<std::int32_t> values;
  line->withDrive(0, [&](drivesim::SimDrive&) {
    for (const auto& w : writes->writes) values.push_back(w.value);
  });
  EXPECT_EQ(values, (std::vector<std::int32_t>{30, 23, 17, 13, 10, 13, 17, 23, 30, 40}));
  line->withDrive(0, [&](drivesim::SimDrive&) {
    for (std::size_t i = 1; i < writes->writes.size(); ++i) {
      EXPECT_GE(writes->writes[i].at - writes->writes[i - 1].at, std::chrono::milliseconds(200)) << i;
    }
  });
}

TEST_F(FraSweepE2E, AStartRefusedForABusyStreamSlotMovesThePositionLoopAndBack) {
  ASSERT_NO_FATAL_FAILURE(connect(30));
  line->withDrive(0, [](drivesim::SimDrive& d) { d.state().params.find(8)->value = 40; });
  IdleReceiver other;
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(other, 0, 1, 2, 3, 4), 0);
  measurement->cbPosFreq1 = true;
  measurement->txtPosFreq1 = "10";
  measurement->cmdAction_Click();
  ASSERT_TRUE(waitFor([&] { return driveParam(8) == 10; }, 10000)) << "moved to the test value";
  ASSERT_TRUE(sweepDone(20000));
  EXPECT_FALSE(measurement->boAction()) << "the START was refused";
  EXPECT_EQ(driveParam(8), 40) << "and #8 stepped back";
  EXPECT_EQ(line->withDrive(0, [](drivesim::SimDrive& d) { return d.state().streams.sweeps; }), 0);
  std::int32_t result = -1;
  context.wrappers.csAmpRealtimeStop(0, result);
}

}  // namespace
}  // namespace tev::tuning
