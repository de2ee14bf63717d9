#pragma once
// The grid control over RecordGridModel: a QTableView with a header row
// (grid row 0; the records are rows 1 ..), read-only cells, whole-row
// selection that keeps exactly one row selected, the current row and
// column, the first visible row and the row count as the grid control gives
// them (TopRow, Rows), column widths as fractions of the grid's width in
// whole twips, and an optional fixed (grey) first column. A column whose
// share is too narrow for its texts takes what it lacks from the room the
// other columns have beyond theirs. A head longer than its column wraps at
// its word breaks and the header grows to the tallest; a cell or head that
// is still too narrow for its text shows the whole text as its tool tip.

#include <QTableView>
#include <vector>

#include "tool/ui/grid/record_grid_model.h"

namespace tev::ui {

// Column widths in twips: each fraction of `gridWidth` rounded to whole twips.
std::vector<std::int32_t> columnTwips(std::int32_t gridWidth, const std::vector<double>& fractions);

// Column widths from their shares `shares` and the widths their texts need
// `needs` (pixels): the shares while every text fits; otherwise the columns
// short of their texts take what they lack from the columns with room beyond
// their texts, a pixel at a time from the one with most room, until nothing
// lacks or no room is left. The one lacking least is served first, so that
// where the room does not cover all, as many columns as can show whole
// (the rest keep their tool tips). The widths add up to the shares.
std::vector<int> fittedColumnWidths(const std::vector<int>& shares, const std::vector<int>& needs);

class RecordGrid : public QTableView {
  Q_OBJECT
 public:
  explicit RecordGrid(QWidget* parent = nullptr);

  void setRecords(RecordGridModel* model);
  RecordGridModel* records() const { return records_; }

  // Widths of the columns as fractions of the grid's width (twips).
  void setColumnFractions(const std::vector<double>& fractions);
  void setFixedFirstColumn(bool fixed);

  // Grid rows: the header and one per record.
  int Rows() const;
  // Current row (1 .. Rows - 1; 0 without a record) and column.
  int Row() const;
  void setRow(int row);
  int Col() const;
  void setCol(int column);
  // First visible record row, kept within 1 and Rows - 1.
  int TopRow() const;
  void setTopRow(int row);

  // The whole text of grid row `row` (0 the header) in `column` when the
  // column is too narrow to show all of it; empty when it fits.
  QString cutText(int row, int column) const;

 signals:
  // The user clicked grid row `row`.
  void rowClicked(int row);
  // The selected row changed (it is the current row).
  void rowSelected(int row);

 protected:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows `text` as the tool tip of `help` over `area`, or hides the tip.
  static bool showCutText(QEvent* help, QWidget* area, const QString& text);
  void applyWidths();
  // applyWidths once the events now queued have run.
  void fitWidthsLater();
  // The width column `column` needs to show its head (wrapped at its word
  // breaks) and every cell whole.
  int textWidthNeeded(int column) const;
  // The width of the grid line a cell gives up (0 without grid lines).
  int gridLine() const { return showGrid() ? 1 : 0; }
  // Selects the current row when it is not; true when it did.
  bool keepCurrentRowSelected();

  RecordGridModel* records_ = nullptr;
  std::vector<double> fractions_;
  bool reselecting_ = false;
  bool widthsPending_ = false;
};

}  // namespace tev::ui
