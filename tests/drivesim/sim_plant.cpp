/*
 * Computes the points of a frequency sweep directly from transfer functions, without stepping a
 * simulation in time. Parameter values become loop settings, openLoop multiplies the factors of
 * controller, mechanism, filters and dead time at one frequency, and sweep evaluates that product
 * at log-spaced points, scaled by the excitation. Nothing is kept between calls, so equal settings
 * give equal sweeps.
 */
#include "tests/drivesim/sim_plant.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tev::drivesim {

namespace {

using Complex = std::complex<double>;
constexpr Complex kJ{0.0, 1.0};

// Second-order section 1 - (f/fn)^2 + j 2 zeta f/fn.
Complex secondOrder(double hz, double fn, double zeta) {
  const double r = hz / fn;
  return {1.0 - r * r, 2.0 * zeta * r};
}

// At hz == fc the numerator is zero and the signal vanishes; far from fc the ratio tends to 1. A
// larger q narrows the notch.
Complex notch(double hz, double fc, double q) {
  const double re = fc * fc - hz * hz;
  return Complex(re, 0.0) / Complex(re, hz * fc / q);
}

Complex lowPass(double hz, double fc) { return 1.0 / (1.0 + kJ * hz / fc); }

}  // namespace

LoopSettings LoopSettings::fromParams(const std::function<std::int32_t(int, std::int32_t)>& value) {
  LoopSettings s;
  s.velocityHz = std::max(1, value(2, 30));
  s.integralMs = value(4, 200) * 0.1;
  s.torqueFilterHz = value(6, 0);
  const auto enables = static_cast<std::uint32_t>(value(98, 0));
  // A section whose bit is clear keeps its default of -1, which openLoop skips.
  if (enables & kNotch1Enable) {
    s.notch1Hz = value(20, 5000);
    s.notch1Q = value(21, 100) / 100.0;
  }
  if (enables & kNotch2Enable) {
    s.notch2Hz = value(22, 5000);
    s.notch2Q = value(23, 100) / 100.0;
  }
  if (enables & kLagPairEnable) {
    s.lagLowHz = value(24, 100);
    s.lagHighHz = value(25, 1000);
  }
  if (enables & kFeedbackEnable) s.feedbackHz = value(27, 5000);
  return s;
}

std::complex<double> openLoop(double hz, const LoopSettings& loop, const PlantSettings& plant) {
  const double w = 2.0 * std::numbers::pi * hz;
  // Velocity controller on a rigid body: crossing near the velocity-loop frequency.
  Complex l = loop.velocityHz / (kJ * hz);
  if (loop.integralMs > 0) l *= 1.0 + 1.0 / (kJ * w * loop.integralMs / 1000.0);
  // The mechanism: anti-resonance over resonance.
  l *= secondOrder(hz, plant.antiResonanceHz, plant.antiResonanceDamping) /
       secondOrder(hz, plant.resonanceHz, plant.resonanceDamping);
  // The drive's filters.
  if (loop.torqueFilterHz > 0) l *= lowPass(hz, loop.torqueFilterHz);
  if (loop.notch1Hz > 0 && loop.notch1Q > 0) l *= notch(hz, loop.notch1Hz, loop.notch1Q);
  if (loop.notch2Hz > 0 && loop.notch2Q > 0) l *= notch(hz, loop.notch2Hz, loop.notch2Q);
  // Far above both corners the gain settles at lagLowHz / lagHighHz, for example 100 / 1000 = 0.1.
  if (loop.lagLowHz > 0 && loop.lagHighHz > 0) l *= (1.0 + kJ * hz / loop.lagHighHz) / (1.0 + kJ * hz / loop.lagLowHz);
  if (loop.feedbackHz > 0) l *= lowPass(hz, loop.feedbackHz);
  // The dead time of sampling and output.
  l *= std::exp(-kJ * w * plant.delayUs * 1e-6);
  return l;
}

double excitation(double hz, double amp1Hz, double amp1kHz) {
  // Gives 0 at 1 Hz, 2/3 at 100 Hz and 1 at 1 kHz; above that the line is extrapolated. The floor
  // keeps the logarithm finite at 0 Hz.
  const double at = std::log10(std::max(hz, 1e-3)) / 3.0;
  return amp1Hz + (amp1kHz - amp1Hz) * at;
}

std::vector<SweepPoint> sweep(const LoopSettings& loop, const PlantSettings& plant, double amp1Hz, double amp1kHz) {
  std::vector<SweepPoint> out;
  const int n = std::max(1, plant.points);
  const double a = std::log10(plant.startHz);
  const double b = std::log10(std::max(plant.endHz, plant.startHz));
  for (int i = 0; i < n; ++i) {
    SweepPoint p;
    // A single point sits at the start frequency, which avoids dividing by n - 1 = 0.
    p.hz = std::pow(10.0, n == 1 ? a : a + (b - a) * i / (n - 1));
    const double amp = excitation(p.hz, amp1Hz, amp1kHz);
    p.reference = amp;
    p.test = -std::conj(openLoop(p.hz, loop, plant)) * amp;
    out.push_back(p);
  }
  return out;
}

std::int32_t toFixed16(double v) {
  const double scaled = std::round(v * 65536.0);
  // Only NaN differs from itself; it must be caught here, as clamp would not remove it before the
  // integer cast.
  if (!(scaled == scaled)) return 0;
  return static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

}  // namespace tev::drivesim
