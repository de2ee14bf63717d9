#pragma once
// The developers' experiment window (frmTest): the listings its buttons
// write into its text box and the range repair of its fifth button. Each
// listing is CR LF lines.

#include <cstdint>
#include <string>

#include "tool/services/model/model_types.h"

namespace tev::model {
class ParamList;
struct ValueTables;
}  // namespace tev::model

namespace tev::windows {

// One line per record of the working list: position, ":", number, "->", name.
std::string workingListLines(const model::ParamList& params);

// The numbers 0 to 427 whose value-table entry, or whose viewer value-table
// entry, has its viewer flag set, one per line; a number with both flags set
// is written twice.
std::string viewerFlagLines(const model::ValueTables& values, const model::ParamValue* viewerValues);

// "DataMax=" and the working list's count, then every number below that
// count that no record of the working list carries, one per line.
std::string missingNumberLines(const model::ParamList& params);

// Every record of the working list with a range whose current value fails
// the input check gets its default value back, in the value table; one line
// per repaired value: "[", number, "]", old value, "--->", new value, "(" and
// the alias.
std::string repairOutOfRangeValues(const model::ParamList& params, model::ValueTables& values);

}  // namespace tev::windows
