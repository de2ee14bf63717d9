/*
 * Turns the parameter, monitor and command lists into display rows, looks up the details of one
 * chosen entry, and computes control positions for a resized window. The row builders put a number
 * or index beside each text, and the lookup functions search by that same value, so a row's
 * position on screen carries no meaning once hidden entries are skipped. The row texts and limit
 * texts come from reference_text.h. No function here keeps state between calls; results depend on
 * the lists and sizes passed in.
 */
#include "tool/terminal/reference_lists.h"

#include <algorithm>
#include <charconv>

#include "tool/services/model/list_rows.h"
#include "tool/terminal/reference_text.h"

namespace tev::terminal {

std::vector<ReferenceRow> parameterReferenceRows(const model::ParamList& params, std::int32_t statusReg1) {
  std::vector<ReferenceRow> rows;
  // Both bounds matter: entries past the stored count are not listed, and a count larger than the
  // vector cannot read beyond its end.
  for (std::int32_t i = 0; i < params.wParamCount && i < static_cast<std::int32_t>(params.udParams.size()); ++i) {
    const model::ParamDef& p = params.udParams[static_cast<std::size_t>(i)];
    if (!model::isListed(p, statusReg1)) continue;
    rows.push_back({standardRow(p.wNo, p.csName, p.csAlias), p.wNo, cutNameTip(p.csName)});
  }
  return rows;
}

std::vector<ReferenceRow> monitorReferenceRows(const model::MonitorList& monitors, std::int32_t statusReg1) {
  std::vector<ReferenceRow> rows;
  for (std::int32_t i = 0; i < monitors.wMonitorCount && i < static_cast<std::int32_t>(monitors.udMonitors.size());
       ++i) {
    const model::ParamDef& m = monitors.udMonitors[static_cast<std::size_t>(i)];
    if (!model::isListed(m, statusReg1)) continue;
    rows.push_back({standardRow(m.wNo, m.csName, m.csAlias), m.wNo, cutNameTip(m.csName)});
  }
  // Extended monitors follow the standard ones without the isListed test. Their tip stays empty
  // because extendedRow puts the name last and never cuts it.
  for (std::int32_t i = 0; i < monitors.wExtMonitorCount && i < model::kExtMonitorSlots; ++i) {
    const model::ExtMonitorDef& e = monitors.udExtMonitors[static_cast<std::size_t>(i)];
    rows.push_back({extendedRow(e.wNo, e.csName), e.wNo, {}});
  }
  return rows;
}

std::vector<ReferenceRow> commandReferenceRows(const model::CommandList& commands) {
  std::vector<ReferenceRow> rows;
  for (std::int32_t i = 0; i < commands.wCommandCount && i < static_cast<std::int32_t>(commands.udCommands.size());
       ++i) {
    const model::ComDef& c = commands.udCommands[static_cast<std::size_t>(i)];
    // The row carries the command's own wIndex, not the loop position, because commandMemo
    // searches by wIndex.
    rows.push_back({commandRow(c.csCode, c.csName), c.wIndex, {}});
  }
  return rows;
}

std::vector<ReferenceItem> parameterReferenceItems(const model::ParamList& params, std::int32_t statusReg1) {
  std::vector<ReferenceItem> items;
  for (std::int32_t i = 0; i < params.wParamCount && i < static_cast<std::int32_t>(params.udParams.size()); ++i) {
    const model::ParamDef& p = params.udParams[static_cast<std::size_t>(i)];
    if (!model::isListed(p, statusReg1)) continue;
    // The blank stands where a negative number has its minus sign: 5 gives " 5" and key "NO 5",
    // while -5 gives "-5" and "NO-5".
    std::string text = (p.wNo < 0 ? "" : " ") + std::to_string(p.wNo);
    items.push_back({text, "NO" + text, p.csName, p.csAlias});
  }
  return items;
}

// Reverses the item text made by parameterReferenceItems, so the leading blank has to go first:
// from_chars does not skip spaces.
std::optional<std::int32_t> referenceItemNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The end check rejects trailing characters: "12a" parses as 12 but stops before the "a", so it
  // yields nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (number < -32768 || number > 32767) return std::nullopt;
  return number;
}

std::array<std::int32_t, 3> referenceColumnWidths(std::int32_t viewWidth) {
  // The first two columns take 2500 twips, so 300 stay free beside the third. A view of 5000 gives
  // the third column 2200; below 2800 it is 0 rather than negative.
  return {500, 2000, std::max(0, viewWidth - 2800)};
}

