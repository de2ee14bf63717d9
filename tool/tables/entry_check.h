#pragma once
// boFocusMissingField of the operation-table entry editor without widgets:
// the fields a layout requires, tested in order; the first one that cannot be
// taken gets the focus, and the result says why. A list is missing without a
// selected entry; a data box is missing when its text is empty (blanks count
// as text). A box's number is read as its lost-focus step reads it (the
// leading number). A field whose value its bits cannot hold is out of range,
// so that OK never hands the encoder a value it would cut: a data box whose
// number does not fit its field (nor 32 bits), an operation type outside
// 0..31, table 64 in cmbTableNo, or in cmbNext while continue is set. OK
// tells a missing field by message 12 and one out of range by a message that
// names the field and its range (outOfRangeText).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"
#include "tool/tables/entry_choices.h"

namespace tev::tables {

// A control of the editor by name and index ("cmbSeitei", 5); index -1 for a
// control that is not in an array.
struct EntryControl {
  std::string name;
  std::int32_t index = -1;
  friend bool operator==(const EntryControl&, const EntryControl&) = default;
};

// The editor's controls as the check reads them.
class EntryFieldsView {
 public:
  virtual ~EntryFieldsView() = default;
  // The position of a list's selected entry; nullopt without a selection.
  virtual std::optional<std::int32_t> selectedPosition(const EntryControl& list) const = 0;
  // The value kept by a list's selected entry; nullopt without a selection.
  virtual std::optional<std::int32_t> selectedValue(const EntryControl& list) const = 0;
  // A data box's text.
  virtual std::string text(const EntryControl& box) const = 0;
  virtual void focus(const EntryControl& control) = 0;
};

// Why a field of the entry cannot be taken.
enum class EntryFault {
  Missing,     // no choice, or an empty box
  OutOfRange,  // a value its place in the words cannot hold
};

struct EntryProblem {
  EntryControl control;
  EntryFault fault = EntryFault::Missing;
  FieldRange range{};  // OutOfRange: the values the field can hold
  friend bool operator==(const EntryProblem&, const EntryProblem&) = default;
};

// The first field of the entry's layout that cannot be taken; nullopt when
// the entry is complete. The result's control has the focus.
std::optional<EntryProblem> boFocusMissingField(const model::DecodedTableEntry& entry, bool tableFormat,
                                                EntryFieldsView& view);

// The label that names `control` in the editor (lblData(i) for txtData(i),
// lblCode for cmbCode ...); a control without one names itself.
EntryControl labelOf(const EntryControl& control);

// The message of a field out of range: `message` with its marks %1, %2 and
// %3 filled by the field's name, the least and the greatest value.
std::string outOfRangeText(const std::string& message, const std::string& field, FieldRange range);

}  // namespace tev::tables
