/*
 * Shows the records of a model as a table that sizes its own columns and keeps the current row
 * selected. Changes of size, fractions, heads or records lead to applyWidths, which turns
 * fractions into pixel shares, measures the texts and lets fittedColumnWidths balance the two.
 * Selection and current-row changes both pass through keepCurrentRowSelected, with reselecting_
 * stopping the nested calls. Grid rows count the header as 0, so model row r is grid row r + 1
 * wherever a row enters or leaves the public interface.
 */
#include "tool/ui/grid/record_grid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "tool/ui/cut_text_tip.h"
#include "tool/ui/twips.h"

namespace tev::ui {

std::vector<std::int32_t> columnTwips(std::int32_t gridWidth, const std::vector<double>& fractions) {
  std::vector<std::int32_t> widths;
  widths.reserve(fractions.size());
  // Each column is rounded by itself, so the sum can miss the grid width: three thirds of 1000
  // give 333 each, 999 in all.
  for (double f : fractions) widths.push_back(static_cast<std::int32_t>(std::lround(f * gridWidth)));
  return widths;
}

std::vector<int> fittedColumnWidths(const std::vector<int>& shares, const std::vector<int>& needs) {
  std::vector<int> widths = shares;
  // The lambdas below index both lists alike, so lists of different length leave the shares as
  // they are.
  if (needs.size() != shares.size()) return widths;
  const auto lack = [&](std::size_t i) { return needs[i] - widths[i]; };
  const auto room = [&](std::size_t i) { return widths[i] - needs[i]; };
  for (;;) {
    std::size_t taker = widths.size();
    std::size_t giver = widths.size();
    for (std::size_t i = 0; i < widths.size(); ++i) {
      // Shares 50, 50, 100 with needs 60, 70, 85 end as 60, 55, 85: the first column lacks least
      // and takes its 10, then the second gets the 5 that remain. Ties go to the lower column. A
      // giver has at least one pixel to spare, so it never becomes short itself, and each pass
      // reduces the total lack by one, which ends the loop.
      if (lack(i) > 0 && (taker == widths.size() || lack(i) < lack(taker))) taker = i;
      if (room(i) > 0 && (giver == widths.size() || room(i) > room(giver))) giver = i;
    }
    if (taker == widths.size() || giver == widths.size()) return widths;
    ++widths[taker];
    --widths[giver];
  }
}

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(twipsToPixels(240));
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setWordWrap(false);
  // Tool tip events over the heads go to the header's viewport, not the table's, so eventFilter
  // must catch them there.
  horizontalHeader()->viewport()->installEventFilter(this);
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit rowClicked(index.row() + 1);
  });
}

void RecordGrid::setRecords(RecordGridModel* model) {
  records_ = model;
  setModel(model);
  if (model) {
    // A head change refits at once, as the model signals it once for the whole header; record
    // changes arrive per cell or row and are gathered instead.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { applyWidths(); });
    // The widths follow the texts: once after a batch of changes.
    const auto texts = [this] { fitWidthsLater(); };
    connect(model, &QAbstractItemModel::dataChanged, this, texts);
    connect(model, &QAbstractItemModel::rowsInserted, this, texts);
    connect(model, &QAbstractItemModel::rowsRemoved, this, texts);
    connect(model, &QAbstractItemModel::modelReset, this, texts);
  }
  applyWidths();
}

void RecordGrid::setColumnFractions(const std::vector<double>& fractions) {
  fractions_ = fractions;
  applyWidths();
}

void RecordGrid::setFixedFirstColumn(bool fixed) {
  // Without a model the setting is lost, so setRecords must come first.
  if (records_) records_->setFixedFirstColumn(fixed);
}

void RecordGrid::applyWidths() {
  if (!model()) return;
  const std::vector<std::int32_t> twips = columnTwips(pixelsToTwips(width()), fractions_);
  std::vector<int> shares;
  std::vector<int> needs;
  // Columns beyond the given fractions are not touched and keep the width they have.
  for (std::size_t i = 0; i < twips.size() && static_cast<int>(i) < model()->columnCount(); ++i) {
    shares.push_back(twipsToPixels(twips[i]));
    needs.push_back(textWidthNeeded(static_cast<int>(i)));
  }
  const std::vector<int> widths = fittedColumnWidths(shares, needs);
  for (std::size_t i = 0; i < widths.size(); ++i) setColumnWidth(static_cast<int>(i), widths[i]);
  // The header grows to the tallest head wrapped within its column.
  QHeaderView* header = horizontalHeader();
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  int textHeight = header->fontMetrics().height();
  for (int column = 0; column < model()->columnCount(); ++column) {
    const QString text = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The height of 100 lines is only room to wrap in; the rectangle that comes back has the
    // height actually used. The width stays at least 1 for columns narrower than their margins.
    const QRect room(0, 0, std::max(1, columnWidth(column) - 2 * margin), 100 * textHeight);
    textHeight = std::max(textHeight, header->fontMetrics().boundingRect(room, Qt::TextWordWrap, text).height());
  }
  // A minimum of 0 lets the header shrink back to its natural height once each head fits on one
  // line.
  header->setMinimumHeight(textHeight > header->fontMetrics().height() ? textHeight + 2 * margin : 0);
}

void RecordGrid::fitWidthsLater() {
  if (widthsPending_) return;
  widthsPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the work, so a change signalled from then on can schedule another run. With
    // the grid as context, the timer does nothing once the grid is destroyed.
    widthsPending_ = false;
    applyWidths();
  });
}

void RecordGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  applyWidths();
}

