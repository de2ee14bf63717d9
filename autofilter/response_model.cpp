/*
 * Computes the gain and phase that the notch, lag pair and low-pass have at one frequency. Each
 * filter is written as a complex fraction whose four parts go to the shared magnitude and phase
 * helpers, so gain and phase come from the same terms.
 */
#include "autofilter/response_model.h"

#include <cmath>

#include "autofilter/finite_results.h"

namespace tev::autofilter {

namespace {
double omega(float f) { return static_cast<double>(kTwoPi) * static_cast<double>(f); }

struct NotchTerm {
  float real;
  float imag;
};

// The denominator of the notch R + jI; the numerator is R.
NotchTerm notchTerm(float f, float fc, float q) {
  const double w = omega(f);
  const double wn = omega(fc);
  const float r = toSingle(wn * wn - w * w);
  // Equals wn * w / q, so a smaller q widens the notch.
  const float i = toSingle((1.0 / (2.0 * static_cast<double>(q))) * wn * w * 2.0);
  return {r, i};
}
}  // namespace

float fCalcMagRatio(double a, double b, double c, double d) {
  return toSingle(std::sqrt((a * a + b * b) / (c * c + d * d)));
}

float fCalcPhaseRatio(double a, double b, double c, double d) {
  // Multiplying by the conjugate of c + jd gives this angle without a division, so a zero
  // denominator needs no special case.
  return toSingle(std::atan2(b * c - a * d, a * c + b * d) * kDegPerRad);
}

float fToDecibel(double m) { return toSingle(20.0 * std::log10(m)); }

float fNotchGainDB(float f, float fc, float q) {
  const NotchTerm t = notchTerm(f, fc, q);
  const float m = fCalcMagRatio(t.real, 0.0, t.real, t.imag);
  // At f = fc the real part is 0, and the logarithm of 0 would be minus infinity.
  if (m == 0.0f) {
    return kNotchCentreGainDb;
  }
  return fToDecibel(m);
}

float fNotchPhase(float f, float fc, float q) {
  const NotchTerm t = notchTerm(f, fc, q);
  return fCalcPhaseRatio(t.real, 0.0, t.real, t.imag);
}

float fLagCompMag(float f, float low, float high) {
  const double w = omega(f), wl = omega(low), wh = omega(high);
  // Both parts are scaled by wl * wh, which avoids dividing by a corner.
  return fCalcMagRatio(wl * wh, wl * w, wl * wh, wh * w);
}

float fLagCompPhase(float f, float low, float high) {
  const double w = omega(f), wl = omega(low), wh = omega(high);
  return fCalcPhaseRatio(wl * wh, wl * w, wl * wh, wh * w);
}

float fLowPassMag(float f, float fc) {
  const double wc = omega(fc);
  return fCalcMagRatio(wc, 0.0, wc, omega(f));
}

float fLowPassPhase(float f, float fc) {
  const double wc = omega(fc);
  return fCalcPhaseRatio(wc, 0.0, wc, omega(f));
}

float fWrapPhase(float p) {
  double v = p;
  // 540 folds to 180 and stays there; an infinite p would never fold, so the step limit ends the
  // loop.
  for (int step = 0; step < kFoldStepLimit; ++step) {
    if (v < -180.0) {
      v += 360.0;
    } else if (v > 180.0) {
      v -= 360.0;
    } else {
      break;
    }
  }
  return static_cast<float>(v);
}

}  // namespace tev::autofilter
