// The sample side of the plot pipeline: record numbers and thinning, storing
// samples and gaps in the acquisition buffer, shifting it, and the software
// trigger.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "tool/scope/plot_pipeline.h"
#include "tool/scope/scope_flags.h"
#include "tool/services/model/field_number.h"

namespace tev::scope {

namespace {

constexpr std::int32_t kLastSlot = static_cast<std::int32_t>(kScreenSlots) - 1;  // 99
// Slots the trigger and the shift look back for a filled one.
constexpr std::int32_t kLookBack = 10;
// The sample counter runs 1 .. kSampleCountWrap, then starts at 1 again.
constexpr std::int32_t kSampleCountWrap = std::numeric_limits<std::int32_t>::max() - 1;

// The bit a slot of a digital channel names, as a mask; 0 for a bit number
// outside 0-31 (it names no bit of the monitor word).
std::uint32_t bitMask(std::int32_t bit) {
  return bit >= 0 && bit <= 31 ? std::uint32_t{1} << static_cast<unsigned>(bit) : 0u;
}

// The multiplier of a converted channel when it can divide (not 0, finite).
std::optional<double> divisor(const ScopeChannelSetting& channel) {
  const double m = channel.udConvert.dMultiplier;
  if (m == 0.0 || !std::isfinite(m)) return std::nullopt;
  return m;
}

}  // namespace

void PlotPipeline::handleSample(std::int32_t wNo, const std::array<std::int32_t, kScopeSignalChannels>& data) {
  std::int64_t last = scope_.wScopeLastNo;
  if (wNo < last) {
    last = wNo;
    scope_.wScopeLastNo = wNo;
  }
  // One step for a record numbered above 0; for one numbered 0 or below as
  // many as the numbers climbed since the last record (none when they did not).
  const std::int64_t count = wNo > 0 ? 0 : static_cast<std::int64_t>(wNo) - last - 1;
  for (std::int64_t i = 0; i <= count; ++i) {
    // Keep one record in wScopeThinning (the counter runs 1 .. n).
    scope_.wScopeThinCount = scope_.wScopeThinCount >= scope_.wScopeThinning ? 1 : scope_.wScopeThinCount + 1;
    if (scope_.wScopeThinCount != 1) continue;
    if (last + i + 1 == wNo) vTakeSample(data);
    else vTakeGap();
  }
  scope_.wScopeLastNo = wNo;
}

std::size_t PlotPipeline::writeSlot() {
  // Only a broken state could put the position outside 0 .. 100; a slot
  // outside the buffer is never written.
  scope_.wScopeAcqPos = std::clamp(scope_.wScopeAcqPos, 0, static_cast<std::int32_t>(kScreenSlots));
  if (scope_.wScopeAcqPos > kLastSlot) vShiftSamples();
  return static_cast<std::size_t>(scope_.wScopeAcqPos);
}

void PlotPipeline::stepSampleCount() {
  scope_.wScopeSampleCount = scope_.wScopeSampleCount >= kSampleCountWrap ? 1 : scope_.wScopeSampleCount + 1;
}

void PlotPipeline::vTakeSample(const std::array<std::int32_t, kScopeSignalChannels>& data,
                               const std::array<bool, kScopeSignalChannels>& held) {
  const std::size_t p = writeSlot();
  for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
    const ScopeChannelSetting& channel = scope_.udScopeChannels[c];
    ScopeChannelSamples& samples = scope_.udScopeAcqBuf.channels[c];
    if (!held[c]) {
      samples.raw[p] = 0;
      samples.processed[p] = 0;
      samples.empty[p] = kFlagOn;
      continue;
    }
    std::int32_t t = data[c];
    samples.empty[p] = 0;
    samples.raw[p] = t;
    // The OFFSET, in converted units for a converted channel. A step that
    // cannot be done (zero multiplier, a result beyond 32 bits) is skipped.
    std::optional<double> offset = channel.dOffset;
    if (isOn(channel.boConverted)) {
      const auto m = divisor(channel);
      offset = m ? std::optional<double>(channel.dOffset / *m) : std::nullopt;
    }
    if (offset) {
      if (const auto shifted = model::roundToInt32(static_cast<double>(t) + *offset)) t = *shifted;
    }
    if (isOn(channel.boDigital)) {
      std::uint32_t mask = 0;
      for (std::size_t k = 0; k < kBitSlots; ++k) {
        if (isOn(channel.boBitOn[k])) mask |= bitMask(channel.wBitNo[k]);
      }
      t = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) & mask);
    }
    samples.processed[p] = t;
  }
  pointsBehind_ = true;
  stepSampleCount();
  vCheckSoftTrigger();
  ++scope_.wScopeAcqPos;
  // The redraw counter runs 1 .. n: it starts again when it would exceed n.
  scope_.wScopeRedrawCount = scope_.wScopeRedrawCount >= scope_.wScopeRedrawEvery ? 1 : scope_.wScopeRedrawCount + 1;

  bool build = false;
  if (isOn(scope_.boScopeSoftTrigger) && isOn(scope_.boScopeFirstSweep)) {
    build = scope_.wScopeRedrawCount == 1;
  } else if (isOn(scope_.boScopeSoftTrigger)) {
    build = isOn(scope_.boScopeTriggered) && isOn(scope_.boScopeFrameDone);
  } else {
    build = scope_.wScopeRedrawCount == 1 || scope_.wScopeSampleCount == 100;
  }
  if (build) vBuildPoints();
}