int RecordGrid::textWidthNeeded(int column) const {
  // The margins as cutText counts them.
  const QHeaderView* header = horizontalHeader();
  const int headMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  int need = 0;
  // A head wraps where a line may break (between words, and between
  // Japanese characters): its widest unbreakable piece must fit.
  const QString head = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, head);
  qsizetype start = 0;
  // toNextBoundary returns -1 after the last boundary, which ends the loop. "Motor type" is
  // measured as "Motor" and "type"; trimming keeps the blank at the break from counting.
  for (qsizetype end = breaks.toNextBoundary(); end > 0; end = breaks.toNextBoundary()) {
    const QString piece = head.mid(start, end - start).trimmed();
    need = std::max(need, header->fontMetrics().horizontalAdvance(piece) + 2 * headMargin);
    start = end;
  }
  for (int row = 0; row < model()->rowCount(); ++row) {
    const QString text = model()->index(row, column).data(Qt::DisplayRole).toString();
    // Adds the grid line that cutText subtracts: the two must agree, or a column fitted here would
    // still show a tool tip.
    if (!text.isEmpty()) need = std::max(need, cellWidthNeeded(*this, text) + gridLine());
  }
  return need;
}

QString RecordGrid::cutText(int row, int column) const {
  // Also takes the -1 that logicalIndexAt gives for a position beyond the last head.
  if (!model() || column < 0 || column >= model()->columnCount() || row < 0 || row >= Rows()) return {};
  if (row > 0) {
    // A cell leaves the grid line at its right edge out of its text's room.
    const QString text = model()->index(row - 1, column).data(Qt::DisplayRole).toString();
    const bool cut = !text.isEmpty() && cellWidthNeeded(*this, text) > columnWidth(column) - gridLine();
    return cut ? text : QString();
  }
  const QString text = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  if (text.isEmpty()) return {};
  // A head wraps at its word breaks: it is cut only by a word wider than the
  // column less the margins the style leaves on each side.
  const QHeaderView* header = horizontalHeader();
  const int room = columnWidth(column) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int width = header->fontMetrics()
                        .boundingRect(QRect(0, 0, std::max(1, room), 100 * header->fontMetrics().height()),
                                      Qt::TextWordWrap, text)
                        .width();
  // Word wrap does not break inside a word, so a word that is too long makes the rectangle wider
  // than the room.
  return width > room ? text : QString();
}

bool RecordGrid::showCutText(QEvent* help, QWidget* area, const QString& text) {
  auto* event = static_cast<QHelpEvent*>(help);
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(event->globalPos(), text, area);
  }
  return true;
}

bool RecordGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const QModelIndex index = indexAt(static_cast<QHelpEvent*>(event)->pos());
    return showCutText(event, viewport(), index.isValid() ? cutText(index.row() + 1, index.column()) : QString());
  }
  return QTableView::viewportEvent(event);
}

bool RecordGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::ToolTip) {
    const int column = horizontalHeader()->logicalIndexAt(static_cast<QHelpEvent*>(event)->pos());
    return showCutText(event, horizontalHeader()->viewport(), cutText(0, column));
  }
  return QTableView::eventFilter(watched, event);
}

int RecordGrid::Rows() const { return (model() ? model()->rowCount() : 0) + 1; }

int RecordGrid::Row() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

void RecordGrid::setRow(int row) {
  // Row 0, the header, cannot become current; the last row accepted is Rows() - 1.
  if (!model() || row < 1 || row >= Rows()) return;
  const int column = std::max(0, Col());
  setCurrentIndex(model()->index(row - 1, column));
  selectRow(row - 1);
}

int RecordGrid::Col() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() : 0;
}

void RecordGrid::setCol(int column) {
  if (!model() || column < 0 || column >= model()->columnCount() || Row() < 1) return;
  // NoUpdate moves the current cell within its row and leaves the selection alone.
  selectionModel()->setCurrentIndex(model()->index(Row() - 1, column), QItemSelectionModel::NoUpdate);
}

int RecordGrid::TopRow() const {
  if (!model() || model()->rowCount() == 0) return 1;
  // rowAt gives -1 when no row lies at the top edge; that counts as the first record.
  const int top = rowAt(0);
  return std::clamp(top < 0 ? 0 : top, 0, model()->rowCount() - 1) + 1;
}

void RecordGrid::setTopRow(int row) {
  if (!model() || model()->rowCount() == 0) return;
  const int r = std::clamp(row, 1, Rows() - 1);
  // In the view's default per-item scrolling the bar counts rows, so the value r - 1 brings record
  // r to the top, unless the end of the bar's range stops it earlier.
  verticalScrollBar()->setValue(r - 1);
}

void RecordGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  // Calls caused by keepCurrentRowSelected itself end here, so one change of row does not emit
  // rowSelected again from inside.
  if (reselecting_ || !selectionModel() || Row() < 1) return;
  keepCurrentRowSelected();
  emit rowSelected(Row());
}

void RecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A drag moves the current row without selecting it.
  if (keepCurrentRowSelected()) emit rowSelected(Row());
}

bool RecordGrid::keepCurrentRowSelected() {
  // One row stays selected: the selection row follows the current row.
  if (reselecting_ || !selectionModel()) return false;
  const int row = Row();
  if (row < 1 || selectionModel()->isRowSelected(row - 1, {})) return false;
  // selectRow calls back into selectionChanged and currentChanged; without the flag they would
  // start this work again before it is finished.
  reselecting_ = true;
  selectRow(row - 1);
  reselecting_ = false;
  return true;
}

}  // namespace tev::ui
