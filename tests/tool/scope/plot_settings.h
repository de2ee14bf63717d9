#pragma once
// Channel settings and shown frames for the plot window's tests: channels
// switched on as the panel and the channel dialogs would, the panel's SetUnit
// done by hand, and samples put straight into the shown frame.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "tool/scope/oscillo.h"

namespace tev::scope::testing {

// The acquisition panel's SetUnit: chart units per signal unit and the zero line.
inline void setScopeUnits(Oscillo& scope) {
  for (std::size_t c = 0; c < kScopeChannels; ++c) {
    const ScopeChannelSetting& channel = scope.udScopeChannels[c];
    double gain = 0.0;
    double base = 0.0;
    if (channel.boOn != 0 && channel.boDigital != 0) {
      gain = 466666688.0;
      base = 5e8 * (10 - channel.wPosition);
    } else if (channel.boOn != 0) {
      gain = channel.dUnitDiv == 0.0 ? 0.0 : 5e9 / (10.0 * channel.dUnitDiv);
      base = (10 - channel.wPosition) * gain * channel.dUnitDiv;
    }
    scope.dScopeGain[c] = gain;
    scope.dScopeBase[c] = base;
  }
}

// No channel in use, the trigger and cursor defaults.
inline void clearScope(Oscillo& scope) {
  scope.udScopeChannels = {};
  scope.udScopeChannels[kMathChannel].boMath = kFlagOn;
  scope.vDefaultScopeTrigger();
  scope.udScopeShownBuf.clear();
  setScopeUnits(scope);
}

inline ScopeChannelSetting& showAnalog(Oscillo& scope, std::size_t c, double unitDiv, std::int32_t position,
                                       double offset = 0.0) {
  ScopeChannelSetting& ch = scope.udScopeChannels[c];
  ch.boOn = ch.boDisplay = kFlagOn;
  ch.boDigital = 0;
  ch.wSource = c < kScopeSignalChannels ? 340 + static_cast<std::int32_t>(c) : ch.wSource;
  ch.dUnitDiv = unitDiv;
  ch.wPosition = position;
  ch.dOffset = offset;
  setScopeUnits(scope);
  return ch;
}

inline ScopeChannelSetting& showDigital(Oscillo& scope, std::size_t c, std::int32_t position,
                                        std::initializer_list<std::pair<std::size_t, std::int32_t>> bitSlots) {
  ScopeChannelSetting& ch = scope.udScopeChannels[c];
  ch.boOn = ch.boDisplay = ch.boDigital = kFlagOn;
  ch.wPosition = position;
  ch.boBitOn.fill(0);
  ch.wBitNo.fill(0);
  for (const auto& [slot, bit] : bitSlots) {
    ch.boBitOn[slot] = kFlagOn;
    ch.wBitNo[slot] = bit;
  }
  setScopeUnits(scope);
  return ch;
}

inline ScopeChannelSetting& showMath(Oscillo& scope, std::int32_t first, std::int32_t op, std::int32_t second,
                                     double unitDiv = 1000, std::int32_t position = 5) {
  ScopeChannelSetting& math = showAnalog(scope, kMathChannel, unitDiv, position);
  math.boMath = kFlagOn;
  math.wSource = first;
  math.wOperator = op;
  math.wParam2 = second;
  return math;
}

// Slot `slot` of channel c in the shown frame holds `raw`.
inline void putSample(Oscillo& scope, std::size_t c, std::size_t slot, std::int32_t raw) {
  ScopeChannelSamples& s = scope.udScopeShownBuf.channels[c];
  s.raw[slot] = raw;
  s.processed[slot] = raw;
  s.empty[slot] = 0;
}

}  // namespace tev::scope::testing
