#pragma once
// MakeTableList2: fills a list control with one line per table of the
// window copy, "No.07 " followed by the type name, each line keeping its
// table number in column 2. With `hFlag` the line of table `hData` is
// selected and the list enabled; without it the list has no selection and
// is disabled. The entry editor fills its next-table list with it (passing
// the entry's next table and its continue flag), also while the table
// window is closed. The drive copy's filler is model::vMakeTableList.

#include <cstdint>

class QAbstractItemView;
class QComboBox;

namespace tev::model {
class TableModel;
}

namespace tev::tables {

class TableSet;

void MakeTableList2(const TableSet& set, const model::TableModel& names, std::int32_t language,
                    QAbstractItemView* list, std::int32_t hData, bool hFlag);
// The same lines in a combo box (the entry editor's cmbNext and cmbTableNo),
// each keeping its table number as item data.
void MakeTableList2(const TableSet& set, const model::TableModel& names, std::int32_t language, QComboBox* list,
                    std::int32_t hData, bool hFlag);

}  // namespace tev::tables
