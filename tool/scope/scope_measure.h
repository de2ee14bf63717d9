#pragma once
// The MEASURE dialog frmOscilloMea without widgets: which channels it offers,
// the slot range the time cursors give, and the maximum, minimum, average and
// RMS of one channel over that range of the acquisition buffer, as texts.
// Pure functions of the records and the buffer; UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/scope/scope_records.h"

namespace tev::scope {

// One entry of the channel list: "CH1" to "CH4" with 0-3, "MATH" with 4.
struct MeasureEntry {
  std::string label;
  std::int32_t channel = 0;
};

// The shown channels, CH1-CH4 then MATH.
std::vector<MeasureEntry> measureEntries(const ScopeChannels& channels);

// The slots from the first and to the second time cursor (floor of the cursor
// position / 3, kept within slots 0-100), or slots 0-99 without time cursors.
struct MeasureRange {
  std::int32_t from = 0;
  std::int32_t to = 0;
};
MeasureRange measureRange(const ScopeTriggerSetting& trigger);

// The time of a slot: slot x TIME/DIV x 10 / 100 ms, rounded to two decimals
// with halves to even, as "#####0.0" followed by "ms".
std::string measureTimeText(std::int32_t slot, std::int32_t wTimeDiv);

// The statistics of one channel, with the two time texts. The value texts
// are empty when no slot counted (MATH without a single computable slot).
struct MeasureResult {
  std::string txtTimeFrom;
  std::string txtTimeTo;
  std::int32_t count = 0;
  double maximum = 0.0;
  double minimum = 0.0;
  double average = 0.0;
  double rms = 0.0;
  std::string txtMax;
  std::string txtMin;
  std::string txtAve;
  std::string txtRMS;
};

// Every slot of the range counts with the raw value it holds (0 when it holds
// no sample), times the multiplier of a converted channel; OFFSET is never
// applied. MATH (channel 4) is computed slot by slot from its two operands'
// values; a slot counts when both operands hold a sample there and the
// calculation succeeds.
MeasureResult vMeasure(const ScopeDisplayBuffer& buffer, const ScopeChannels& channels,
                       const ScopeTriggerSetting& trigger, std::int32_t channel);

}  // namespace tev::scope
