#pragma once
// Brent's root finder with its values kept in single precision.

#include <cstdint>
#include <functional>

namespace tev::autofilter {

using Objective = std::function<float(float)>;

inline constexpr int kRootIterations = 100;      // evaluations after the first two
inline constexpr double kRootRelativeTerm = 6e-8;  // times |estimate|, added to half the tolerance
inline constexpr float kSearchTolerance = 0.0001f;

// Finds a root of g on [x1, x2] to within `tolerance`. Returns 0 and writes
// the root into `result`, or -1 (result untouched) when the ends do not
// bracket a root, when kRootIterations evaluations pass without convergence,
// or when g gives not-a-number.
int32_t wFindRoot(const Objective& g, float x1, float x2, float tolerance, float& result);

}  // namespace tev::autofilter
