#include "autofilter/notch_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "autofilter/finite_results.h"
#include "autofilter/response_model.h"
#include "autofilter/root_finder.h"
#include "autofilter/smoothing.h"

namespace tev::autofilter {

namespace {
// The objective of the Q search for one side point: the notch gain there plus
// the point's height over the level plus the margin; 0 when the notch brings
// the point to the margin below the level.
struct QObjective {
  float sideFreq;
  float centreFreq;
  float offset;
  float operator()(float q) const {
    return toSingle(static_cast<double>(fNotchGainDB(sideFreq, centreFreq, q)) + offset);
  }
};

bool belowScanLimit(const BodePoint& point, const BodePoint& smoothed, float level) {
  return point.fMag < std::min(level, smoothed.fMag);
}

QObjective sideObjective(std::span<const BodePoint> p, std::size_t side, std::size_t k, float level) {
  const float height = toSingle(static_cast<double>(p[side].fMag) - level);
  return {p[side].fFreq, p[k].fFreq, toSingle(static_cast<double>(height) + kNotchQMarginDb)};
}

float rootOrNone(const QObjective& objective) {
  float root = 0.0f;
  if (wFindRoot(objective, kNotchQMin, kNotchQMax, kSearchTolerance, root) != 0) {
    return -1.0f;
  }
  return root;
}

// The whole part of 100 q, times 0.01. A root at the very bottom of the search
// range (0.01 as a float is a hair below 0.01) would truncate to Q 0, a notch
// that cuts every frequency; it is kept at the narrowest step instead.
float truncatedQ(float q) {
  auto truncated = static_cast<float>(std::trunc(100.0 * static_cast<double>(q)) * 0.01);
  if (q >= kNotchQMin && truncated < kNotchQMin) {
    truncated = kNotchQMin;
  }
  return truncated;
}
}  // namespace

float fCalcNotchQ(std::span<const BodePoint> p, std::span<const BodePoint> smooth, int32_t k, float level) {
  const auto kk = static_cast<std::size_t>(k);
  const std::size_t count = p.size();

  std::size_t lo = kk - 1;
  for (std::size_t j = kk; j-- > 0;) {
    if (belowScanLimit(p[j], smooth[j], level)) {
      lo = (j + kk) / 2;
      break;
    }
  }
  std::size_t hi = kk + 1;
  for (std::size_t j = kk + 1; j < count; ++j) {
    if (belowScanLimit(p[j], smooth[j], level)) {
      hi = (j + kk) / 2;
      break;
    }
  }

  const QObjective lower = sideObjective(p, lo, kk, level);
  const QObjective upper = sideObjective(p, hi, kk, level);
  const float qLo = rootOrNone(lower);
  const float qHi = rootOrNone(upper);
  if (qLo >= 0.0f && qHi >= 0.0f) {
    return qLo < qHi ? qLo : qHi;
  }
  if (qLo >= 0.0f) {
    return qLo;
  }
  if (qHi >= 0.0f) {
    return qHi;
  }
  if (lower(kNotchQMax) < 0.0f || upper(kNotchQMax) < 0.0f) {
    return kNotchQMax;
  }
  return -1.0f;
}

int32_t wFindNotch(std::span<const BodePoint> p, float level, int32_t n, int32_t halfWidth, float& freq, float& q) {
  std::vector<BodePoint> smooth(p.size());
  if (wMovingAverage(p, smooth, halfWidth) != 0) {
    return -1;
  }
  const auto count = static_cast<int32_t>(p.size());
  const auto at = [&](int32_t i) -> const BodePoint& { return p[static_cast<std::size_t>(i)]; };

  int32_t cross = 0;
  for (int32_t i = 0; i + 1 < count; ++i) {
    if (at(i).fMag >= 0.0f && at(i + 1).fMag < 0.0f) {
      cross = i;
      break;
    }
  }

  std::vector<int32_t> candidates;
  for (int32_t i = 1; i + 1 < count; ++i) {
    const bool rising = static_cast<double>(at(i).fMag) - at(i - 1).fMag >= 0.0;
    const bool falling = static_cast<double>(at(i + 1).fMag) - at(i).fMag < 0.0;
    if (rising && falling && at(i).fMag > level && i > n) {
      candidates.push_back(i);
    }
  }

  const auto beyond = std::find_if(candidates.begin(), candidates.end(), [&](int32_t i) { return i > cross; });
  if (beyond == candidates.end()) {
    freq = -1.0f;
    return 0;
  }
  // Start from the first peak beyond the crossing, then let any higher
  // candidate take over.
  int32_t k = *beyond;
  for (int32_t i : candidates) {
    if (at(i).fMag > at(k).fMag) {
      k = i;
    }
  }

  freq = std::trunc(at(k).fFreq);
  const float found = fCalcNotchQ(p, smooth, k, level);
  q = truncatedQ(found);
  return q < 0.0f ? -1 : 0;
}

}  // namespace tev::autofilter
