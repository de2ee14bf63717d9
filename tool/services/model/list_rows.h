#pragma once
// The rows of the parameter, monitor and table lists, built without a widget:
// each row's label and the number it keeps (item data of a combo box entry,
// column 2 of a list row), and which row is selected. The Qt adaptors put them
// into controls.
//
// An entry whose hidden flag is set is listed only while bit 0x10 of status
// register 1 (non-public parameters open) is set.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/services/model/drive_model.h"

namespace tev::model {

inline constexpr std::int32_t kStatusNonPublicOpen = 0x10;

struct ListRow {
  std::string label;
  std::int32_t number = 0;
};

struct ListRows {
  std::vector<ListRow> rows;
  std::int32_t selected = -1;  // row of the number to select, -1 for none
  bool enabled = true;         // the table list is disabled without a selection
};

bool isListed(const ParamDef& entry, std::int32_t statusReg1);

// vMakeParamCombo / vMakeParamList: the visible working parameters.
ListRows parameterRows(const DriveModel& model, std::int32_t select, std::int32_t statusReg1);
// vMakeMonitorCombo / vMakeMonitorList / vAddMonitorItems: the visible working
// monitors, labelled as monitors 300..999 are.
ListRows monitorRows(const DriveModel& model, std::int32_t select, std::int32_t statusReg1);
// vAddExtMonitorItems: "#1003  name" for every extended monitor.
ListRows extMonitorRows(const DriveModel& model, std::int32_t select);
// vMakeTableList: "No.07 name" for entries 0..wTableMax; with `boSelect` the
// row of `select` is selected and the list enabled, without it nothing is
// selected and the list disabled.
ListRows tableRows(const DriveModel& model, std::int32_t select, bool boSelect, std::int32_t language);
// The same rows over any copy of the table set: `decoded` entries 0..`max`,
// named from the type names of `names`.
ListRows tableRows(const TableModel& names, const std::array<DecodedTableEntry, kTableSlots>& decoded,
                   std::int32_t max, std::int32_t select, bool boSelect, std::int32_t language);

}  // namespace tev::model
