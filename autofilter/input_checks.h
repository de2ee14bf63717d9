#pragma once
// Checks of caller input that the computations cannot survive: they turn
// values that would give not-a-number or infinite results (reported as
// success) into a failure before anything is written.

#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

// Every frequency is above 0 (not-a-number is not).
bool frequenciesPositive(std::span<const BodePoint> curve);

// Every filter that application puts in has a defined response: a notch on
// with Q 0 cuts every frequency to -100 dB, a pair on with upper corner 0
// divides by 0.
bool applicable(const FilterSet& filters);

}  // namespace tev::autofilter
