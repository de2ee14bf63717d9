// The plant behind the frequency-response log: the open loop's shape, the
// log stream as the tool reads it, and a notch registered in the drive
// lowering the next measured gain at the resonance.
#include "tests/drivesim/raw_talk.h"
#include "tests/drivesim/sim_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE3;

// Amplitude ratio to decibels: 1 gives 0, 10 gives 20, and a zero response gives minus infinity.
double dB(std::complex<double> v) { return 20.0 * std::log10(std::abs(v)); }
// The result lies between -180 and 180, so two nearly equal phases on either side of 180 look
// almost 360 apart; angleGap exists for such comparisons.
double degrees(std::complex<double> v) { return std::arg(v) * 180.0 / std::numbers::pi; }
// The distance of two angles in degrees, 0 to 180.
double angleGap(double a, double b) {
  // The modulo drops whole turns and the next line takes the shorter way round: 179 and -179
  // differ by 358, which becomes 2.
  const double d = std::fmod(std::abs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

TEST(PlantModel, CrossesNearTheVelocityLoopFrequencyAndPeaksAtTheResonance) {
  const PlantSettings plant;
  LoopSettings loop;  // #2 = 30 Hz, #4 = 20 ms, no filters
  // Not exactly 0 dB: at 30 Hz the 20 ms integrator still adds about 0.3 dB, which the tolerance
  // of 1 dB absorbs.
  EXPECT_NEAR(dB(openLoop(30, loop, plant)), 0.0, 1.0);
  // 1/s below the crossing, and the integrator (20 ms) on top.
  const double integrator = std::abs(1.0 + 1.0 / std::complex<double>(0, 2 * std::numbers::pi * 10 * 0.020));
  // 30 Hz / 10 Hz gives the factor 3, the integrator about 1.28, together about 11.7 dB.
  EXPECT_NEAR(dB(openLoop(10, loop, plant)), 20 * std::log10(3.0 * integrator), 0.3);

  // Relative to the rigid body (velocity / f), the mechanism's resonance near
  // 600 Hz stands out by more than 20 dB and its anti-resonance dips.
  double bestHz = 0, best = -1e9;
  for (double hz = 300; hz <= 900; hz += 2) {
    // Subtracting the rigid body's falling gain keeps its slope from hiding the peak. At 600 Hz
    // that gain is 30 / 600, about -26 dB, so a rise of 20 dB still means a loop gain of only -6
    // dB.
    const double rise = dB(openLoop(hz, loop, plant)) - 20 * std::log10(loop.velocityHz / hz);
    if (rise > best) best = rise, bestHz = hz;
  }
  EXPECT_NEAR(bestHz, 600, 10);
  EXPECT_GT(best, 20.0);
  EXPECT_LT(dB(openLoop(420, loop, plant)) - 20 * std::log10(loop.velocityHz / 420), -10.0);

  // The dead time adds phase lag that grows with frequency.
  PlantSettings noDelay = plant;
  noDelay.delayUs = 0;
  // A dead time of 0.25 ms at 100 Hz is 2.5 % of the 10 ms period, so 9 degrees. The plain
  // difference keeps the sign: the loop without the delay must be the one with the higher phase.
  EXPECT_NEAR(degrees(openLoop(100, loop, noDelay)) - degrees(openLoop(100, loop, plant)), 0.25 * 360 * 100 / 1000, 0.5);
}

TEST(PlantModel, FiltersComeFromTheDriveParametersAndTheirEnableBits) {
  // #98 holds the enable bits. Only 0x10000 (notch 1) and 0x40000 (the lag filter) are set, while
  // #22 and #27 carry frequencies that must be ignored.
  std::map<int, std::int32_t> p = {{2, 40}, {4, 0}, {20, 600}, {21, 200}, {22, 900}, {23, 300},
                                   {24, 100}, {25, 800}, {27, 700}, {98, 0x10000 | 0x40000}};
  // The lookup has the same shape as the one the sweep handler passes, which reads the drive's
  // parameter store and falls back for a number it lacks.
  const LoopSettings s = LoopSettings::fromParams([&](int no, std::int32_t fallback) {
    auto it = p.find(no);
    return it == p.end() ? fallback : it->second;
  });
  EXPECT_EQ(s.velocityHz, 40);
  EXPECT_EQ(s.integralMs, 0);
  EXPECT_EQ(s.notch1Hz, 600);
  // #21 counts hundredths, so 200 is a Q of 2.
  EXPECT_DOUBLE_EQ(s.notch1Q, 2.0);
  EXPECT_EQ(s.notch2Hz, -1) << "bit 0x20000 clear";
  EXPECT_EQ(s.lagLowHz, 100);
  EXPECT_EQ(s.lagHighHz, 800);
  EXPECT_EQ(s.feedbackHz, -1) << "bit 0x200000 clear";
  const PlantSettings plant;
  LoopSettings bare = s;
  // -1 switches a filter off, so the two loops differ in notch 1 alone; at its centre it must cut
  // the gain by a factor of more than 100.
  bare.notch1Hz = -1;
  EXPECT_LT(dB(openLoop(600, s, plant)), dB(openLoop(600, bare, plant)) - 40.0) << "the notch's centre";
}

TEST(PlantModel, ExcitationAndFixedPoint) {
  EXPECT_DOUBLE_EQ(excitation(1, 3000, 1000), 3000);
  EXPECT_DOUBLE_EQ(excitation(1000, 3000, 1000), 1000);
  // The square root of 1000 (about 31.6 Hz) is halfway between 1 Hz and 1 kHz on a logarithmic
  // axis, and the amplitude there is the mean of 3000 and 1000.
  EXPECT_NEAR(excitation(std::sqrt(1000.0) , 3000, 1000), 2000, 1e-9);
  // 16.16 fixed point multiplies by 65536. Values too large for 32 bits stop at the maximum
  // instead of wrapping, as the 1e9 below shows.
  EXPECT_EQ(toFixed16(1.5), 98304);
  EXPECT_EQ(toFixed16(-0.25), -16384);
  EXPECT_EQ(toFixed16(1e9), 2147483647);
}

// One measured point as the frequency-response window computes it.
struct ToolPoint {
  double hz, mag, phase;
};

// Takes a record's frequency, reference and test signal and forms gain and phase from them. The
// closing record must not be passed in: its zeros would give 0 / 0.
ToolPoint asTheToolReadsIt(const Answer& r) {
  auto fixed = [&](int i) { return r.data.w[static_cast<std::size_t>(i)] / 65536.0; };
  const double reRef = fixed(1), imRef = fixed(2), reTest = fixed(3), imTest = fixed(4);
  const double k = 360 / 6.283185308;
  // atan covers only half a turn, so a negative real part adds the other half. Both phases carry
  // the opposite sign of the complex angle.
  double refPhase = -std::atan(imRef / reRef) * k + (reRef < 0 ? 180 : 0);
  double testPhase = -std::atan(imTest / reTest) * k + (reTest < 0 ? 180 : 0);
  const double mag = 20 * std::log10(std::hypot(reTest, imTest) / std::hypot(reRef, imRef));
  double d = testPhase - refPhase;
  // Brings the difference of the two phases into -180 up to, but not including, 180.
  if (d >= 180) {
    d -= 360;
  } else if (d < -180) {
    d += 360;
  }
  // Half a turn is taken off and the result folded back above -180. With reference 1 and test
  // signal i, d is -90, f is -270 and the phase returned is 90.
  const double f = d - 180;
  return {fixed(0), mag, f > -180 ? f : f + 360};
}

class FrequencyResponseLog : public ::testing::Test {
 protected:
  FrequencyResponseLog() { drive.state().streams.plant.points = 60; }

  std::vector<Answer> sweep() { return talk.stream(1, 0x1400, COMMAND_TYPE3, COMMAND_TYPE3, hw({}, {3000, 1000})); }
  void set(int no, std::int32_t value) {
    auto a = talk.call(1, 0x2000, COMMAND_TYPE0, hw({no}, {value}));
    ASSERT_TRUE(a);
    ASSERT_FALSE(a->isError()) << no;
  }
  // The measured gain at the point nearest `hz`.
  static double gainNear(const std::vector<Answer>& records, double hz) {
    double bestGap = 1e9, gain = 0;
    // Stops before the closing record; writing the bound as i + 1 also keeps an empty list from
    // wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
      const ToolPoint p = asTheToolReadsIt(records[i]);
      if (std::abs(p.hz - hz) < bestGap) bestGap = std::abs(p.hz - hz), gain = p.mag;
    }
    return gain;
  }

  // Declared before talk, which is constructed from it.
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

TEST_F(FrequencyResponseLog, NeedsTheServoOnThenLogsThePlantPointByPoint) {
  // With the servo off the refusal arrives as a stream of a single error record.
  auto refused = sweep();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].isError());
  EXPECT_EQ(refused[0].error.mainError, err::kServoOff.mainError);

  ASSERT_TRUE(talk.call(1, 0x4008, COMMAND_TYPE0, hw({1})));
  const auto records = sweep();
  ASSERT_EQ(records.size(), 61u) << "60 points and a closing record";
  EXPECT_FALSE(records.back().header.mode);
  EXPECT_EQ(records.back().data.w[0], 0);
  const LoopSettings loop;  // the defaults: #2 30 Hz, #4 20 ms, #6 1000 Hz
  LoopSettings withTorqueFilter = loop;
  // LoopSettings starts without filters, but the drive's own #6 puts a torque filter into the
  // measured loop.
  withTorqueFilter.torqueFilterHz = 1000;
  const PlantSettings plant = drive.state().streams.plant;
  double lastHz = 0;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    const ToolPoint p = asTheToolReadsIt(records[i]);
    EXPECT_EQ(records[i].data.h[0], static_cast<std::int16_t>(i + 1));
    EXPECT_GT(p.hz, lastHz);
    lastHz = p.hz;
    // Evaluated at the frequency read back from the record, so the rounding of that frequency to
    // fixed point adds no error.
    const auto expected = openLoop(p.hz, withTorqueFilter, plant);
    EXPECT_NEAR(p.mag, dB(expected), 0.05) << p.hz << " Hz";
    EXPECT_LT(angleGap(p.phase, degrees(expected)), 0.5) << p.hz << " Hz";
  }
  EXPECT_NEAR(asTheToolReadsIt(records.front()).hz, 10, 1e-3);
  EXPECT_NEAR(lastHz, 2000, 1e-2);
  EXPECT_NEAR(records.front().data.w[1] / 65536.0, excitation(10, 3000, 1000), 1e-3)
      << "the reference carries the excitation amplitude";
  // The refused request is not counted, since the handler checks the servo before counting.
  EXPECT_EQ(drive.state().streams.sweeps, 1);
}

