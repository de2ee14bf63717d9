/*
 * Builds display rows from the drive model as plain data, in the order of the model's own tables.
 * The builders walk a table up to its count, drop hidden entries where the table has such a flag,
 * and pair a label with the entry's number. Selection comes last, because it looks the number up
 * among the finished rows.
 */
#include "tool/services/model/list_rows.h"

#include <cstdio>

namespace tev::model {
namespace {

// The result is a row position, not a table index: once hidden entries are skipped the two differ.
// The first row with the number wins; without a match selected stays -1.
void selectNumber(ListRows& out, std::int32_t select) {
  for (std::size_t i = 0; i < out.rows.size(); ++i) {
    if (out.rows[i].number == select) {
      out.selected = static_cast<std::int32_t>(i);
      return;
    }
  }
}

}  // namespace

bool isListed(const ParamDef& entry, std::int32_t statusReg1) {
  return entry.boHidden == 0 || (statusReg1 & kStatusNonPublicOpen) != 0;
}

ListRows parameterRows(const DriveModel& model, std::int32_t select, std::int32_t statusReg1) {
  ListRows out;
  const ParamList& params = model.params;
  // The array size bounds the loop as well, so a count above 129 cannot index past the end.
  for (std::int32_t i = 0; i < params.wParamCount && i < kDefSlots; ++i) {
    const ParamDef& entry = params.udParams[static_cast<std::size_t>(i)];
    if (!isListed(entry, statusReg1)) continue;
    out.rows.push_back({model.labelOf(entry.wNo, 0), entry.wNo});
  }
  selectNumber(out, select);
  return out;
}

ListRows monitorRows(const DriveModel& model, std::int32_t select, std::int32_t statusReg1) {
  ListRows out;
  const MonitorList& monitors = model.monitors;
  for (std::int32_t i = 0; i < monitors.wMonitorCount && i < kDefSlots; ++i) {
    const ParamDef& entry = monitors.udMonitors[static_cast<std::size_t>(i)];
    if (!isListed(entry, statusReg1)) continue;
    out.rows.push_back({monitors.monitorLabel(entry.wNo, 0), entry.wNo});
  }
  selectNumber(out, select);
  return out;
}

ListRows extMonitorRows(const DriveModel& model, std::int32_t select) {
  ListRows out;
  const MonitorList& monitors = model.monitors;
  for (std::int32_t i = 0; i < monitors.wExtMonitorCount && i < kExtMonitorSlots; ++i) {
    const ExtMonitorDef& entry = monitors.udExtMonitors[static_cast<std::size_t>(i)];
    out.rows.push_back({monitors.extMonitorRowText(entry), entry.wNo});
  }
  selectNumber(out, select);
  return out;
}

ListRows tableRows(const DriveModel& model, std::int32_t select, bool boSelect, std::int32_t language) {
  const TableModel& tables = model.tables;
  return tableRows(tables, tables.udDecodedTable, tables.wTableMax, select, boSelect, language);
}

ListRows tableRows(const TableModel& names, const std::array<DecodedTableEntry, kTableSlots>& decoded,
                   std::int32_t max, std::int32_t select, bool boSelect, std::int32_t language) {
  ListRows out;
  // The entry max is itself listed: 63 gives 64 rows, a negative max gives none, and anything
  // above 64 stops at the last slot.
  for (std::int32_t n = 0; n <= max && n < kTableSlots; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "No.%02d ", static_cast<int>(n));
    const DecodedTableEntry& entry = decoded[static_cast<std::size_t>(n)];
    out.rows.push_back({number + names.csGetTableTypeName(entry.wType, language), n});
  }
  out.enabled = boSelect;
  // Without boSelect the default of -1 stands, even when select names a listed entry.
  if (boSelect) selectNumber(out, select);
  return out;
}

}  // namespace tev::model
