#pragma once
// Synthetic Bode data of a drive's velocity loop: a PI controller on a motor's
// inertia, a current loop and a dead time, with optional mechanical resonances
// and optional drive filters in the loop. Points lie on a logarithmic grid and
// come out as the drive's measurement would give them (float dB and degrees,
// phase folded into -180 .. 180).

#include <complex>
#include <vector>

#include "autofilter/autofilter.h"

namespace tev::autofilter::testing {

struct Resonance {
  double freq = 600.0;   // Hz
  double peakDb = 30.0;  // height of the peak over the loop without it
  double damping = 0.02;
};

struct VelocityLoopModel {
  double crossover = 50.0;        // Hz where the integrator-and-inertia gain is 1
  double integralCorner = 12.5;   // Hz, corner of the PI controller
  double currentLoop = 2000.0;    // Hz, first-order lag of the current loop
  double deadTime = 0.0009;       // s
  std::vector<Resonance> resonances;
  // Drive filters in the loop, with their own (not normalised) gains; a
  // frequency of 0 or below leaves the filter out.
  double notch1Freq = -1.0, notch1Q = 1.0;
  double notch2Freq = -1.0, notch2Q = 1.0;
  double lagLow = -1.0, lagHigh = -1.0;
  double fbFreq = -1.0;
};

// The loop's complex response at f Hz.
std::complex<double> loopResponse(const VelocityLoopModel& model, double f);

// `count` points from `first` to `last` Hz, equally spaced on a log scale.
std::vector<BodePoint> velocityLoopBode(const VelocityLoopModel& model, int count, double first = 5.0,
                                        double last = 3000.0);

// The index of the point whose frequency is nearest to f.
std::size_t nearestIndex(const std::vector<BodePoint>& curve, double f);

}  // namespace tev::autofilter::testing
