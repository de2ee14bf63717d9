#pragma once
// vShowFields of the operation-table entry editor without widgets: for the
// current entry, what each control of the visible frames shows (selections
// by position or by value, data box texts, the reference lists, the
// cmbParam0 list of the command, shown and hidden rows), the range the data
// box in use announces with its tooltip, the example line lblEX, and the
// drive parameters read for the selectors' value boxes, in their order
// (with status word 1 refreshed after a code-4 entry). The editor's window
// applies the plan to its controls; the reads go through EntryDrive.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"
#include "tool/tables/entry_check.h"

namespace tev::model {
class ParamList;
}

namespace tev::tables {

// The drive reads of vShowFields: the parameter read that lets no window
// events run, and status word 1.
class EntryDrive {
 public:
  virtual ~EntryDrive() = default;
  // Reads parameter `no` into the value table's drive value; the value.
  virtual std::int32_t readParam(std::int32_t no) = 0;
  virtual void refreshStatusReg1() = 0;
};

struct ListSelection {
  EntryControl list;
  std::int32_t value = 0;
  bool byValue = false;  // else by position
  friend bool operator==(const ListSelection&, const ListSelection&) = default;
};

// "Show reference k": cmbNoType(k) by position (1 monitor, 0 parameter),
// cmbNo(k) refilled with the monitor or parameter list and `number` selected.
struct ReferenceShown {
  std::int32_t k = 0;
  bool monitor = false;
  std::int32_t number = 0;
  friend bool operator==(const ReferenceShown&, const ReferenceShown&) = default;
};

struct ParamRead {
  std::int32_t param = 0;
  EntryControl box;  // the value box beside the selector
  friend bool operator==(const ParamRead&, const ParamRead&) = default;
};

struct DataBoxShown {
  EntryControl box;
  std::string text;
  std::string toolTip;
  friend bool operator==(const DataBoxShown&, const DataBoxShown&) = default;
};

enum class Param0List { Keep, Nums, Kinds };

struct FieldPlan {
  std::vector<ListSelection> selections;
  std::vector<EntryControl> shown;
  std::vector<EntryControl> hidden;
  std::vector<ParamRead> reads;
  bool refreshStatus = false;
  std::vector<ReferenceShown> references;
  std::optional<DataBoxShown> data;
  std::int32_t wDataMin = 0;
  std::int32_t wDataMax = 0;
  // The calculation's target list cmbParamNo refilled with this parameter selected.
  std::optional<std::int32_t> targetParam;
  // cmbTableNo refilled by MakeTableList2 with this table selected.
  std::optional<std::int32_t> branchTable;
  Param0List param0 = Param0List::Keep;
  // lblEX; nullopt keeps its text.
  std::optional<std::string> example;
};

// The plan for `entry`; the range and unit texts of the calculation's
// target come from `params`.
FieldPlan entryFields(const model::DecodedTableEntry& entry, bool tableFormat, bool portOpen,
                      const model::ParamList& params);

// Runs the plan's reads in order, then the status refresh: the texts of the
// value boxes, in the order of the reads.
std::vector<std::string> runEntryReads(const FieldPlan& plan, EntryDrive& drive);

}  // namespace tev::tables
