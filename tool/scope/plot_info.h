#pragma once
// The plot window's information panel and markers without widgets: the texts
// beside the chart (date, time base, each channel's name, scale and offset,
// the MATH formula, the trigger block), the places of the POSITION markers,
// offset marks, trigger mark and trigger-time line, and the two texts the
// cursor readouts show for a sample. Everything is computed from the shared
// scope state; the window shows what these functions give.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tool/scope/oscillo.h"

namespace tev::scope {

// The pattern of the values the plot window shows (levels, cursor values).
inline constexpr std::string_view kPatternValue = "#########0.0#####";

// The texts and visibility of the information panel.
struct PlotInfoTexts {
  std::string lblDate;                             // "yyyy/mm/dd hh:nn"
  std::string txtTime;                             // "100msec/DIV"
  std::array<std::string, kScopeChannels> txtName;  // legend: label, MATH formula or "---"
  std::array<std::string, kScopeChannels> txtUnit;
  std::array<std::string, kScopeChannels> txtOffset;
  std::array<bool, kScopeChannels> rowVisible{};   // lblCH, txtUnit and txtOffset of the row
  bool triggerVisible = false;                     // lblTrigger(0-3), txtSource, txtLevel, txtPosi
  std::string txtSource;
  std::string txtLevel;
  std::string txtPosi;
};

// The label of a source number (the monitor or extended-monitor label).
using SourceLabel = std::function<std::string(std::int32_t source)>;

// The panel's texts from the live settings; `date` is the refresh time as shown.
PlotInfoTexts plotInfoTexts(const Oscillo& scope, const SourceLabel& label, const std::string& date);

// The current local time as "yyyy/mm/dd hh:nn".
std::string plotDateNow();

// Where the chart lies in the window, in twips. `chartTop` is the reference
// the markers are placed from: 7 pixels above the plot area's top edge, so that
// a marker, whose point is in the middle of its 15 pixels, points at its
// division line.
struct PlotGeometry {
  std::int32_t chartLeft = 375;       // the plot area's left edge
  std::int32_t chartTop = 330;
  std::int32_t divisionWidth = 450;   // twips per division
  std::int32_t divisionHeight = 450;
  std::int32_t twipsPerPixel = 15;
};

// Marker pictures, in twips.
inline constexpr std::int32_t kHozHeight = 225;    // picHoz
inline constexpr std::int32_t kOffHeight = 135;    // picOff
// The marker's lower edge lies this many pixels below its division line.
inline constexpr std::int32_t kMarkerDropPixels = 14;
// Trigger-time line: pixels per division of the trigger POSITION.
inline constexpr double kTriggerPixelsPerDivision = 29.9;

// Top of marker hCh for POSITION `wPosition`, rounded to a 16-bit integer.
std::int16_t wPositionToTop(const PlotGeometry& geometry, std::int16_t hCh, std::int16_t wPosition);
// POSITION (0-10) of a marker dropped at top `wTop`.
std::int16_t wTopToPosition(const PlotGeometry& geometry, std::int16_t hCh, std::int16_t wTop);

// The marks DrawHoz and DrawTrigger place: a top (twips) for each mark shown,
// nothing for a hidden one.
struct PlotMarkers {
  std::array<std::optional<std::int32_t>, kScopeChannels> hozTop;  // picHoz
  std::array<std::optional<std::int32_t>, kScopeChannels> offTop;  // picOff, directly above picHoz
  std::optional<std::int32_t> triggerTop;                          // picTrigger
  std::optional<std::int32_t> trigBarLeft;                         // picTrigBar, one pixel wide
};

// DrawHoz with DrawTrigger.
PlotMarkers plotMarkers(const Oscillo& scope, const PlotGeometry& geometry);
// DrawTrigger alone: the left of the trigger-time line, or nothing when hidden.
std::optional<std::int32_t> trigBarLeft(const Oscillo& scope, const PlotGeometry& geometry);

// The bit pattern of a digital sample of channel hCh (0-3): slot 7 to slot 0
// from left to right, "*" for a slot not in use, "H" or "L" for its bit.
std::string csBitPattern(const Oscillo& scope, std::int32_t hCh, std::int32_t wValue);

// The value of slot wSlot of channel hCh (0-4) in the shown frame: "-" for an
// empty slot (dValue unchanged; slots 100 and above never hold a sample), the
// converted value in "#########0.0#####" for a converted channel, else the raw
// value. dValue gets the value (raw x multiplier, or raw), without the OFFSET.
std::string csSampleText(const Oscillo& scope, std::int32_t hCh, std::int32_t wSlot, double& dValue);

// A decimal number as the panel writes it: no blanks, no exponent for the
// values the settings hold ("1900", "2.5").
std::string plainNumber(double value);

}  // namespace tev::scope
