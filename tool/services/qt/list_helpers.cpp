/*
 * Gives combo boxes and item views one set of operations on rows: count, number, text and
 * selection. The private helpers test for a QComboBox first and then for an item view, and the
 * functions that find or show an entry are built on them, so a widget of another kind acts as an
 * empty list. The typed-number check stands apart and goes through controlText and setControlText.
 */
#include "tool/services/qt/list_helpers.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVariant>
#include <string>

#include "tool/services/qt/controls.h"
#include "tool/services/util/typed_number.h"

namespace tev::services {
namespace {

constexpr int kNumberColumn = 2;

std::optional<std::int32_t> numberOf(const QVariant& value) {
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  qlonglong n = value.toLongLong(&ok);
  // The range is checked in 64 bits, so 3000000000 gives no number instead of a wrapped one; text
  // that is not a whole number also ends here, through ok.
  if (!ok || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

QString rowText(QWidget* list, int row) {
  if (auto combo = qobject_cast<QComboBox*>(list)) return combo->itemText(row);
  if (auto view = qobject_cast<QAbstractItemView*>(list); view && view->model()) {
    return view->model()->index(row, 0).data(Qt::DisplayRole).toString();
  }
  return {};
}

// In both kinds of list -1 stands for no selection; with several rows selected, the view's first
// listed index decides, which need not be the topmost row.
int selectedRow(QWidget* list) {
  if (auto combo = qobject_cast<QComboBox*>(list)) return combo->currentIndex();
  if (auto view = qobject_cast<QAbstractItemView*>(list); view && view->selectionModel()) {
    const QModelIndexList rows = view->selectionModel()->selectedIndexes();
    if (!rows.isEmpty()) return rows.first().row();
  }
  return -1;
}

void selectRow(QWidget* list, int row) {
  if (auto combo = qobject_cast<QComboBox*>(list)) {
    combo->setCurrentIndex(row);
  } else if (auto view = qobject_cast<QAbstractItemView*>(list); view && view->model()) {
    // Making a cell current selects by the view's own behaviour, which may cover one cell only;
    // the next call selects the whole row in any case.
    view->setCurrentIndex(view->model()->index(row, 0));
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void clearSelection(QWidget* list) {
  if (auto combo = qobject_cast<QComboBox*>(list)) {
    combo->setCurrentIndex(-1);
  } else if (auto view = qobject_cast<QAbstractItemView*>(list)) {
    if (view->selectionModel()) view->selectionModel()->clear();
  }
}

}  // namespace

int itemCount(QWidget* list) {
  if (auto combo = qobject_cast<QComboBox*>(list)) return combo->count();
  if (auto view = qobject_cast<QAbstractItemView*>(list); view && view->model()) return view->model()->rowCount();
  return 0;
}

std::optional<std::int32_t> itemNumber(QWidget* list, int row) {
  if (auto combo = qobject_cast<QComboBox*>(list)) return numberOf(combo->itemData(row, kItemNumberRole));
  auto view = qobject_cast<QAbstractItemView*>(list);
  if (!view || !view->model()) return std::nullopt;
  QAbstractItemModel* model = view->model();
  if (model->columnCount() > kNumberColumn) {
    return numberOf(model->index(row, kNumberColumn).data(Qt::DisplayRole));
  }
  return numberOf(model->index(row, 0).data(kItemNumberRole));
}

void vSetComboTip(QComboBox* combo) { vSetListTip(combo); }

void vSetListTip(QWidget* list) {
  if (!list) return;
  int row = selectedRow(list);
  if (row >= 0) list->setToolTip(rowText(list, row));
}

void vSelectListByNo(QWidget* list, std::int32_t number) {
  if (!list) return;
  clearSelection(list);
  for (int row = 0; row < itemCount(list); ++row) {
    // An entry without a number yields an empty optional, which equals no number, so such rows are
    // passed over.
    if (itemNumber(list, row) == number) {
      selectRow(list, row);
      return;
    }
  }
}

void vSelectListByText(QWidget* list, std::int32_t number) {
  if (!list) return;
  // The match is on the exact text: 7 finds an entry "7" but not "07".
  const QString wanted = QString::number(number);
  for (int row = 0; row < itemCount(list); ++row) {
    if (rowText(list, row) == wanted) {
      selectRow(list, row);
      return;
    }
  }
}

void vValidateTextBox(QLineEdit* box, std::int32_t code, std::int32_t maxLength, double minimum, double maximum,
                      std::int32_t previous) {
  vValidateTextCtrl(box, code, maxLength, minimum, maximum, previous);
}

void vValidateTextCtrl(QWidget* control, std::int32_t code, std::int32_t maxLength, double minimum, double maximum,
                       std::int32_t previous) {
  if (!control) return;
  const std::string typed = controlText(control).toStdString();
  const std::string checked = checkTypedNumber(typed, code, maxLength, minimum, maximum, previous);
  // Writing back only a changed text spares the cursor position and the change signals while the
  // typed text is accepted.
  if (checked != typed) setControlText(control, QString::fromStdString(checked));
}

}  // namespace tev::services
