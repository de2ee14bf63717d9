#pragma once
// boFocusMissingField of the operation-table entry editor without widgets:
// the fields a layout requires, tested in order; the first one that is
// missing gets the focus. A list is missing without a selected entry; a data
// box is missing when its text is empty (blanks count as text). A box's
// number is read as its lost-focus step reads it (the leading number). A field
// whose value its bits cannot hold counts as missing too, so that OK never
// hands the encoder a value it would cut: a data box whose number does not
// fit its field, an operation type outside 0..31, table 64 in cmbTableNo, or
// in cmbNext while continue is set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"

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

// The first missing field of the entry's layout; nullopt when the entry is
// complete. The result's control has the focus.
std::optional<EntryControl> boFocusMissingField(const model::DecodedTableEntry& entry, bool tableFormat,
                                                EntryFieldsView& view);

}  // namespace tev::tables
