#pragma once
// The records behind a grid: named, typed fields (a 16-bit integer, or
// Unicode text with a size that cuts every text stored in it), records
// added, all deleted, one updated, and a current record. Shown by
// RecordGrid (record_grid.h) as a table with a header row; the model's row r
// is the grid's row r + 1.

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace tev::ui {

enum class FieldType { SmallInt, Text };

struct GridField {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;  // text fields: the most characters kept; 0 no limit
};

// The grid control's alignment codes.
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCentre = 4;
inline constexpr int kAlignRight = 7;

Qt::Alignment alignmentOf(int code);

class RecordGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RecordGridModel(std::vector<GridField> fields, QObject* parent = nullptr);

  const std::vector<GridField>& fields() const { return fields_; }
  int fieldIndex(const QString& name) const;

  // Appends a record of the values by field order (missing ones empty);
  // its row.
  int addRecord(const std::vector<QVariant>& values);
  void deleteAll();
  // Sets field `field` of record `row` (cut or narrowed to the field's type).
  bool update(int row, int field, const QVariant& value);
  QVariant valueAt(int row, int field) const;
  int recordCount() const { return static_cast<int>(records_.size()); }
  // The first record whose `field` equals `value`, or -1.
  int find(int field, const QVariant& value) const;

  // Header texts and alignments by column (codes above).
  void setHeaderTexts(const std::vector<QString>& texts);
  void setAlignments(const std::vector<int>& codes, int headerCode);
  // A fixed first column: drawn like the header, not selectable.
  void setFixedFirstColumn(bool fixed);
  bool fixedFirstColumn() const { return fixedFirst_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QVariant fitted(int field, const QVariant& value) const;

  std::vector<GridField> fields_;
  std::vector<std::vector<QVariant>> records_;
  std::vector<QString> headers_;
  std::vector<int> alignments_;
  int headerAlignment_ = kAlignCentre;
  bool fixedFirst_ = false;
};

}  // namespace tev::ui
