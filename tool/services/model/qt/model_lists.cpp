/*
 * Puts prepared rows into Qt combo boxes and item views. Each vMake or vAdd function gets its rows
 * from the drive model and passes them to one of two shared fillers, which also set the selection.
 * The make variants replace the contents, the add variants append to them.
 */
#include "tool/services/model/qt/model_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QStandardItemModel>

namespace tev::model {
namespace {

constexpr int kListColumns = 3;
constexpr int kNumberColumn = 2;

// Reuses the view's model if it is a standard item model. Otherwise a new one is set, with the
// view as parent, so it is deleted with the view.
QStandardItemModel* listModel(QAbstractItemView* list) {
  auto* model = qobject_cast<QStandardItemModel*>(list->model());
  if (!model) {
    model = new QStandardItemModel(0, kListColumns, list);
    list->setModel(model);
  }
  if (model->columnCount() < kListColumns) model->setColumnCount(kListColumns);
  return model;
}

}  // namespace

void fillCombo(QComboBox* combo, const ListRows& rows) {
  if (!combo) return;
  combo->clear();
  for (const ListRow& row : rows.rows) {
    combo->addItem(QString::fromStdString(row.label), QVariant(static_cast<int>(row.number)));
  }
  // Has to follow the filling, because Qt makes the first item added to an empty combo box
  // current. An index of -1 leaves no entry chosen.
  combo->setCurrentIndex(rows.selected);
}

void fillList(QAbstractItemView* list, const ListRows& rows, bool clearFirst) {
  if (!list) return;
  QStandardItemModel* model = listModel(list);
  if (clearFirst) model->removeRows(0, model->rowCount());
  // rows.selected counts within the new rows only. With four rows already present, selected 1
  // means row 5.
  const int first = model->rowCount();
  for (const ListRow& row : rows.rows) {
    QList<QStandardItem*> items;
    items << new QStandardItem(QString::fromStdString(row.label)) << new QStandardItem()
          << new QStandardItem(QString::number(row.number));
    // The model takes ownership of the items.
    model->appendRow(items);
  }
  if (rows.selected >= 0) {
    const QModelIndex index = model->index(first + rows.selected, 0);
    list->setCurrentIndex(index);
    list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else if (clearFirst && list->selectionModel()) {
    list->selectionModel()->clear();
  }
}

void vMakeParamCombo(const DriveModel& model, QComboBox* combo, std::int32_t no, std::int32_t statusReg1) {
  fillCombo(combo, parameterRows(model, no, statusReg1));
}

void vMakeParamList(const DriveModel& model, QAbstractItemView* list, std::int32_t no, std::int32_t statusReg1) {
  fillList(list, parameterRows(model, no, statusReg1), true);
}

void vMakeMonitorCombo(const DriveModel& model, QComboBox* combo, std::int32_t no, std::int32_t statusReg1) {
  fillCombo(combo, monitorRows(model, no, statusReg1));
}

void vMakeMonitorList(const DriveModel& model, QAbstractItemView* list, std::int32_t no, std::int32_t statusReg1) {
  fillList(list, monitorRows(model, no, statusReg1), true);
}

void vAddMonitorItems(const DriveModel& model, QAbstractItemView* list, std::int32_t no, std::int32_t statusReg1) {
  fillList(list, monitorRows(model, no, statusReg1), false);
}

void vAddExtMonitorItems(const DriveModel& model, QAbstractItemView* list, std::int32_t no) {
  fillList(list, extMonitorRows(model, no), false);
}

void vMakeTableList(const DriveModel& model, QAbstractItemView* list, std::int32_t no, bool boSelect, std::int32_t language) {
  // Needed besides the check in fillList, because setEnabled below uses the pointer too.
  if (!list) return;
  ListRows rows = tableRows(model, no, boSelect, language);
  fillList(list, rows, true);
  list->setEnabled(rows.enabled);
}

}  // namespace tev::model