TEST_F(FrequencyResponseLog, ANotchRegisteredAtTheResonanceLowersTheNextMeasurementThere) {
  ASSERT_TRUE(talk.call(1, 0x4008, COMMAND_TYPE0, hw({1})));
  // Each sweep reads the parameters when it starts, so this one has to run before the notch is
  // registered.
  const auto before = sweep();
  ASSERT_EQ(before.size(), 61u);
  set(20, 600);
  set(21, 200);      // Q 2
  set(98, 0x10000);  // notch 1 on
  ASSERT_TRUE(talk.call(1, 0x4010, COMMAND_TYPE0));
  const auto after = sweep();
  ASSERT_EQ(after.size(), 61u);
  EXPECT_LT(gainNear(after, 600), gainNear(before, 600) - 10.0);
  EXPECT_NEAR(gainNear(after, 20), gainNear(before, 20), 0.2) << "far below the notch nothing changes";
}

TEST_F(FrequencyResponseLog, TheSweepAbortEndsTheLog) {
  ASSERT_TRUE(talk.call(1, 0x4008, COMMAND_TYPE0, hw({1})));
  // Sent as a raw frame so that the test can step in while the log is still running, after 5 ticks
  // of a 60-point sweep.
  drive.receive(requestFrame(1, 0x1400, COMMAND_TYPE3, hw({}, {3000, 1000})));
  talk.run(5);
  ASSERT_TRUE(drive.streamRunning());
  // The abort goes out on key 2, as key 1 belongs to the running stream; the stream then closes
  // with a record whose Mode is 0.
  auto abort = talk.call(2, 0x1401, COMMAND_TYPE0);
  ASSERT_TRUE(abort);
  EXPECT_FALSE(abort->isError());
  const auto out = talk.run(3);
  ASSERT_FALSE(out.empty());
  EXPECT_FALSE(link::readAnswerHeader(out.front()).mode);
  EXPECT_FALSE(drive.streamRunning());
}

}  // namespace
}  // namespace tev::drivesim
