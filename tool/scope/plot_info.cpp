/*
 * Derives the panel texts, marker places and sample texts from the scope settings and the shown
 * frame, which it only reads. plotInfoTexts fills the channel rows first, then replaces the MATH
 * name and adds the trigger block. wPositionToTop and wTopToPosition convert in opposite
 * directions with the same constants, so a change to one needs the same change to the other;
 * plotMarkers stacks its marks on the first.
 */
#include "tool/scope/plot_info.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "tool/scope/scope_flags.h"
#include "tool/services/util/number_pattern.h"
#include "tool/services/util/round_even.h"

namespace tev::scope {

namespace {

constexpr std::string_view kPatternUnit = "#########0.0##";
constexpr std::string_view kPatternOffset = "0.0#####";
constexpr std::string_view kNone = "---";

std::int16_t toInt16(double value) {
  const double rounded = std::nearbyint(value);
  // Limited before the cast, since converting a double outside the 16-bit range is undefined:
  // 40000 becomes 32767.
  return static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

// Channel numbers are stored from 0: source 0, operator 1 and second operand 2 give "CH1 - CH3".
// An operator outside 0-3 adds nothing between the names.
std::string mathFormula(const ScopeChannelSetting& math) {
  static constexpr std::array<std::string_view, 4> kOperators = {" + ", " - ", " * ", " / "};
  const std::string op =
      math.wOperator >= 0 && math.wOperator < 4 ? std::string(kOperators[static_cast<std::size_t>(math.wOperator)]) : "";
  return "CH" + std::to_string(math.wSource + 1) + op + "CH" + std::to_string(math.wParam2 + 1);
}

// One and the same channel must be both on and shown; MATH counts as well.
bool anyAssignedShown(const Oscillo& scope) {
  return std::any_of(scope.udScopeChannels.begin(), scope.udScopeChannels.end(),
                     [](const ScopeChannelSetting& c) { return isOn(c.boOn) && isOn(c.boDisplay); });
}

bool triggerChannelConverted(const Oscillo& scope) {
  const std::int32_t ch = scope.udScopeTrigger.wTrigCh;
  return ch >= 0 && ch < static_cast<std::int32_t>(kScopeSignalChannels) &&
         isOn(scope.udScopeChannels[static_cast<std::size_t>(ch)].boConverted);
}

}  // namespace

std::string plainNumber(double value) {
  // Infinity and NaN must leave before the integer cast below, which is undefined for them.
  if (!std::isfinite(value)) return services::formatNumber(value, "0");
  if (value == std::trunc(value) && std::abs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[40];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

PlotInfoTexts plotInfoTexts(const Oscillo& scope, const SourceLabel& label, const std::string& date) {
  PlotInfoTexts t;
  t.lblDate = date;
  t.txtTime = plainNumber(scope.udScopeTrigger.wTimeDiv) + "msec/DIV";
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    const ScopeChannelSetting& c = scope.udScopeChannels[i];
    // An empty label function would throw when called, so it is tested first and the name falls
    // back to dashes.
    t.txtName[i] = isOn(c.boDisplay) && label ? label(c.wSource) : std::string(kNone);
    if (isOn(c.boOn)) {
      if (isOn(c.boDigital)) {
        t.txtUnit[i] = "DIGITAL";
        t.txtOffset[i] = kNone;
      } else {
        t.txtUnit[i] = services::formatNumber(c.dUnitDiv, kPatternUnit);
        t.txtOffset[i] = services::formatNumber(c.dOffset, kPatternOffset);
      }
      // A channel that is on but hidden still gets its scale and offset texts; only the row's
      // visibility differs.
      t.rowVisible[i] = isOn(c.boDisplay);
    } else {
      t.txtUnit[i] = kNone;
      t.txtOffset[i] = kNone;
      t.rowVisible[i] = false;
    }
  }
  const ScopeChannelSetting& math = scope.udScopeChannels[kMathChannel];
  // Must follow the loop, which named this row through label(); for MATH, wSource is an operand
  // channel and not a source number.
  t.txtName[kMathChannel] = isOn(math.boDisplay) ? mathFormula(math) : std::string(kNone);

  const ScopeTriggerSetting& trig = scope.udScopeTrigger;
  t.triggerVisible = anyAssignedShown(scope) && trig.wTrigMode != 0;
  if (t.triggerVisible) {
    const std::string channel =
        trig.wTrigCh >= 0 && trig.wTrigCh < 4 ? "CH" + std::to_string(trig.wTrigCh + 1) + " " : "";
    t.txtSource = channel + (trig.wTrigEdge == 1 ? "RISE" : "FALL");
    if (trig.wTrigStyle == 1) {
      t.txtLevel = triggerChannelConverted(scope) ? services::formatNumber(trig.dTrigLevel, kPatternValue)
                                                  : plainNumber(trig.dTrigLevel);
    } else {
      // Any style but 1 triggers on a bit: level 1 with wTrigBit 2 reads "Bit-1(Line:3)".
      t.txtLevel = "Bit-" + plainNumber(trig.dTrigLevel) + "(Line:" + std::to_string(trig.wTrigBit + 1) + ")";
    }
    t.txtPosi = std::to_string(trig.wTrigPosi);
  }
  return t;
}

std::string plotDateNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // Fills a local structure, so no static buffer is shared with other callers.
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M", &local);
  return buffer;
}

std::int16_t wPositionToTop(const PlotGeometry& g, std::int16_t /*hCh*/, std::int16_t wPosition) {
  // With the default geometry POSITION 5 gives 330 + 2250 - 225 + 210 = 2565, the same for every
  // channel.
  return toInt16(static_cast<double>(g.chartTop) + static_cast<double>(wPosition) * g.divisionHeight - kHozHeight +
                 kMarkerDropPixels * g.twipsPerPixel);
}

std::int16_t wTopToPosition(const PlotGeometry& g, std::int16_t /*hCh*/, std::int16_t wTop) {
  if (g.divisionHeight <= 0) return 0;
  const double position =
      (static_cast<double>(wTop) + kHozHeight - kMarkerDropPixels * g.twipsPerPixel - g.chartTop) / g.divisionHeight;
  // Snaps a dropped marker to the nearest division: a top of 2700 gives 5.3, hence 5. Drops beyond
  // the chart end at 0 or 10.
  return static_cast<std::int16_t>(std::clamp(services::roundEvenToInt(position), 0, 10));
}

std::optional<std::int32_t> trigBarLeft(const Oscillo& scope, const PlotGeometry& g) {
  const ScopeTriggerSetting& trig = scope.udScopeTrigger;
  if (trig.wTrigMode == 0 || trig.wTrigCh < 0 || trig.wTrigCh >= static_cast<std::int32_t>(kScopeChannels)) {
    return std::nullopt;
  }
  if (!isOn(scope.udScopeChannels[static_cast<std::size_t>(trig.wTrigCh)].boDisplay)) return std::nullopt;
  // With the default geometry POSITION 10 gives 375 + 4485 = 4860, one pixel inside the right edge
  // at 4875, because a division counts as 29.9 pixels and not 30.
  return services::roundEvenToInt(g.chartLeft + kTriggerPixelsPerDivision * trig.wTrigPosi * g.twipsPerPixel);
}

PlotMarkers plotMarkers(const Oscillo& scope, const PlotGeometry& g) {
  PlotMarkers m;
  bool anyShown = false;
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    const ScopeChannelSetting& c = scope.udScopeChannels[i];
    if (!isOn(c.boDisplay)) continue;
    anyShown = true;
    const std::int32_t top = wPositionToTop(g, static_cast<std::int16_t>(i), static_cast<std::int16_t>(c.wPosition));
    m.hozTop[i] = top;
    // Digital channels and a zero offset get no offset mark.
    if (!isOn(c.boDigital) && c.dOffset != 0.0) m.offTop[i] = top - kOffHeight;
    if (scope.udScopeTrigger.wTrigMode != 0 && static_cast<std::int32_t>(i) == scope.udScopeTrigger.wTrigCh) {
      // The trigger mark hangs below the marker with a gap of one pixel: top 2565 gives 2805.
      m.triggerTop = top + kHozHeight + g.twipsPerPixel;
    }
  }
  if (anyShown) m.trigBarLeft = trigBarLeft(scope, g);
  return m;
}

std::string csBitPattern(const Oscillo& scope, std::int32_t hCh, std::int32_t wValue) {
  if (hCh < 0 || hCh >= static_cast<std::int32_t>(kScopeSignalChannels)) return {};
  const ScopeChannelSetting& c = scope.udScopeChannels[static_cast<std::size_t>(hCh)];
  const auto bits = static_cast<std::uint32_t>(wValue);
  std::string pattern;
  for (std::size_t k = 0; k < kBitSlots; ++k) {
    char letter = '*';
    if (isOn(c.boBitOn[k])) {
      const std::int32_t bit = c.wBitNo[k];
      // The range test comes before the shift, which is undefined from 32 on; a bit number out of
      // range reads "L".
      const bool set = bit >= 0 && bit < 32 && ((bits >> static_cast<unsigned>(bit)) & 1u) != 0;
      letter = set ? 'H' : 'L';
    }
    // Inserting at the front puts slot 0 at the right end. With only slots 0 and 1 in use, on bits
    // 0 and 3, the value 8 gives "******HL".
    pattern.insert(pattern.begin(), letter);
  }
  return pattern;
}

std::string csSampleText(const Oscillo& scope, std::int32_t hCh, std::int32_t wSlot, double& dValue) {
  if (hCh < 0 || hCh >= static_cast<std::int32_t>(kScopeChannels) || wSlot < 0 ||
      wSlot >= static_cast<std::int32_t>(kScreenSlots)) {
    return "-";
  }
  const ScopeChannelSamples& s = scope.udScopeShownBuf.channels[static_cast<std::size_t>(hCh)];
  const auto slot = static_cast<std::size_t>(wSlot);
  if (isOn(s.empty[slot])) return "-";
  const ScopeChannelSetting& c = scope.udScopeChannels[static_cast<std::size_t>(hCh)];
  if (isOn(c.boConverted)) {
    // The caller gets the unrounded product for its differences and MATH, while the text is
    // formatted: raw 50 with multiplier 0.1 shows "5.0", unconverted "50".
    dValue = static_cast<double>(s.raw[slot]) * c.udConvert.dMultiplier;
    return services::formatNumber(dValue, kPatternValue);
  }
  dValue = static_cast<double>(s.raw[slot]);
  return std::to_string(s.raw[slot]);
}

}  // namespace tev::scope
