// The library's C exports: argument checks, then the computations. Nothing
// leaves a call but its result: every exception becomes -1, and so does every
// input value that is not a finite number (before anything is written).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <span>
#include <vector>

#include "autofilter/autofilter.h"
#include "autofilter/curve_filters.h"
#include "autofilter/deflection.h"
#include "autofilter/filter_choice.h"
#include "autofilter/input_checks.h"
#include "autofilter/velocity_loop.h"

namespace af = tev::autofilter;

namespace {
std::span<const BodePoint> curveIn(const BodePoint* points, int32_t count) {
  return {points, static_cast<std::size_t>(count)};
}
std::span<BodePoint> curveOut(BodePoint* points, int32_t count) { return {points, static_cast<std::size_t>(count)}; }

template <typename Work>
int32_t guarded(Work work) noexcept {
  try {
    return work();
  } catch (...) {
    return -1;
  }
}
}  // namespace

extern "C" {

TEVH6_AUTOFILTER_API int32_t wCalcRawBodeData(const FilterSet* now, const BodePoint* in, int32_t count,
                                              BodePoint* out) {
  if (count <= 0) {
    return 0;
  }
  if (now == nullptr || in == nullptr || out == nullptr || !af::finite(*now) || !af::finite(curveIn(in, count)) ||
      !af::frequenciesPositive(curveIn(in, count))) {
    return -1;
  }
  af::removeFilters(*now, curveIn(in, count), curveOut(out, count));
  return 0;
}

TEVH6_AUTOFILTER_API int32_t wCalcAppliedFilter(const FilterSet* filters, const BodePoint* in, int32_t count,
                                                BodePoint* out) {
  if (count <= 0) {
    return 0;
  }
  if (filters == nullptr || in == nullptr || out == nullptr || !af::finite(*filters) ||
      !af::finite(curveIn(in, count)) || !af::frequenciesPositive(curveIn(in, count)) || !af::applicable(*filters)) {
    return -1;
  }
  af::applyFilters(*filters, curveIn(in, count), curveOut(out, count));
  return 0;
}

TEVH6_AUTOFILTER_API int32_t wAdjustPrameter(const FilterSet* now, const FilterSet* next, const BodePoint* in,
                                             int32_t count, BodePoint* out) {
  if (count <= 0) {
    return 0;
  }
  if (now == nullptr || next == nullptr || in == nullptr || out == nullptr || !af::finite(*now) ||
      !af::finite(*next) || !af::finite(curveIn(in, count)) || !af::frequenciesPositive(curveIn(in, count)) ||
      !af::applicable(*next)) {
    return -1;
  }
  // The gain shift is the log of the ratio of the two velocity-loop
  // frequencies: undefined unless both are above 0.
  if (!(now->fVelFreq > 0.0f) || !(next->fVelFreq > 0.0f)) {
    return -1;
  }
  return guarded([&]() -> int32_t {
    std::vector<BodePoint> work(static_cast<std::size_t>(count));
    af::removeFilters(*now, curveIn(in, count), work);
    const auto shift = static_cast<float>(
        20.0 * std::log10(static_cast<double>(next->fVelFreq) / static_cast<double>(now->fVelFreq)));
    af::applyFilters(*next, work, work);
    for (BodePoint& p : work) {
      p.fMag = static_cast<float>(static_cast<double>(p.fMag) + shift);
    }
    std::copy(work.begin(), work.end(), out);
    return 0;
  });
}

TEVH6_AUTOFILTER_API int32_t wOptimizeVelFreq(const FilterSet* now, FilterSet* rec,
                                              const AutoFilterSettings* settings, BodePoint* io, int32_t count) {
  if (count <= 0 || now == nullptr || rec == nullptr || settings == nullptr || io == nullptr || !af::finite(*now) ||
      !af::finite(*rec) || !af::finite(*settings) || !af::finite(curveIn(io, count)) ||
      !af::frequenciesPositive(curveIn(io, count))) {
    return -1;
  }
  return guarded([&]() -> int32_t { return af::wOptimizeVelFreq(*now, *rec, *settings, curveOut(io, count)); });
}

TEVH6_AUTOFILTER_API int32_t wExecAutoFilter(const FilterSet* now, FilterSet* rec,
                                             const AutoFilterSettings* settings, const BodePoint* in,
                                             BodePoint* out, int32_t count) {
  if (count <= 0 || now == nullptr || rec == nullptr || settings == nullptr || in == nullptr || out == nullptr ||
      !af::finite(*now) || !af::finite(*settings) || !af::finite(curveIn(in, count)) ||
      !af::frequenciesPositive(curveIn(in, count))) {
    return -1;
  }
  return guarded(
      [&]() -> int32_t { return af::execAutoFilter(*now, *settings, curveIn(in, count), *rec, curveOut(out, count)); });
}

TEVH6_AUTOFILTER_API void vCalcFRADeflection(const DeflectionInput* in, float* out) {
  if (out == nullptr) {
    return;
  }
  *out = in == nullptr || !af::finite(*in) ? -1.0f : af::calcDeflection(*in);
}

}  // extern "C"
