#pragma once
// Checks of caller input that the computations cannot survive: they turn
// values that would give not-a-number or infinite results (reported as
// success) into a failure before anything is written.

#include <span>

#include "autofilter/autofilter.h"

namespace tev::autofilter {

// Every frequency is above 0 (not-a-number is not).
bool frequenciesPositive(std::span<const BodePoint> curve);

// Every value is a finite number: no not-a-number, no infinity. A computation
// over one that is not would give a result that is no result (a not-a-number
// curve, or a choice that differs from the clean input's) and report success.
// The exports also check their results with these before writing them.
bool finite(std::span<const BodePoint> curve);
bool finite(const FilterSet& set);
bool finite(const AutoFilterSettings& settings);
bool finite(const DeflectionInput& input);

// Every filter that application puts in has a defined response: a notch on
// with Q 0 cuts every frequency to -100 dB, a pair on with upper corner 0
// divides by 0.
bool applicable(const FilterSet& filters);

}  // namespace tev::autofilter
