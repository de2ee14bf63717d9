/*
 * Holds the records of a grid as rows of variants, one per field, and serves them to the view as
 * read-only text. Values enter through addRecord and update, which pass them through fitted, so
 * what is stored already respects the field's type and size. Headers and alignments are lists of
 * the same length as the fields, fixed at construction. Each change sends the matching Qt model
 * signal, which is how a view learns to repaint or refit its columns.
 */
#include "tool/ui/grid/record_grid_model.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <limits>

namespace tev::ui {

Qt::Alignment alignmentOf(int code) {
  switch (code) {
    case kAlignLeft: return Qt::AlignLeft | Qt::AlignVCenter;
    case kAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    // Codes other than left and right are centred.
    default: return Qt::AlignHCenter | Qt::AlignVCenter;
  }
}

RecordGridModel::RecordGridModel(std::vector<GridField> fields, QObject* parent)
    : QAbstractTableModel(parent), fields_(std::move(fields)) {
  headers_.resize(fields_.size());
  alignments_.assign(fields_.size(), kAlignLeft);
}

int RecordGridModel::fieldIndex(const QString& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Brings a value into the form its field can hold. A SmallInt is clamped, not wrapped: 40000
// becomes 32767, and text that is no number becomes 0. Other types are stored as text cut to the
// field's size, where a size of 0 sets no limit. An invalid value stays invalid, so an unset field
// differs from an empty text or a zero.
QVariant RecordGridModel::fitted(int field, const QVariant& value) const {
  const GridField& f = fields_[static_cast<std::size_t>(field)];
  if (!value.isValid()) return {};
  if (f.type == FieldType::SmallInt) {
    const qlonglong v = value.toLongLong();
    const qlonglong lo = std::numeric_limits<std::int16_t>::min();
    const qlonglong hi = std::numeric_limits<std::int16_t>::max();
    return QVariant(static_cast<int>(std::clamp(v, lo, hi)));
  }
  QString text = value.toString();
  if (f.size > 0 && text.size() > f.size) text.truncate(f.size);
  return text;
}

int RecordGridModel::addRecord(const std::vector<QVariant>& values) {
  const int row = recordCount();
  beginInsertRows({}, row, row);
  std::vector<QVariant> record(fields_.size());
  // Fields without a value stay invalid, and surplus values are dropped.
  for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) record[i] = fitted(static_cast<int>(i), values[i]);
  records_.push_back(std::move(record));
  endInsertRows();
  return row;
}

void RecordGridModel::deleteAll() {
  // An empty table sends no reset, which would cost the view its selection and a refit for
  // nothing.
  if (records_.empty()) return;
  beginResetModel();
  records_.clear();
  endResetModel();
}

bool RecordGridModel::update(int row, int field, const QVariant& value) {
  if (row < 0 || row >= recordCount() || field < 0 || field >= columnCount()) return false;
  records_[static_cast<std::size_t>(row)][static_cast<std::size_t>(field)] = fitted(field, value);
  const QModelIndex changed = index(row, field);
  emit dataChanged(changed, changed);
  return true;
}

QVariant RecordGridModel::valueAt(int row, int field) const {
  if (row < 0 || row >= recordCount() || field < 0 || field >= columnCount()) return {};
  return records_[static_cast<std::size_t>(row)][static_cast<std::size_t>(field)];
}

int RecordGridModel::find(int field, const QVariant& value) const {
  for (int row = 0; row < recordCount(); ++row) {
    // The value sought is fitted like the stored ones: in a text field of size 4, "ABCDEF" finds
    // the record stored as "ABCD". The first match wins. The field must be a valid column, since
    // fitted indexes by it directly.
    if (valueAt(row, field) == fitted(field, value)) return row;
  }
  return -1;
}

void RecordGridModel::setHeaderTexts(const std::vector<QString>& texts) {
  // A shorter list leaves the remaining heads as they were.
  for (std::size_t i = 0; i < headers_.size() && i < texts.size(); ++i) headers_[i] = texts[i];
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RecordGridModel::setAlignments(const std::vector<int>& codes, int headerCode) {
  for (std::size_t i = 0; i < alignments_.size() && i < codes.size(); ++i) alignments_[i] = codes[i];
  headerAlignment_ = headerCode;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  // Without records there is no valid index to report, so the signal is left out.
  if (recordCount() > 0) emit dataChanged(index(0, 0), index(recordCount() - 1, columnCount() - 1));
}

void RecordGridModel::setFixedFirstColumn(bool fixed) {
  fixedFirst_ = fixed;
  if (recordCount() > 0) emit dataChanged(index(0, 0), index(recordCount() - 1, 0));
}

// Cells have no children in a table, so a valid parent has no rows; the same holds for columns.
int RecordGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : recordCount(); }

int RecordGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    const QVariant v = valueAt(index.row(), index.column());
    // An unset value is shown as empty text.
    return v.isValid() ? QVariant(v.toString()) : QVariant(QString());
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(alignmentOf(alignments_[static_cast<std::size_t>(index.column())]));
  }
  if (fixedFirst_ && index.column() == 0) {
    // Read from the palette at each request, so a changed colour scheme shows at the next repaint.
    if (role == Qt::BackgroundRole) return QGuiApplication::palette().button();
    if (role == Qt::ForegroundRole) return QGuiApplication::palette().buttonText();
  }
  return {};
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return headers_[static_cast<std::size_t>(section)];
  // A head longer than its column goes on over further lines.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignmentOf(headerAlignment_) | Qt::TextWordWrap);
  return {};
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const {
  // Read-only cells: the window edits through its own box. The fixed column
  // takes no selection colour.
  if (!index.isValid()) return Qt::NoItemFlags;
  if (fixedFirst_ && index.column() == 0) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace tev::ui
