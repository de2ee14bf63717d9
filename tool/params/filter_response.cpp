/*
 * Computes gain in dB and phase in degrees for each filter over one shared list of frequencies.
 * Each filter method turns its corner or centre from Hz into rad/s and hands a formula to sweep(),
 * which fills that filter's column of the table. The total is a plain sum over the first four
 * columns, so those must be computed or cleared before it; computeAll() keeps that order.
 */
#include "tool/params/filter_response.h"

#include <cmath>
#include <utility>

#include "tool/services/util/value_utils.h"

namespace tev::params {
namespace {

using services::dLog10;

struct GainPhase {
  double gain = 0.0;
  double phase = 0.0;
};

bool validColumn(int column) { return column >= 0 && column < kResponseColumns; }

}  // namespace

// Built once, on the first call. The 1.1 steps reach about 9412 Hz in slot 96; the next would be
// about 10354, so slot 97 becomes 10000 and slots 98 and 99 stay 0. The exact comparison with
// kSweepEnd works because that very constant was assigned.
const std::array<double, kResponseSlots>& sweepFrequencies() {
  static const std::array<double, kResponseSlots> frequencies = [] {
    std::array<double, kResponseSlots> slots{};
    double f = kSweepStart;
    for (double& slot : slots) {
      slot = f;
      if (f == kSweepEnd) break;
      f *= kSweepFactor;
      if (f >= kSweepEnd) f = kSweepEnd;
    }
    return slots;
  }();
  return frequencies;
}

// Each slot is reset first, so nothing of an earlier run remains. Slots past the end of the sweep
// stay all zero and the formula is not called for them.
template <class Response>
void FilterResponse::sweep(int column, Response response) {
  FilterResponseColumn& points = udFilterResponse[static_cast<std::size_t>(column)];
  const auto& frequencies = sweepFrequencies();
  for (std::size_t slot = 0; slot < points.size(); ++slot) {
    FilterResponsePoint& point = points[slot];
    point = {};
    const double f = frequencies[slot];
    if (f == 0.0) continue;
    point.dFreq = f;
    point.dOmega = kTwoPi * f;
    const GainPhase value = response(point.dOmega);
    point.dGain = value.gain;
    point.dPhase = value.phase;
  }
}

// A cleared column adds 0 dB and 0 degrees to the total. A column number out of range is ignored.
void FilterResponse::vClearFilterResponse(int column) {
  if (!validColumn(column)) return;
  udFilterResponse[static_cast<std::size_t>(column)].fill(FilterResponsePoint{});
}

void FilterResponse::vCalcNotchResponse(int notch, const FilterInputs& inputs) {
  if (notch != 1 && notch != 2) return;
  const std::int32_t wFm = notch == 1 ? inputs.wFm1 : inputs.wFm2;
  const std::int32_t wQ = notch == 1 ? inputs.wQ1 : inputs.wQ2;
  const double wn = kTwoPi * wFm;
  const double q = wQ / 100.0;
  // The response is l * (a + jb), where l is a divided by a * a + b * b. With Q at 1.00 and w at
  // twice the centre, the gain is 3 / sqrt(13), about -1.6 dB, and the phase about +34 degrees.
  // Below the centre the phase is negative; it changes sign across it.
  sweep(notch == 1 ? kNotch1Column : kNotch2Column, [wn, q](double w) {
    const double a = wn * wn - w * w;
    const double b = (-1.0 / q) * wn * w;
    const double l = a / (w * w * (wn * wn * (1.0 / (q * q))) + a * a);
    return GainPhase{20.0 * dLog10(std::sqrt(a * a * l * l + b * b * l * l)),
                     std::atan((l * b) / (l * a)) * kDegreesPerRadian};
  });
}

// The low corner lowers the gain and the high corner raises it again, so well above both it levels
// off at 20 log(wFl / wFh): about -12 dB for 20 and 80, under 0.01 dB of loss for 999 and 1000.
void FilterResponse::vCalcLowHighResponse(const FilterInputs& inputs) {
  const double wl = kTwoPi * inputs.wFl;
  const double wh = kTwoPi * inputs.wFh;
  sweep(kLowHighColumn, [wl, wh](double w) {
    return GainPhase{
        20.0 * dLog10(std::sqrt(w * w / (wh * wh) + 1.0)) + 20.0 * dLog10(1.0 / std::sqrt(w * w / (wl * wl) + 1.0)),
        std::atan(-w / wl) * kDegreesPerRadian + kDegreesPerRadian * std::atan(w / wh)};
  });
}

void FilterResponse::vCalcLowPassResponse(int filter, const FilterInputs& inputs) {
  // Pairs each corner field with its column, so filter 2 reads wFo2 and fills column 4.
  static constexpr std::pair<std::int32_t FilterInputs::*, int> kFilters[] = {
      {&FilterInputs::wFo1, kFbFilterColumn},
      {&FilterInputs::wFo2, kCorner26Column},
      {&FilterInputs::wFo3, kCorner28Column},
  };
  if (filter < 1 || filter > 3) return;
  const auto& [corner, column] = kFilters[filter - 1];
  const double wc = kTwoPi * (inputs.*corner);
  // At the corner itself this gives about -3 dB and -45 degrees.
  sweep(column, [wc](double w) {
    return GainPhase{20.0 * dLog10(1.0 / std::sqrt(w * w / (wc * wc) + 1.0)),
                     std::atan(-w / wc) * kDegreesPerRadian};
  });
}

void FilterResponse::vCalcTotalResponse(const FilterInputs& inputs) {
  // Indexed by column number, so the order must follow the column constants 0 to 3.
  const bool on[] = {inputs.boMode1, inputs.boMode2, inputs.boMode3, inputs.boMode4};
  int source = -1;
  for (int column = kNotch1Column; column <= kFbFilterColumn; ++column) {
    if (on[column]) {
      source = column;
      break;
    }
  }
  FilterResponseColumn& total = udFilterResponse[kTotalColumn];
  for (std::size_t slot = 0; slot < total.size(); ++slot) {
    FilterResponsePoint& point = total[slot];
    if (source >= 0) {
      point.dFreq = udFilterResponse[static_cast<std::size_t>(source)][slot].dFreq;
      point.dOmega = udFilterResponse[static_cast<std::size_t>(source)][slot].dOmega;
    }
    point.dGain = 0.0;
    point.dPhase = 0.0;
    // Adds all four columns whether on or off, which is right only if the columns of filters that
    // are off were cleared. A slot that is not finite in one column is not finite in the total
    // either.
    for (int column = kNotch1Column; column <= kFbFilterColumn; ++column) {
      point.dGain += udFilterResponse[static_cast<std::size_t>(column)][slot].dGain;
      point.dPhase += udFilterResponse[static_cast<std::size_t>(column)][slot].dPhase;
    }
  }
}

void FilterResponse::computeAll(const FilterInputs& inputs) {
  if (inputs.boMode1) {
    vCalcNotchResponse(1, inputs);
  } else {
    vClearFilterResponse(kNotch1Column);
  }
  if (inputs.boMode2) {
    vCalcNotchResponse(2, inputs);
  } else {
    vClearFilterResponse(kNotch2Column);
  }
  if (inputs.boMode3) {
    vCalcLowHighResponse(inputs);
  } else {
    vClearFilterResponse(kLowHighColumn);
  }
  // Filters 1 to 3 here are modes 4 to 6 and use columns 3 to 5.
  const bool lowPassOn[] = {inputs.boMode4, inputs.boMode5, inputs.boMode6};
  for (int filter = 1; filter <= 3; ++filter) {
    if (lowPassOn[filter - 1]) {
      vCalcLowPassResponse(filter, inputs);
    } else {
      vClearFilterResponse(kFbFilterColumn + filter - 1);
    }
  }
  vCalcTotalResponse(inputs);
}

}  // namespace tev::params
