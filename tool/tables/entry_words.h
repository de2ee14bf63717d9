#pragma once
// The words of the operation-table entry editor's entry: what it takes in,
// what OK writes, and vShowEntryWords's texts of them. Qt-free.
//
// The editor takes an entry as its words and decodes them afresh under the
// current table format (a copy decoded under the other format would show a
// homing entry's bits in the fields of the other layout and lose them). The
// words it writes are the encoder's, except for the bits that no field shows:
// a bit that neither the entry's layout as it came nor its layout now names
// (register bit 7, bits 1-2 of a homing entry's parameter word 0, the
// parameter words of a type without fields ...) keeps the value it came
// with, so that OK without an edit writes the entry as it was. A bit that
// the entry's former layout named and its new one does not (after a change
// of type or form) is the encoder's: 0, or the sign of a second reference.
//
// The preview shows the register word and parameter word 0 in four
// upper-case hex digits (their low 16 bits), parameter word 1 in eight.

#include <string>

#include "tool/services/model/model_types.h"

namespace tev::model {
class TableModel;
}

namespace tev::tables {

// The entry as it came into the editor: its words and their fields.
struct EntryOrigin {
  model::OperationTableEntry words{};
  model::DecodedTableEntry entry{};
};

// `words` decoded under the codec's table format.
EntryOrigin entryOrigin(const model::TableModel& codec, const model::OperationTableEntry& words);

// The words OK writes for `entry`, edited from `origin` (hReg and hParam0
// sign-extended from 16 bits, as the encoder gives them).
model::OperationTableEntry editedWords(const model::TableModel& codec, const EntryOrigin& origin,
                                       const model::DecodedTableEntry& entry);

struct EntryWordTexts {
  std::string reg;     // txtReg
  std::string param0;  // txtP0
  std::string param1;  // txtP1
  friend bool operator==(const EntryWordTexts&, const EntryWordTexts&) = default;
};

EntryWordTexts entryWordTexts(const model::OperationTableEntry& words);
// The texts of the words `entry` encodes to, without an origin.
EntryWordTexts entryWordTexts(const model::TableModel& codec, const model::DecodedTableEntry& entry);

}  // namespace tev::tables
