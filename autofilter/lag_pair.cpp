#include "autofilter/lag_pair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "autofilter/bode_measures.h"
#include "autofilter/smoothing.h"

namespace tev::autofilter {

namespace {
struct Fit {
  double intercept = 0.0;  // b of the line b - 20 log10 f
  double error = 0.0;      // sum of squared distances from the line
};

Fit fitWindow(std::span<const BodePoint> s, std::size_t first) {
  double magSum = 0.0;
  double logSum = 0.0;
  for (std::size_t i = first; i < first + kFitWindow; ++i) {
    magSum += s[i].fMag;
    logSum += std::log10(static_cast<double>(s[i].fFreq));
  }
  Fit fit;
  fit.intercept = (magSum + kFitSlopeDb * logSum) / kFitWindow;
  for (std::size_t i = first; i < first + kFitWindow; ++i) {
    const double residual = s[i].fMag - (fit.intercept - kFitSlopeDb * std::log10(static_cast<double>(s[i].fFreq)));
    fit.error += residual * residual;
  }
  return fit;
}
}  // namespace

int32_t findLagPair(std::span<const BodePoint> raw, int32_t halfWidth, float highSetting, LagPairChoice& choice) {
  choice = LagPairChoice{};
  std::vector<BodePoint> smooth(raw.size());
  if (wMovingAverage(raw, smooth, halfWidth) != 0) {
    return -1;
  }
  const auto count = static_cast<int32_t>(raw.size());
  if (count <= kFitWindow) {
    return 0;  // no fit window fits into the curve
  }
  const int32_t crossing = wCalcGainMargin(raw).index;
  int32_t windows = std::min(crossing, count - kFitWindow);
  if (windows <= 1) {
    windows = 1;
  }
  // Fit all windows first (intercepts and errors side by side), then pick the
  // smallest error; the earlier window wins a tie.
  std::vector<Fit> fits(static_cast<std::size_t>(windows));
  for (int32_t j = 0; j < windows; ++j) {
    fits[static_cast<std::size_t>(j)] = fitWindow(smooth, static_cast<std::size_t>(j));
  }
  std::size_t best = 0;
  for (std::size_t j = 1; j < fits.size(); ++j) {
    if (fits[j].error < fits[best].error) {
      best = j;
    }
  }
  const double intercept = fits[best].intercept;

  for (int32_t i = crossing; i < count; ++i) {
    const BodePoint& s = smooth[static_cast<std::size_t>(i)];
    const double line = intercept - kFitSlopeDb * std::log10(static_cast<double>(s.fFreq));
    if (s.fMag > line + kLagExcessDb) {
      if (i < 1) {
        return 0;
      }
      const float low = std::trunc(raw[static_cast<std::size_t>(i)].fFreq);
      // A lower corner truncated to 0 Hz (a point below 1 Hz) would make the
      // pair's response 0 everywhere; such a pair is not proposed.
      if (!(low > 0.0f)) {
        return 0;
      }
      choice.proposed = true;
      choice.lowFreq = low;
      choice.highFreq = std::trunc(highSetting);
      return 0;
    }
  }
  return 0;
}

}  // namespace tev::autofilter
