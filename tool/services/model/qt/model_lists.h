#pragma once
// The list fillers on Qt controls: they put the rows of list_rows.h into a
// combo box (the number in the entry's item data) or a multi-column list (an
// item view whose model gets three columns: the label, an empty column and the
// number as text in column 2), and select the row of the given number.

#include <cstdint>

#include "tool/services/model/list_rows.h"

class QAbstractItemView;
class QComboBox;

namespace tev::model {

// Empties the combo box and fills it with the rows.
void fillCombo(QComboBox* combo, const ListRows& rows);
// Appends the rows to the list (after emptying it when `clearFirst`), selects
// the selected row; a list without a selected row keeps no selection.
void fillList(QAbstractItemView* list, const ListRows& rows, bool clearFirst);

// Each fills from `model`.
void vMakeParamCombo(const DriveModel& model, QComboBox* combo, std::int32_t no, std::int32_t statusReg1);
void vMakeParamList(const DriveModel& model, QAbstractItemView* list, std::int32_t no, std::int32_t statusReg1);
void vMakeMonitorCombo(const DriveModel& model, QComboBox* combo, std::int32_t no, std::int32_t statusReg1);
void vMakeMonitorList(const DriveModel& model, QAbstractItemView* list, std::int32_t no, std::int32_t statusReg1);
void vAddMonitorItems(const DriveModel& model, QAbstractItemView* list, std::int32_t no, std::int32_t statusReg1);
void vAddExtMonitorItems(const DriveModel& model, QAbstractItemView* list, std::int32_t no);
// Fills the table list; enables it with the row selected, or disables it.
void vMakeTableList(const DriveModel& model, QAbstractItemView* list, std::int32_t no, bool boSelect, std::int32_t language);

}  // namespace tev::model
