#pragma once
// Results that must stay finite numbers. The computations run in double and
// round each result to single precision through toSingle(): a result that is
// not a finite float there (a huge but finite input that overflows, an
// infinity times 0, ...) throws NonFiniteResult, which ends the call. The
// exports turn it into their failure before anything is written, as for an
// input that is not a finite number.

#include <cmath>
#include <exception>

namespace tev::autofilter {

class NonFiniteResult : public std::exception {
 public:
  const char* what() const noexcept override { return "a result is not a finite number"; }
};

// The least magnitude that rounds to infinity in single precision: halfway
// between the largest float and 2^128.
inline constexpr double kSingleOverflow = 0x1p128 - 0x1p103;

// v rounded to the nearest float; throws NonFiniteResult when that is not a
// finite number.
inline float toSingle(double v) {
  if (!(std::fabs(v) < kSingleOverflow)) {
    throw NonFiniteResult();
  }
  return static_cast<float>(v);
}

// v itself; throws NonFiniteResult when it is not a finite number.
inline double finiteResult(double v) {
  if (!std::isfinite(v)) {
    throw NonFiniteResult();
  }
  return v;
}

}  // namespace tev::autofilter
