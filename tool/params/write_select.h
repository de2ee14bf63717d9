#pragma once
// The page sets of the shown-in-editor flag (ParamValue::boSelected): which
// entries of the value table a page write may touch. vClearWriteSelect clears
// entries 0 to 127; each page's routine then flags its numbers.

#include <cstdint>

#include "tool/services/model/model_types.h"
#include "tool/services/model/value_tables.h"

namespace tev::params {

void vClearWriteSelect(model::ValueTables& values);
// #38, #39, #110, #98, #99, #120 and #119.
void vSelectRegisterParams(model::ValueTables& values);
// Every number of the group (the list page).
void vSelectGroupParams(model::ValueTables& values, const model::ParamGroup& group);
// #0 and #1 flagged; #2 to #16 and #59 cleared.
void vSelectServoFirstGroup(model::ValueTables& values);
// #2 to #16 and #59 flagged; #0 and #1 cleared.
void vSelectServoSecondGroup(model::ValueTables& values);
// #20 to #28 and #98.
void vSelectFilterParams(model::ValueTables& values);
// #30 to #37.
void vSelectMonitorParams(model::ValueTables& values);

}  // namespace tev::params
