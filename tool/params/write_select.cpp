/*
 * Sets or clears boSelected on fixed number ranges or a group's numbers; apart from the two servo
 * routines, the vSelect functions only add flags, so earlier ones stay until vClearWriteSelect.
 */
#include "tool/params/write_select.h"

#include <algorithm>
#include <initializer_list>

namespace tev::params {
namespace {

// A number without an entry in the table is skipped.
void mark(model::ValueTables& values, std::int32_t number, bool on) {
  if (model::ParamValue* v = values.valueFor(number)) v->boSelected = model::flagOf(on);
}

void markRange(model::ValueTables& values, std::int32_t first, std::int32_t last, bool on) {
  for (std::int32_t n = first; n <= last; ++n) mark(values, n, on);
}

}  // namespace

void vClearWriteSelect(model::ValueTables& values) { markRange(values, 0, 127, false); }

void vSelectRegisterParams(model::ValueTables& values) {
  for (std::int32_t n : {38, 39, 110, 98, 99, 120, 119}) mark(values, n, true);
}

void vSelectGroupParams(model::ValueTables& values, const model::ParamGroup& group) {
  // A negative count selects nothing, and one above kDefSlots stops at kDefSlots.
  const std::int32_t count = std::clamp(group.wNoCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < count; ++i) mark(values, group.wNos[static_cast<std::size_t>(i)], true);
}

// Exact opposite of vSelectServoSecondGroup, so switching between them needs no clearing; flags
// elsewhere, such as #20, stay.
void vSelectServoFirstGroup(model::ValueTables& values) {
  markRange(values, 0, 1, true);
  markRange(values, 2, 16, false);
  mark(values, 59, false);
}

void vSelectServoSecondGroup(model::ValueTables& values) {
  markRange(values, 0, 1, false);
  markRange(values, 2, 16, true);
  mark(values, 59, true);
}

void vSelectFilterParams(model::ValueTables& values) {
  markRange(values, 20, 28, true);
  mark(values, 98, true);
}

void vSelectMonitorParams(model::ValueTables& values) { markRange(values, 30, 37, true); }

}  // namespace tev::params
