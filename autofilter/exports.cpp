// The library's C exports: argument checks, then the computations. Nothing
// leaves a call but its result: every exception becomes -1, and so does every
// input value that is not a finite number and every result that is not one
// (NonFiniteResult, finite_results.h). The computations work on copies, and
// the caller's outputs are written only once every value of them is finite.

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
#include "autofilter/finite_results.h"
#include "autofilter/input_checks.h"
#include "autofilter/velocity_loop.h"

namespace af = tev::autofilter;

namespace {
std::span<const BodePoint> curveIn(const BodePoint* points, int32_t count) {
  return {points, static_cast<std::size_t>(count)};
}
std::span<BodePoint> curveOut(BodePoint* points, int32_t count) { return {points, static_cast<std::size_t>(count)}; }

// Copies a computed curve to the caller's array when every value of it is a
// finite number: 0; else -1 with the array untouched.
int32_t deliver(const std::vector<BodePoint>& work, BodePoint* out) {
  if (!af::finite(work)) {
    return -1;
  }
  std::copy(work.begin(), work.end(), out);
  return 0;
}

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
  return guarded([&]() -> int32_t {
    std::vector<BodePoint> work(static_cast<std::size_t>(count));
    af::removeFilters(*now, curveIn(in, count), work);
    return deliver(work, out);
  });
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
  return guarded([&]() -> int32_t {
    std::vector<BodePoint> work(static_cast<std::size_t>(count));
    af::applyFilters(*filters, curveIn(in, count), work);
    return deliver(work, out);
  });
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
    const float shift =
        af::toSingle(20.0 * std::log10(static_cast<double>(next->fVelFreq) / static_cast<double>(now->fVelFreq)));
    af::applyFilters(*next, work, work);
    for (BodePoint& p : work) {
      p.fMag = af::toSingle(static_cast<double>(p.fMag) + shift);
    }
    return deliver(work, out);
  });
}

TEVH6_AUTOFILTER_API int32_t wOptimizeVelFreq(const FilterSet* now, FilterSet* rec,
                                              const AutoFilterSettings* settings, BodePoint* io, int32_t count) {
  if (count <= 0 || now == nullptr || rec == nullptr || settings == nullptr || io == nullptr || !af::finite(*now) ||
      !af::finite(*rec) || !af::finite(*settings) || !af::finite(curveIn(io, count)) ||
      !af::frequenciesPositive(curveIn(io, count))) {
    return -1;
  }
  return guarded([&]() -> int32_t {
    FilterSet found = *rec;
    std::vector<BodePoint> work(io, io + count);
    const int32_t result = af::wOptimizeVelFreq(*now, found, *settings, work);
    if (!af::finite(found) || !af::finite(work)) {
      return -1;
    }
    // Without a solution the search leaves `io` as it was and rec->fVelFreq
    // at the current frequency.
    *rec = found;
    if (result == 0) {
      std::copy(work.begin(), work.end(), io);
    }
    return result;
  });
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
  float estimate = -1.0f;
  if (in != nullptr && af::finite(*in)) {
    try {
      estimate = af::calcDeflection(*in);
    } catch (...) {
      estimate = -1.0f;
    }
  }
  *out = estimate;
}

}  // extern "C"
