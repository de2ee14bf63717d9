/*
 * Moves operation table entries between three copies: the drive model's, the table file's and the
 * window copy held here. Raw words and decoded entries travel together, so that the two arrays go
 * on describing the same tables. The entry words that the contract fields carry reach all three
 * copies in one step through vApplyTableEntry.
 */
#include "tool/tables/table_set.h"

#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/table_model.h"

namespace tev::tables {

void TableSet::takeDriveCopy(const model::TableModel& drive) {
  wListTableMax = drive.wTableMax;
  udListTableEntries = drive.udTableEntries;
  udListDecodedTable = drive.udDecodedTable;
}

void TableSet::takeFileCopy(const datafile::ViewerTables& viewer) {
  wListTableMax = viewer.wViewTableMax;
  udListTableEntries = viewer.udViewTableEntries;
  udListDecodedTable = viewer.udViewDecodedTable;
  udFileIdentity = viewer.udViewIdentity;
  wFileFamily = viewer.wViewFamily;
}

// Only the entries go back; the viewer's highest number, identity and family stay as they are.
void TableSet::putIntoFileCopy(datafile::ViewerTables& viewer) const {
  viewer.udViewTableEntries = udListTableEntries;
  viewer.udViewDecodedTable = udListDecodedTable;
}

bool TableSet::vApplyTableEntry(model::TableModel& drive, datafile::ViewerTables& viewer) {
  // Checked before the cast below, which would turn -1 into a huge index.
  if (hTableNo < 0 || hTableNo >= model::kTableSlots) return false;
  const auto n = static_cast<std::size_t>(hTableNo);
  const model::OperationTableEntry words{static_cast<std::int16_t>(hReg), static_cast<std::int16_t>(hParam0), wParam1};
  model::DecodedTableEntry decoded;
  // Decoded once and stored three times, so the copies cannot differ in how they read the words.
  drive.vDecodeTableEntry(decoded, words.hReg, words.hParam0, words.wParam1);
  drive.udTableEntries[n] = words;
  drive.udDecodedTable[n] = decoded;
  viewer.udViewTableEntries[n] = words;
  viewer.udViewDecodedTable[n] = decoded;
  udListTableEntries[n] = words;
  udListDecodedTable[n] = decoded;
  return true;
}

model::ListRows TableSet::tableList2Rows(const model::TableModel& names, std::int32_t hData, bool hFlag,
                                         std::int32_t language) const {
  return model::tableRows(names, udListDecodedTable, wListTableMax, hData, hFlag, language);
}

}  // namespace tev::tables
