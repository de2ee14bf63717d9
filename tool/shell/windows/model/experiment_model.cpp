/*
 * Writes diagnostic listings of the working parameter list and the value tables as text, and
 * resets values that fail their check. Only repairOutOfRangeValues changes data, and only in the
 * value table; the other functions just read.
 */
#include "tool/shell/windows/model/experiment_model.h"

#include <algorithm>
#include <set>

#include "tool/services/model/param_list.h"
#include "tool/services/model/value_tables.h"

namespace tev::windows {
namespace {

constexpr std::int32_t kLastListedNumber = 427;

std::int32_t workingCount(const model::ParamList& params) {
  // The clamp keeps every index taken from this count inside the definition slots; a negative
  // count reads as an empty list.
  return std::clamp(params.wParamCount, 0, model::kDefSlots);
}

}  // namespace

std::string workingListLines(const model::ParamList& params) {
  std::string text;
  for (std::int32_t i = 0; i < workingCount(params); ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    text += std::to_string(i) + ":" + std::to_string(def.wNo) + "->" + def.csName + "\r\n";
  }
  return text;
}

std::string viewerFlagLines(const model::ValueTables& values, const model::ParamValue* viewerValues) {
  std::string text;
  for (std::int32_t no = 0; no <= kLastListedNumber; ++no) {
    const std::size_t at = static_cast<std::size_t>(no);
    if (values.udParamValues[at].boViewer != 0) text += std::to_string(no) + "\r\n";
    // The number is used directly as the index, so a viewerValues array must reach entry 427. A
    // null pointer leaves this table out.
    if (viewerValues && viewerValues[at].boViewer != 0) text += std::to_string(no) + "\r\n";
  }
  return text;
}

std::string missingNumberLines(const model::ParamList& params) {
  const std::int32_t count = workingCount(params);
  std::set<std::int32_t> carried;
  for (std::int32_t i = 0; i < count; ++i) carried.insert(params.udParams[static_cast<std::size_t>(i)].wNo);
  std::string text = "DataMax=" + std::to_string(count) + "\r\n";
  // With four records numbered 0, 1, 1 and 7 the text is "DataMax=4", then 2 and 3: the set merges
  // the duplicate, and 7 lies beyond the numbers examined.
  for (std::int32_t no = 0; no < count; ++no) {
    if (!carried.count(no)) text += std::to_string(no) + "\r\n";
  }
  return text;
}

std::string repairOutOfRangeValues(const model::ParamList& params, model::ValueTables& values) {
  std::string text;
  for (std::int32_t i = 0; i < workingCount(params); ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    if (def.boRange == 0) continue;
    model::ParamValue* value = values.valueFor(def.wNo);
    if (!value) continue;
    const std::int32_t old = value->wValue;
    std::int32_t checked = old;
    // The check works on text, so the current value is converted first. A passing value is
    // skipped; otherwise `checked` holds the replacement, which is both logged and stored.
    if (params.boCheckParamInput(def.wNo, std::to_string(old), def.wDefault, checked)) continue;
    text += "[" + std::to_string(def.wNo) + "]" + std::to_string(old) + "--->" + std::to_string(checked) + "(" +
            def.csAlias + "\r\n";
    value->wValue = checked;
  }
  return text;
}

}  // namespace tev::windows
