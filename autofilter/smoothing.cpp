/*
 * Smooths the magnitude with a centred window that shrinks at the ends of the curve.
 */
#include "autofilter/smoothing.h"

#include <algorithm>

#include "autofilter/finite_results.h"

namespace tev::autofilter {

int32_t wMovingAverage(std::span<const BodePoint> p, std::span<BodePoint> s, int32_t a) {
  const auto count = static_cast<int64_t>(p.size());
  // The 64-bit sum keeps 2a + 1 from overflowing.
  if (a < 0 || count < 2 * static_cast<int64_t>(a) + 1 || s.size() != p.size()) {
    return -1;
  }
  for (int64_t i = 0; i < count; ++i) {
    // With a = 2, point 0 averages points 0 to 2 and divides by 3. Output must not overlap p,
    // because later windows read earlier points again.
    const int64_t first = std::max<int64_t>(0, i - a);
    const int64_t last = std::min<int64_t>(count - 1, i + a);
    double sum = 0.0;
    for (int64_t j = first; j <= last; ++j) {
      sum += p[static_cast<std::size_t>(j)].fMag;
    }
    BodePoint& out = s[static_cast<std::size_t>(i)];
    out.fFreq = p[static_cast<std::size_t>(i)].fFreq;
    out.fPhase = p[static_cast<std::size_t>(i)].fPhase;
    out.fMag = toSingle(sum / static_cast<double>(last - first + 1));
  }
  return 0;
}

}  // namespace tev::autofilter
