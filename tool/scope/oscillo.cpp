/*
 * Sets the shared scope state to defaults, derives trigger and cursor settings from the channels
 * in use, and restarts the buffers, counters and points. The resets are separate because each
 * covers a different part of the state; none of them clears everything. Those that set a start
 * position read the sweep flag, so the flag must have its new value before they are called.
 */
#include "tool/scope/oscillo.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tev::scope {

namespace {

// Holds just the values that differ between channels; vDefaultScopeChannels sets the others alike
// for all five.
struct ChannelDefault {
  std::int32_t source;
  double unitDiv;
  std::int32_t position;
  std::uint8_t math;
};

// CH1 to CH4 show the torque and pulse-rate monitors; MATH's source is the
// index of its first operand.
constexpr std::array<ChannelDefault, kScopeChannels> kChannelDefaults = {{
    {340, 1000.0, 2, kFlagOff},
    {342, 1000.0, 4, kFlagOff},
    {370, 10000.0, 6, kFlagOff},
    {371, 10000.0, 8, kFlagOff},
    {0, 10000.0, 5, kFlagOn},
}};

// The first of CH1-CH4 that is in use.
std::optional<std::size_t> firstChannelOn(const ScopeChannels& channels) {
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i)
    if (channels[i].boOn != 0) return i;
  return std::nullopt;
}

// The caller multiplies in 64 bits and narrows here: a TIME/DIV of 300000000 times 10 becomes
// 2147483647 and does not wrap.
std::int32_t clampedInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Oscillo::Oscillo() {
  // The array starts as zeros, which would count as real points, so every slot gets the no-sample
  // mark.
  for (ScopePointSeries& series : dScopePoints) series.fill(kNoPoint);
}

void Oscillo::vDefaultScopeChannels() {
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    ScopeChannelSetting& c = udScopeChannels[i];
    c.boAssigned = 0;
    c.boOn = 0;
    c.boDigital = 0;
    c.boBitOn.fill(0);
    c.wBitNo.fill(0);
    c.dOffset = 0.0;
    c.wParam2 = 0;
    c.wOperator = 0;
    c.boDisplay = 0;
    const ChannelDefault& d = kChannelDefaults[i];
    c.wSource = d.source;
    c.dUnitDiv = d.unitDiv;
    c.wPosition = d.position;
    c.boMath = d.math;
  }
}

// Works on any record, so a loader can prepare a local one without touching the live settings.
void applyTriggerDefaults(ScopeTriggerSetting& t) {
  t.wTimeDiv = 100;
  t.wTrigMode = 2;  // SINGLE
  t.wTrigEdge = 1;  // rising
  t.wTrigCh = 2;    // CH3
  t.dTrigLevel = 1900.0;
  t.wTrigPosi = 4;
  t.boCapture = 0;
  t.wCapTrigMode = 1;  // single
  t.wCapTrigPos = 40;
  t.wTrigStyle = 1;  // analog
  t.wCapCount = kCaptureCount;
  t.wCapInterval = 1000;
  t.boCursor = 0;
  t.wCursorMode = 0;
  t.wCursorCh = 0;
  t.wCursor1 = kCursorMiddle;
  t.wCursor2 = kCursorMiddle;
  t.wCursorType = 0;
  t.wRefresh = 1;
  t.wTrigBit = 0;
}

void Oscillo::vDefaultScopeTrigger() { applyTriggerDefaults(udScopeTrigger); }

void Oscillo::vResetScopeCursor() {
  ScopeTriggerSetting& t = udScopeTrigger;
  // With no channel in use the cursor channel keeps its value; the cursors are reset all the same.
  if (const auto first = firstChannelOn(udScopeChannels)) t.wCursorCh = static_cast<std::int32_t>(*first);
  t.boCursor = 0;
  t.wCursorMode = 0;
  t.wCursorType = 0;
  t.wCursor1 = kCursorMiddle;
  t.wCursor2 = kCursorMiddle;
}

// With no channel in use the trigger channel, style, bit and level stay as they are, while the
// positions, edge and capture fields are still set.
void Oscillo::vDeriveScopeTrigger() {
  ScopeTriggerSetting& t = udScopeTrigger;
  if (const auto first = firstChannelOn(udScopeChannels)) {
    const ScopeChannelSetting& c = udScopeChannels[*first];
    t.wTrigCh = static_cast<std::int32_t>(*first);
    if (c.boDigital != 0) {
      t.wTrigStyle = 0;
      const auto slot = std::find_if(c.boBitOn.begin(), c.boBitOn.end(), [](std::uint8_t on) { return on != 0; });
      // For a digital channel the level field carries the bit number: if slot 2 is the first one
      // on and holds bit 7, wTrigBit is 2 and dTrigLevel 7. With no slot on, both keep their old
      // values.
      if (slot != c.boBitOn.end()) {
        const auto k = static_cast<std::size_t>(slot - c.boBitOn.begin());
        t.wTrigBit = static_cast<std::int32_t>(k);
        t.dTrigLevel = c.wBitNo[k];
      }
    } else {
      t.wTrigStyle = 1;
      t.dTrigLevel = 0.0;
    }
  }
  t.wTrigPosi = 0;
  t.wCapTrigPos = 0;
  t.wTrigEdge = 1;
  t.wCapCount = kCaptureCount;
  // A TIME/DIV read from a damaged file must not overflow the interval.
  t.wCapInterval = clampedInt32(static_cast<std::int64_t>(t.wTimeDiv) * 10);
}

void Oscillo::vResetScopeAcquisition() {
  udScopeAcqBuf.clear();
  wScopeSampleCount = 0;
  wScopeThinCount = 0;
  wScopeLastNo = 0;
  boScopeTriggered = 0;
  boScopeFrameDone = 0;
  // A sweep starts at slot 0; a roll starts at the last slot, 99.
  wScopeAcqPos = boScopeSweep != 0 ? 0 : 99;
}

void Oscillo::vResetScopeScreen() {
  udScopeViewBuf.clear();
  udScopeSaveBuf.clear();
  // The eight series of each of CH1 to CH4 and the one of MATH.
  for (std::size_t series = 1; series <= kMathSeries; ++series) {
    ScopePointSeries& points = seriesPoints(series);
    // Clears points 0 to 299 only; slots 300 and 301 of each series keep their contents.
    std::fill(points.begin(), points.begin() + kScreenPoints, kNoPoint);
  }
  wScopeRedrawCount = 1;
  wScopeScreenPos = boScopeSweep != 0 ? 0 : 299;
}

// Leaves the buffers and the thinning counter wScopeThinCount alone; vResetScopeAcquisition
// restarts that one.
void Oscillo::vResetScopeCounters() {
  boScopeSoftTrigger = 0;
  wScopeThinning = 0;
  wScopeRedrawEvery = 0;
  wScopeRedrawCount = 1;
  const bool sweep = boScopeSweep != 0;
  wScopeAcqPos = sweep ? 0 : 99;
  wScopeScreenPos = sweep ? 0 : 299;
}

}  // namespace tev::scope