std::optional<ReferenceInfo> parameterInfo(const model::ParamList& params, const model::ValueTables& values,
                                           std::int32_t number) {
  const model::ParamDef* p = params.findParam(number);
  if (!p) return std::nullopt;
  // Both limits start as "---" and keep that text when boGetParamRange reports no range.
  ReferenceInfo info{std::string(kNoRange), std::string(kNoRange), p->csUnit, p->csMemo};
  // The limits as the parameter editor checks them: equal limits stand for
  // the whole 32-bit range.
  std::int32_t low = 0;
  std::int32_t high = 0;
  if (params.boGetParamRange(number, low, high)) {
    const model::ParamValue* v = values.value(number);
    // Without a value entry the display format is unknown; -1 makes rangeText return "---" even
    // though the limits were found.
    const std::int32_t format = v ? v->wDataExp : -1;
    info.min = rangeText(low, format);
    info.max = rangeText(high, format);
  }
  return info;
}

std::optional<ReferenceInfo> monitorInfo(const model::MonitorList& monitors, std::int32_t number,
                                         std::int32_t driveKindValue) {
  // The number alone decides which table is searched: 999 is looked up among the standard
  // monitors, 1000 among the extended ones. There is no hidden test here, so an unlisted standard
  // monitor is still found by its number.
  if (number < kFirstExtMonitor) {
    for (std::int32_t i = 0; i < monitors.wMonitorCount && i < static_cast<std::int32_t>(monitors.udMonitors.size());
         ++i) {
      const model::ParamDef& m = monitors.udMonitors[static_cast<std::size_t>(i)];
      if (m.wNo == number) return ReferenceInfo{{}, {}, m.csUnit, m.csMemo};
    }
    return std::nullopt;
  }
  const std::int32_t i = monitors.wFindExtMonitor(number);
  if (i < 0) return std::nullopt;
  const model::ExtMonitorDef& e = monitors.udExtMonitors[static_cast<std::size_t>(i)];
  return ReferenceInfo{{}, {}, driveKindValue != 0 ? e.csUnit2 : e.csUnit, e.csMemo};
}

std::optional<std::string> commandMemo(const model::CommandList& commands, std::int32_t index) {
  for (std::int32_t i = 0; i < commands.wCommandCount && i < static_cast<std::int32_t>(commands.udCommands.size());
       ++i) {
    const model::ComDef& c = commands.udCommands[static_cast<std::size_t>(i)];
    if (c.wIndex == index) return c.csMemo;
  }
  return std::nullopt;
}

bool oneRowPane(const ReferenceLayout& atLoad, std::int32_t width) {
  return atLoad.hasRowLayout && width > kOneRowWidth;
}

ReferenceLayout layoutFor(const ReferenceLayout& atLoad, std::int32_t width, std::int32_t height) {
  // Clamping to the load size keeps both gains at zero or above, so no control shrinks or moves
  // left or up from its loaded place, apart from the one-row adjustment below.
  width = std::max(width, atLoad.window.width);
  height = std::max(height, atLoad.window.height);
  const std::int32_t dW = width - atLoad.window.width;
  const std::int32_t dH = height - atLoad.window.height;
  // With 1000 twips gained in height, the list grows by 400, pane and memo move down 400, and the
  // memo grows by 600. Its bottom edge thus moves down 1000, the same as the result box. Both
  // products are truncated, so a twip may be left over as extra gap.
  const std::int32_t listGain = static_cast<std::int32_t>(0.4 * dH);
  const std::int32_t memoGain = static_cast<std::int32_t>(0.6 * dH);
  ReferenceLayout l = atLoad;
  l.window.width = width;
  l.window.height = height;
  l.list.width += dW;
  l.list.height += listGain;
  l.pane.width += dW;
  l.pane.top += listGain;
  l.memo.width += dW;
  l.memo.top += listGain;
  l.memo.height += memoGain;
  l.result.width += dW;
  l.result.top += dH;
  l.close.left += dW;
  l.close.top += dH;
  // Tested with the clamped width, so a load width above 7700 gives the one-row pane at any size.
  // The pane loses 360 twips, and the memo starts 360 higher and is 360 taller, which leaves its
  // bottom edge where it was.
  if (oneRowPane(atLoad, width)) {
    l.unitLabel = atLoad.unitLabelRow;
    l.unitBox = atLoad.unitBoxRow;
    l.pane.height -= kRowSaving;
    l.memo.top -= kRowSaving;
    l.memo.height += kRowSaving;
  }
  return l;
}

}  // namespace tev::terminal
