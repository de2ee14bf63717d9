/*
 * Turns a tree widget into a flat table with single selection, whose items carry a hidden key.
 * Columns come first, since declaring them empties the list; items are then appended at top level,
 * and lookups by key or position go through that same list. Clicks and moves of the current item
 * both end in itemChosen.
 */
#include "tool/ui/report_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include "tool/ui/cut_text_tip.h"
#include "tool/ui/twips.h"

namespace tev::ui {
namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

}  // namespace

ReportView::ReportView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);  // full-row selection
  header()->setSectionsClickable(false);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  setColumnCount(0);
  setHeaderHidden(true);
  // Both signals are needed: a click on the item that is already current changes nothing but still
  // counts as a choice, and keyboard moves bring no click. A click on another item raises both, so
  // receivers must bear itemChosen twice for the same item.
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { emit itemChosen(item); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) emit itemChosen(item);
  });
}

void ReportView::setColumns(std::span<const ReportColumn> columns) {
  // This deletes the items, so pointers that addItem returned earlier must not be used afterwards.
  clear();
  keys_.clear();
  QStringList headers;
  for (const ReportColumn& column : columns) {
    keys_.push_back(column.key);
    headers << column.header;
  }
  setColumnCount(static_cast<int>(columns.size()));
  setHeaderLabels(headers);
  setHeaderHidden(columns.empty());
}

QString ReportView::columnKey(int column) const {
  return column >= 0 && column < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(column)] : QString();
}

void ReportView::setColumnWidthTwips(int column, int twips) {
  if (column < 0 || column >= columnCount()) return;
  setColumnWidth(column, std::max(0, twipsToPixels(twips)));
}

int ReportView::columnWidthTwips(int column) const { return pixelsToTwips(columnWidth(column)); }

bool ReportView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeWidget::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QString text = index.data(Qt::DisplayRole).toString();
  const QRect cell = visualRect(index);
  // Away from any item the index is invalid and its text empty, so that case also ends here and
  // takes down a tip still showing.
  if (text.isEmpty() || cellWidthNeeded(*this, text) <= cell.width()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
  }
  return true;
}

QTreeWidgetItem* ReportView::addItem(const QString& key, const QString& text, const QStringList& subItems) {
  auto* item = new QTreeWidgetItem(QStringList{text} + subItems);
  item->setData(0, kKeyRole, key);
  // From here the tree owns the item; the returned pointer is for use, not for deletion.
  addTopLevelItem(item);
  return item;
}

QString ReportView::itemKey(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

QTreeWidgetItem* ReportView::itemAt(int index) const { return index >= 1 ? topLevelItem(index - 1) : nullptr; }

QTreeWidgetItem* ReportView::findKey(const QString& key) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    if (itemKey(topLevelItem(i)) == key) return topLevelItem(i);
  }
  return nullptr;
}

QTreeWidgetItem* ReportView::selectedItem() const {
  const auto selected = selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

// Making another item current raises itemChosen through the constructor's connection, so a
// selection made by code reaches receivers as a user's does. Null raises nothing.
void ReportView::selectItem(QTreeWidgetItem* item) {
  setCurrentItem(item);
  if (item) item->setSelected(true);
}

}  // namespace tev::ui
