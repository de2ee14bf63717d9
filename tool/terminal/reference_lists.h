#pragma once
// The content of the terminal's reference lists, without Qt: the rows of the
// parameter, monitor and command lists (each row keeps its number or index),
// what the information pane shows for a chosen entry, and the layout of the
// parameter and monitor lists when the window is resized.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/services/config/window_rect.h"
#include "tool/services/model/alarm_list.h"
#include "tool/services/model/monitor_list.h"
#include "tool/services/model/param_list.h"
#include "tool/services/model/value_tables.h"

namespace tev::terminal {

struct ReferenceRow {
  std::string text;
  std::int32_t number = 0;  // parameter or monitor number, command index
  std::string tip;          // the row's tool tip: the whole name where the row cuts it, else ""
};

// Standard monitors are below this number, extended monitors from it on.
inline constexpr std::int32_t kFirstExtMonitor = 1000;

// The listed parameters: hidden ones only while bit 0x10 of `statusReg1` is set.
std::vector<ReferenceRow> parameterReferenceRows(const model::ParamList& params, std::int32_t statusReg1);
// The listed standard monitors (same rule), then every extended monitor.
std::vector<ReferenceRow> monitorReferenceRows(const model::MonitorList& monitors, std::int32_t statusReg1);
// Every command, its index as number.
std::vector<ReferenceRow> commandReferenceRows(const model::CommandList& commands);

// An item of the parameter list view: its text is the number with one leading
// blank (" 5"), its key "NO" and that text ("NO 5"), then the whole name and alias.
struct ReferenceItem {
  std::string text;
  std::string key;
  std::string name;
  std::string alias;
};
// The listed parameters as list-view items, in list order (same hidden rule).
std::vector<ReferenceItem> parameterReferenceItems(const model::ParamList& params, std::int32_t statusReg1);
// The number an item's text names; nothing when it is no 16-bit integer.
std::optional<std::int32_t> referenceItemNumber(std::string_view text);
// The list view's column widths (twips) for a view `viewWidth` twips wide:
// "No" 500, "Prompt" 2000, "Subject" the rest after 2800.
std::array<std::int32_t, 3> referenceColumnWidths(std::int32_t viewWidth);

// What the information pane shows for an entry.
struct ReferenceInfo {
  std::string min;
  std::string max;
  std::string unit;
  std::string memo;
};
// The first parameter of that number: its limits in its display format ("---"
// without a range; equal limits are the whole 32-bit range), unit and memo;
// nothing when the list has no such number.
std::optional<ReferenceInfo> parameterInfo(const model::ParamList& params, const model::ValueTables& values,
                                           std::int32_t number);
// A standard monitor's unit and memo, or an extended monitor's (its second
// unit when `driveKindValue` is not 0).
std::optional<ReferenceInfo> monitorInfo(const model::MonitorList& monitors, std::int32_t number,
                                         std::int32_t driveKindValue);
// The memo of the first command with that index.
std::optional<std::string> commandMemo(const model::CommandList& commands, std::int32_t index);

// ---- layout on resize (twips) ----

using TwipsRect = services::TwipsGeometry;

// The places of the resized controls at the load size.
struct ReferenceLayout {
  TwipsRect window;  // client width and height (left/top unused)
  TwipsRect list, pane, memo, result, close;
  TwipsRect unitLabel, unitBox;        // the two-row places (LabelDumy0, TextBoxDumy0)
  TwipsRect unitLabelRow, unitBoxRow;  // the one-row places (LabelDumy1, TextBoxDumy1)
  bool hasRowLayout = true;            // the monitor list has one pane layout only
  friend bool operator==(const ReferenceLayout&, const ReferenceLayout&) = default;
};

// The pane shows one row above this width (twips, strictly wider).
inline constexpr std::int32_t kOneRowWidth = 7700;
// The height the one-row pane gives to the memo.
inline constexpr std::int32_t kRowSaving = 360;

// The controls' places for a client area of `width` × `height` twips, never
// smaller than the load size: the list takes 0.4 of the height gained, the
// memo 0.6; the result box and the Close button keep their distance from the
// bottom; everything keeps its right margin.
ReferenceLayout layoutFor(const ReferenceLayout& atLoad, std::int32_t width, std::int32_t height);
// Whether the pane of that layout shows one row.
bool oneRowPane(const ReferenceLayout& atLoad, std::int32_t width);

}  // namespace tev::terminal
