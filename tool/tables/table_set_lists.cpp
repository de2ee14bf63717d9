/*
 * Puts the rows built by TableSet::tableList2Rows into a Qt item view or a combo box, then enables
 * or disables the control as the rows say. A null control ends the call before any row is built.
 */
#include "tool/tables/table_set_lists.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "tool/services/model/qt/model_lists.h"
#include "tool/tables/table_set.h"

namespace tev::tables {

void MakeTableList2(const TableSet& set, const model::TableModel& names, std::int32_t language,
                    QAbstractItemView* list, std::int32_t hData, bool hFlag) {
  if (!list) return;
  const model::ListRows rows = set.tableList2Rows(names, hData, hFlag, language);
  model::fillList(list, rows, true);
  // An invalid index leaves the view without a current line.
  if (!hFlag) list->setCurrentIndex({});
  list->setEnabled(rows.enabled);
}

void MakeTableList2(const TableSet& set, const model::TableModel& names, std::int32_t language, QComboBox* list,
                    std::int32_t hData, bool hFlag) {
  if (!list) return;
  const model::ListRows rows = set.tableList2Rows(names, hData, hFlag, language);
  model::fillCombo(list, rows);
  list->setEnabled(rows.enabled);
}

}  // namespace tev::tables