void PlotPipeline::vTakeGap() {
  const std::size_t p = writeSlot();
  for (ScopeChannelSamples& samples : scope_.udScopeAcqBuf.channels) {
    samples.raw[p] = 0;
    samples.processed[p] = 0;
    samples.empty[p] = kFlagOn;
  }
  pointsBehind_ = true;
  stepSampleCount();
  vCheckSoftTrigger();
  ++scope_.wScopeAcqPos;
  // For a gap the counter starts again when it reaches n (or has passed it).
  const std::int64_t next = static_cast<std::int64_t>(scope_.wScopeRedrawCount) + 1;
  scope_.wScopeRedrawCount = next >= scope_.wScopeRedrawEvery ? 1 : static_cast<std::int32_t>(next);
  if (isOn(scope_.boScopeFrameDone) || scope_.wScopeRedrawCount == 1) vBuildPoints();
}

void PlotPipeline::vShiftSamples() {
  for (std::size_t c = 0; c < kScopeChannels; ++c) {
    if (!isOn(scope_.udScopeChannels[c].boOn)) continue;
    ScopeChannelSamples& samples = scope_.udScopeAcqBuf.channels[c];
    // The trigger's previous value: the raw value leaving slot 0, or the first
    // filled one just after it.
    for (std::size_t s = 0; s <= static_cast<std::size_t>(kLookBack); ++s) {
      if (!isOn(samples.empty[s])) {
        scope_.wScopePrevRaw[c] = samples.raw[s];
        break;
      }
    }
    std::copy(samples.raw.begin() + 1, samples.raw.begin() + kScreenSlots, samples.raw.begin());
    std::copy(samples.processed.begin() + 1, samples.processed.begin() + kScreenSlots, samples.processed.begin());
    std::copy(samples.empty.begin() + 1, samples.empty.begin() + kScreenSlots, samples.empty.begin());
    samples.raw[kLastSlot] = 0;
    samples.processed[kLastSlot] = 0;
    samples.empty[kLastSlot] = kFlagOn;
  }
  scope_.wScopeAcqPos = std::max(scope_.wScopeAcqPos - 1, 0);
}

void PlotPipeline::vCheckSoftTrigger() {
  if (scope_.wScopeSampleCount <= kLastSlot || !isOn(scope_.boScopeSoftTrigger)) return;
  if (isOn(scope_.boScopeTriggered)) {
    // One sample after the detection the frame is complete and frozen.
    scope_.boScopeFirstSweep = 0;
    scope_.boScopeFrameDone = kFlagOn;
    scope_.boScopeSweep = kFlagOn;
    return;
  }
  const ScopeTriggerSetting& trigger = scope_.udScopeTrigger;
  const std::int32_t c = trigger.wTrigCh;
  const std::int32_t s = scope_.wScopeTriggerSlot;
  if (c < 0 || c >= static_cast<std::int32_t>(kScopeSignalChannels) || s < 0 || s > kLastSlot) return;
  const ScopeChannelSetting& channel = scope_.udScopeChannels[static_cast<std::size_t>(c)];
  const ScopeChannelSamples& samples = scope_.udScopeAcqBuf.channels[static_cast<std::size_t>(c)];

  // The level in raw units; a division that cannot be done is skipped.
  double level = trigger.dTrigLevel;
  if (isOn(channel.boConverted)) {
    if (const auto m = divisor(channel)) level /= *m;
  }
  level = std::nearbyint(level);  // halves to even
  if (isOn(samples.empty[static_cast<std::size_t>(s)])) return;

  // The trigger compares raw values, before the OFFSET.
  const std::int32_t f = samples.raw[static_cast<std::size_t>(s)];
  std::int32_t e = 0;
  if (s <= 1) {
    e = scope_.wScopePrevRaw[static_cast<std::size_t>(c)];
  } else {
    for (std::int32_t back = s - 1; back >= std::max(s - kLookBack, 0); --back) {
      if (!isOn(samples.empty[static_cast<std::size_t>(back)])) {
        e = samples.raw[static_cast<std::size_t>(back)];
        break;
      }
    }
  }

  const bool rising = trigger.wTrigEdge == 1;
  bool triggered = false;
  if (trigger.wTrigStyle == 1) {
    const double now = f;
    const double before = e;
    triggered = rising ? (now >= level && before < level) : (now <= level && before > level);
  } else {
    // The level is the bit number; 31 is the sign bit.
    const std::uint32_t mask =
        level >= 0.0 && level <= 31.0 ? bitMask(static_cast<std::int32_t>(level)) : 0u;
    const bool nowSet = (static_cast<std::uint32_t>(f) & mask) != 0;
    const bool beforeSet = (static_cast<std::uint32_t>(e) & mask) != 0;
    triggered = rising ? (nowSet && !beforeSet) : (beforeSet && !nowSet);
  }
  if (triggered) scope_.boScopeTriggered = kFlagOn;
}

}  // namespace tev::scope
