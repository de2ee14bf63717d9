/*
 * Computes the figures of the MEASURE dialog from the acquisition buffer, keeping no state between
 * calls. vMeasure gets its slot range from the trigger record, writes the two time texts, then
 * walks the range once to gather the extremes, the sum and the sum of squares. Average, RMS and
 * the value texts are derived after the loop, and only if at least one slot counted.
 */
#include "tool/scope/scope_measure.h"

#include <algorithm>
#include <cmath>

#include "tool/scope/math_channel.h"
#include "tool/scope/scope_flags.h"
#include "tool/services/util/number_pattern.h"

namespace tev::scope {
namespace {

constexpr std::string_view kTimePattern = "#####0.0";
constexpr std::string_view kValuePattern = "0.0#####";
// Screen units of the cursor positions per sample slot.
constexpr std::int32_t kUnitsPerSlot = 3;
constexpr std::int32_t kLastSlot = static_cast<std::int32_t>(kScopeSlots) - 1;

// Position 200 falls in slot 66; position 400 would be slot 133 and is held at kLastSlot.
std::int32_t cursorSlot(std::int32_t position) {
  // Floor division, so that a position below 0 does not round up to slot 0.
  std::int32_t slot = position / kUnitsPerSlot;
  if (position % kUnitsPerSlot != 0 && position < 0) --slot;
  return std::clamp(slot, 0, kLastSlot);
}

// Two decimals, halves to the even neighbour (the rounding mode is the
// default, to nearest with ties to even).
double roundTwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }

double channelValue(const ScopeDisplayBuffer& buffer, const ScopeChannels& channels, std::size_t ch,
                    std::size_t slot) {
  double v = static_cast<double>(buffer.channels[ch].raw[slot]);
  const ScopeChannelSetting& c = channels[ch];
  if (isOn(c.boConverted)) v *= c.udConvert.dMultiplier;
  return v;
}

}  // namespace

std::vector<MeasureEntry> measureEntries(const ScopeChannels& channels) {
  std::vector<MeasureEntry> entries;
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    if (isOn(channels[i].boDisplay)) {
      entries.push_back({"CH" + std::to_string(i + 1), static_cast<std::int32_t>(i)});
    }
  }
  if (isOn(channels[kMathChannel].boDisplay)) entries.push_back({"MATH", static_cast<std::int32_t>(kMathChannel)});
  return entries;
}

MeasureRange measureRange(const ScopeTriggerSetting& trigger) {
  // In the other cursor modes wCursor1 and wCursor2 hold positions on the value axis, which must
  // not be read as slots.
  if (isOn(trigger.boCursor) && trigger.wCursorMode == 0) {
    return {cursorSlot(trigger.wCursor1), cursorSlot(trigger.wCursor2)};
  }
  return {0, static_cast<std::int32_t>(kScreenSlots) - 1};
}

std::string measureTimeText(std::int32_t slot, std::int32_t wTimeDiv) {
  // With wTimeDiv 5 a slot lasts 0.5 ms, so slot 33 reads "16.5ms".
  const double dt = wTimeDiv * 10.0 / 100.0;
  return services::formatNumber(roundTwoDecimals(slot * dt), kTimePattern) + "ms";
}

MeasureResult vMeasure(const ScopeDisplayBuffer& buffer, const ScopeChannels& channels,
                       const ScopeTriggerSetting& trigger, std::int32_t channel) {
  MeasureResult r;
  const MeasureRange range = measureRange(trigger);
  r.txtTimeFrom = measureTimeText(range.from, trigger.wTimeDiv);
  r.txtTimeTo = measureTimeText(range.to, trigger.wTimeDiv);
  // The time texts are set before this test, so an unknown channel still returns them, with count
  // 0 and empty value texts.
  if (channel < 0 || channel >= static_cast<std::int32_t>(kScopeChannels)) return r;

  const auto ch = static_cast<std::size_t>(channel);
  const ScopeChannelSetting& math = channels[kMathChannel];
  double sum = 0.0;
  double squares = 0.0;
  // The cursors may stand in either order, and both end slots count, so equal cursors measure one
  // slot.
  for (std::int32_t k = std::min(range.from, range.to); k <= std::max(range.from, range.to); ++k) {
    const auto slot = static_cast<std::size_t>(k);
    double v = 0.0;
    if (ch == kMathChannel) {
      // MATH has no samples of its own: its operands' values of this slot.
      MathOperands operands{};
      bool held = true;
      for (std::int32_t op : {math.wSource, math.wParam2}) {
        if (op < 0 || op >= static_cast<std::int32_t>(kScopeSignalChannels)) {
          held = false;
          break;
        }
        const auto o = static_cast<std::size_t>(op);
        if (isOn(buffer.channels[o].empty[slot])) held = false;
        operands[o] = channelValue(buffer, channels, o, slot);
      }
      // Skipping before the count is raised makes average and RMS divide by the computable slots
      // alone.
      if (!held || wMathCalc(math, operands, v) != 0) continue;
    } else {
      v = channelValue(buffer, channels, ch, slot);
    }
    // The first counted slot seeds both extremes; starting from 0 would report a maximum of 0 for
    // a range of negative values.
    if (r.count == 0) {
      r.maximum = r.minimum = v;
    } else {
      r.maximum = std::max(r.maximum, v);
      r.minimum = std::min(r.minimum, v);
    }
    sum += v;
    squares += v * v;
    ++r.count;
  }
  if (r.count == 0) return r;
  r.average = sum / r.count;
  // The values 3 and 4 give an average of 3.5 and an RMS of sqrt(25 / 2), about 3.54.
  r.rms = std::sqrt(squares / r.count);
  r.txtMax = services::formatNumber(r.maximum, kValuePattern);
  r.txtMin = services::formatNumber(r.minimum, kValuePattern);
  r.txtAve = services::formatNumber(r.average, kValuePattern);
  r.txtRMS = services::formatNumber(r.rms, kValuePattern);
  return r;
}

}  // namespace tev::scope
