/*
 * Finds a root by narrowing a bracket, trying an interpolated step first and halving the bracket
 * when that step is not good enough. Throughout the loop b is the best estimate, a the previous
 * one and c the end on the other side of the root, while d and e hold the latest step and the one
 * before.
 */
#include "autofilter/root_finder.h"

#include <algorithm>
#include <cmath>

namespace tev::autofilter {

namespace {
// Zero is on neither side, so a root exactly at an end of the range is accepted.
bool sameSide(float u, float v) { return (u > 0.0f && v > 0.0f) || (u < 0.0f && v < 0.0f); }
}  // namespace

int32_t wFindRoot(const Objective& g, float x1, float x2, float tolerance, float& result) {
  float a = x1, b = x2, c = x2;
  float d = 0.0f, e = 0.0f;
  float fa = g(a), fb = g(b);
  // A not-a-number value brackets nothing; without this check it would pass
  // every sign test and end as a false root.
  if (std::isnan(fa) || std::isnan(fb) || sameSide(fa, fb)) {
    return -1;
  }
  // Makes the first pass set c to a, unless fb is already 0.
  float fc = fb;
  for (int iteration = 0; iteration < kRootIterations; ++iteration) {
    if (sameSide(fb, fc)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    // Keeps the smaller function value at b, since b is what gets returned.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const float tol1 = static_cast<float>(kRootRelativeTerm * std::fabs(b) + 0.5 * tolerance);
    const float xm = static_cast<float>(0.5 * (static_cast<double>(c) - b));
    if (std::fabs(xm) <= tol1 || fb == 0.0f) {
      result = b;
      return 0;
    }
    // Interpolation is tried only while steps are still large and the last one improved the
    // estimate.
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const float s = static_cast<float>(static_cast<double>(fb) / fa);
      float p = 0.0f, q = 0.0f;
      // Two distinct points allow only a secant step; three allow inverse quadratic interpolation.
      if (a == c) {
        p = static_cast<float>(2.0 * xm * s);
        q = static_cast<float>(1.0 - s);
      } else {
        const float qq = static_cast<float>(static_cast<double>(fa) / fc);
        const float r = static_cast<float>(static_cast<double>(fb) / fc);
        p = static_cast<float>(static_cast<double>(s) *
                               (2.0 * xm * qq * (static_cast<double>(qq) - r) -
                                (static_cast<double>(b) - a) * (static_cast<double>(r) - 1.0)));
        q = static_cast<float>((static_cast<double>(qq) - 1.0) * (static_cast<double>(r) - 1.0) *
                               (static_cast<double>(s) - 1.0));
      }
      // Moves the sign into q, so that p can be compared as a size below.
      if (p > 0.0f) {
        q = -q;
      }
      p = std::fabs(p);
      const double min1 = 3.0 * xm * q - std::fabs(static_cast<double>(tol1) * q);
      const double min2 = std::fabs(static_cast<double>(e) * q);
      // The step p / q must stay within about three quarters of the way to c and under half the
      // step before last; otherwise the bracket is halved.
      if (2.0 * p < std::min(min1, min2)) {
        e = d;
        d = static_cast<float>(static_cast<double>(p) / q);
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    if (std::fabs(d) > tol1) {
      b = static_cast<float>(static_cast<double>(b) + d);
    } else {
      // Moves by at least tol1 towards c, so the estimate cannot stall.
      b = static_cast<float>(xm > 0.0f ? static_cast<double>(b) + tol1 : static_cast<double>(b) - tol1);
    }
    fb = g(b);
    if (std::isnan(fb)) {
      return -1;
    }
  }
  return -1;
}

}  // namespace tev::autofilter
