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
}

void TableSet::putIntoFileCopy(datafile::ViewerTables& viewer) const {
  viewer.udViewTableEntries = udListTableEntries;
  viewer.udViewDecodedTable = udListDecodedTable;
}

model::ListRows TableSet::tableList2Rows(const model::TableModel& names, std::int32_t hData, bool hFlag,
                                         std::int32_t language) const {
  return model::tableRows(names, udListDecodedTable, wListTableMax, hData, hFlag, language);
}

}  // namespace tev::tables
