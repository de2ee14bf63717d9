/*
 * Computes the frequency response of a modelled velocity loop and samples it as a Bode curve. The
 * response is a product of complex factors in double at s = j * 2 pi f, so each part adds its
 * decibels and its phase. Sampling walks a logarithmic grid and rounds to float only when a point
 * is stored.
 */
#include "tests/autofilter/synthetic_bode.h"

#include <cmath>
#include <numbers>

namespace tev::autofilter::testing {

namespace {
using Complex = std::complex<double>;

double omega(double f) { return 2.0 * std::numbers::pi * f; }

// A peak at the resonance: a pole pair with a lightly damped zero pair at the
// same frequency, so the phase dips and recovers around it.
Complex resonance(const Resonance& r, Complex s) {
  const double wr = omega(r.freq);
  const double zeroDamping = r.damping * std::pow(10.0, r.peakDb / 20.0);
  // At the resonance s * s + wr * wr vanishes and the ratio of the two dampings remains, which is
  // the peak height: 20 dB with damping 0.03 gives a zero damping of 0.3.
  return (s * s + 2.0 * zeroDamping * wr * s + wr * wr) / (s * s + 2.0 * r.damping * wr * s + wr * wr);
}

Complex notch(double fc, double q, Complex s) {
  const double wn = omega(fc);
  return (s * s + wn * wn) / (s * s + (wn / q) * s + wn * wn);
}
}  // namespace

Complex loopResponse(const VelocityLoopModel& model, double f) {
  const Complex s(0.0, omega(f));
  Complex h = omega(model.crossover) / s;                    // gain over inertia
  h *= (s + omega(model.integralCorner)) / s;                 // PI controller
  h /= 1.0 + s / omega(model.currentLoop);                    // current loop
  h *= std::exp(-s * model.deadTime);                         // dead time
  for (const Resonance& r : model.resonances) {
    h *= resonance(r, s);
  }
  if (model.notch1Freq > 0.0) h *= notch(model.notch1Freq, model.notch1Q, s);
  if (model.notch2Freq > 0.0) h *= notch(model.notch2Freq, model.notch2Q, s);
  // Both corners are divided out, so the pair has gain 1 at low frequencies and lagLow / lagHigh
  // far above.
  if (model.lagLow > 0.0) h *= (1.0 + s / omega(model.lagHigh)) / (1.0 + s / omega(model.lagLow));
  if (model.fbFreq > 0.0) h /= 1.0 + s / omega(model.fbFreq);
  return h;
}

std::vector<BodePoint> velocityLoopBode(const VelocityLoopModel& model, int count, double first, double last) {
  std::vector<BodePoint> curve(static_cast<std::size_t>(count));
  // A single point has no spacing; the step of 0 avoids a division by zero and puts it at first.
  const double step = count > 1 ? std::log10(last / first) / (count - 1) : 0.0;
  for (int i = 0; i < count; ++i) {
    const double f = first * std::pow(10.0, step * i);
    const Complex h = loopResponse(model, f);
    // std::arg returns -pi .. pi, so the phase is already folded.
    curve[static_cast<std::size_t>(i)] = {static_cast<float>(f), static_cast<float>(20.0 * std::log10(std::abs(h))),
                                          static_cast<float>(std::arg(h) * 180.0 / std::numbers::pi)};
  }
  return curve;
}

std::size_t nearestIndex(const std::vector<BodePoint>& curve, double f) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    // The strict comparison keeps the lower index on a tie; an empty curve gives 0.
    if (std::fabs(curve[i].fFreq - f) < std::fabs(curve[best].fFreq - f)) {
      best = i;
    }
  }
  return best;
}

}  // namespace tev::autofilter::testing
