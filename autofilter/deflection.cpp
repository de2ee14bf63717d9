/*
 * Estimates the largest displacement during a sweep by evaluating the response at each grid
 * frequency and keeping the maximum. Coefficients that do not depend on the frequency are worked
 * out once, before the loop.
 */
#include "autofilter/deflection.h"

#include <cmath>

#include "autofilter/finite_results.h"
#include "autofilter/response_model.h"

namespace tev::autofilter {

// Yields 156 points, the last near 1925 Hz.
std::vector<float> deflectionGrid() {
  std::vector<float> grid;
  for (float f = kGridStart; f < kGridEnd; f = static_cast<float>(static_cast<double>(f) * kGridFactor)) {
    grid.push_back(f);
  }
  return grid;
}

float calcDeflection(const DeflectionInput& in) {
  const double inertia = static_cast<double>(in.fLoadInartia) + in.fSelfInartia;
  // The model divides by all three; without them the estimate is undefined.
  if (!(inertia > 0.0) || !(in.fPosFreq > 0.0f) || !(in.fVelFreq > 0.0f)) {
    return -1.0f;
  }
  const double pos = static_cast<double>(kPi) * in.fPosFreq;
  const float c3 = toSingle(kLoopShape / (pos * pos));
  const double invPos = 1.0 / pos;
  const float c1 = toSingle(1.0 / (static_cast<double>(kTwoPi) * in.fVelFreq));
  const float slope =
      toSingle((static_cast<double>(in.fFRAAmp_at1kHz) - in.fFRAAmp_at1Hz) / std::log10(kAmplitudeSpanHz));
  const double invInertia = 1.0 / inertia;

  double largest = 0.0;
  for (float f : deflectionGrid()) {
    const double w = static_cast<double>(kTwoPi) * f;
    // x and y are the imaginary and real parts of 1 + s/pos + c3 s^2 + c1 c3 s^3 at s = jw.
    const float x = toSingle(w * invPos - w * w * w * c1 * c3);
    const double y = 1.0 - c3 * w * w;
    const double amplitude = in.fFRAAmp_at1Hz + slope * std::log10(static_cast<double>(f));
    // A NaN would fail the comparison below and be dropped silently, so each value is checked
    // first. Negative values leave the result at 0.
    const double v = finiteResult(invInertia * w * c1 * c3 / std::sqrt(static_cast<double>(x) * x + y * y) *
                                  amplitude * in.fTorq * kTorqueScale);
    if (v > largest) {
      largest = v;
    }
  }
  return toSingle(largest);
}

}  // namespace tev::autofilter
