#pragma once
// The plant behind the frequency-response log: the drive's velocity loop,
// opened for the measurement, over a mechanism with a resonance near 600 Hz
// and an anti-resonance below it, with a dead time, filtered by the drive's
// own torque filter (#6), its two notches (#20/#21, #22/#23), its phase-lag
// pair (#24/#25) and its feedback low-pass (#27), each enabled by its bit of
// #98. The velocity-loop frequency is #2 and the integral time #4 (0.1 ms).
// So a filter registered in the drive changes the next sweep.

#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace tev::drivesim {

struct PlantSettings {
  double resonanceHz = 600;
  double resonanceDamping = 0.03;
  double antiResonanceHz = 420;
  double antiResonanceDamping = 0.05;
  double delayUs = 250;
  double startHz = 10;   // the sweep's first point
  double endHz = 2000;   // and its last
  int points = 150;      // log-spaced points of one sweep
};

// The drive's loop settings, read from its parameters.
struct LoopSettings {
  double velocityHz = 30;     // #2
  double integralMs = 20;     // #4 x 0.1 ms; 0 turns the integrator off
  double torqueFilterHz = 0;  // #6; 0 off
  double notch1Hz = -1, notch1Q = 1;
  double notch2Hz = -1, notch2Q = 1;
  double lagLowHz = -1, lagHighHz = -1;
  double feedbackHz = -1;

  // From a parameter reader (number -> value).
  static LoopSettings fromParams(const std::function<std::int32_t(int no, std::int32_t fallback)>& value);
};

// The filter enable bits of #98.
inline constexpr std::uint32_t kNotch1Enable = 0x10000;
inline constexpr std::uint32_t kNotch2Enable = 0x20000;
inline constexpr std::uint32_t kLagPairEnable = 0x40000;
inline constexpr std::uint32_t kFeedbackEnable = 0x200000;

// The open loop at `hz`: its gain |L| and phase arg L.
std::complex<double> openLoop(double hz, const LoopSettings& loop, const PlantSettings& plant);

// One measured point as the drive reports it: frequency, the reference
// (excitation) and the test signal as complex values. The tool takes
// 20 log10(|test| / |ref|) as the gain and the phase difference shifted by
// 180 degrees as the phase, with its phases counted clockwise; the test
// signal is therefore -conj(L) times the reference.
struct SweepPoint {
  double hz = 0;
  std::complex<double> reference;
  std::complex<double> test;
};

// The excitation amplitude at `hz`: linear in log10(hz) through the
// amplitudes at 1 Hz and at 1 kHz.
double excitation(double hz, double amp1Hz, double amp1kHz);

std::vector<SweepPoint> sweep(const LoopSettings& loop, const PlantSettings& plant, double amp1Hz, double amp1kHz);

// 16.16 fixed point as the log records carry it, clamped to 32 bits.
std::int32_t toFixed16(double v);

}  // namespace tev::drivesim
