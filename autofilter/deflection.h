#pragma once
// Estimate of how far a frequency sweep moves the motor: the closed position
// and velocity loops as a third-order system driven by the sweep's excitation
// torque, evaluated on a logarithmic grid; the largest displacement amplitude.

#include <vector>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

inline constexpr float kPi = 3.141592f;
inline constexpr double kLoopShape = 0.4125;
inline constexpr double kTorqueScale = 1.0 / 8192.0;
inline constexpr float kGridStart = 1.0f;
inline constexpr float kGridFactor = 1.05f;
inline constexpr float kGridEnd = 2000.0f;  // exclusive
// The excitation reaches its 1 kHz amplitude only at this frequency.
inline constexpr double kAmplitudeSpanHz = 2000.0;

// The frequencies of the grid: kGridStart times kGridFactor per step, in
// single precision, while below kGridEnd.
std::vector<float> deflectionGrid();

// The largest displacement amplitude over the grid (never negative), or -1.0
// when the total inertia or a loop frequency is not above 0. Throws
// NonFiniteResult when a value of the estimate is not a finite number.
float calcDeflection(const DeflectionInput& in);

}  // namespace tev::autofilter
