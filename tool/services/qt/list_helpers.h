#pragma once
// Helpers for combo boxes and list controls, and the typed-number check of a
// text box.
//
// Where an entry keeps its number: a QComboBox or QListWidget entry in its item
// data (role kItemNumberRole); a row of a multi-column list (any item view whose
// model has three columns or more) in column 2, as text; a row of a view with
// fewer columns in the item data of column 0.

#include <Qt>
#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tev::services {

inline constexpr int kItemNumberRole = Qt::UserRole;

// The number that entry `row` of a combo box or list control keeps.
std::optional<std::int32_t> itemNumber(QWidget* list, int row);
// The number of entries.
int itemCount(QWidget* list);

// The tool tip becomes the text of the selected entry; without a selection the
// tool tip stays.
void vSetComboTip(QComboBox* combo);
void vSetListTip(QWidget* list);

// Clears the selection, then selects the first entry whose number equals
// `number`; no match leaves nothing selected.
void vSelectListByNo(QWidget* list, std::int32_t number);
// Selects the first entry whose text is `number` in decimal; no match (or an
// empty list) leaves the selection as it was.
void vSelectListByText(QWidget* list, std::int32_t number);

// The typed-number check (util/typed_number.h) on a text box, and on any
// control with a text: a QLineEdit, an editable QComboBox, a QPlainTextEdit or
// QTextEdit, or a widget with a "text" property.
void vValidateTextBox(QLineEdit* box, std::int32_t code, std::int32_t maxLength, double minimum, double maximum,
                      std::int32_t previous);
void vValidateTextCtrl(QWidget* control, std::int32_t code, std::int32_t maxLength, double minimum, double maximum,
                       std::int32_t previous);

}  // namespace tev::services
