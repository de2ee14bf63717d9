#pragma once
// A list view in report style: items in rows, each with a text and sub-item
// texts in further columns under headers. Columns are declared with a key and
// a header text and sized in twips by the window (they do not follow the
// view's width by themselves). One item at most is selected, and the whole
// row shows the selection; nothing is selected until the user or the window
// selects an item. Each item carries a key of its own; keys need not be
// unique. No sorting: items stay in the order they were added. A text its
// column is too narrow for shows whole as the cell's tool tip.

#include <QString>
#include <QTreeWidget>
#include <span>
#include <vector>

namespace tev::ui {

struct ReportColumn {
  QString key;
  QString header;
};

class ReportView final : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ReportView(QWidget* parent = nullptr);

  // Replaces the columns (and removes every item).
  void setColumns(std::span<const ReportColumn> columns);
  // The key the column was declared with; empty outside the columns.
  QString columnKey(int column) const;
  // Column widths in twips.
  void setColumnWidthTwips(int column, int twips);
  int columnWidthTwips(int column) const;

  // Appends an item: its key, its text (first column) and its sub-item texts.
  QTreeWidgetItem* addItem(const QString& key, const QString& text, const QStringList& subItems = {});
  static QString itemKey(const QTreeWidgetItem* item);
  // The item at 1-based `index` in list order, or null.
  QTreeWidgetItem* itemAt(int index) const;
  // The first item with `key`, or null.
  QTreeWidgetItem* findKey(const QString& key) const;
  // The selected item, or null when none is.
  QTreeWidgetItem* selectedItem() const;
  void selectItem(QTreeWidgetItem* item);

 signals:
  // The user clicked an item, or the selection moved to another item.
  void itemChosen(QTreeWidgetItem* item);

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  std::vector<QString> keys_;
};

}  // namespace tev::ui
