#pragma once
// vShowEntryWords of the operation-table entry editor: the three words the
// entry encodes to (under the current table format), as the preview boxes
// show them: the register word and parameter word 0 in four upper-case hex
// digits (their low 16 bits), parameter word 1 in eight. These are the words
// OK writes. Qt-free.

#include <string>

#include "tool/services/model/model_types.h"

namespace tev::model {
class TableModel;
}

namespace tev::tables {

struct EntryWordTexts {
  std::string reg;     // txtReg
  std::string param0;  // txtP0
  std::string param1;  // txtP1
  friend bool operator==(const EntryWordTexts&, const EntryWordTexts&) = default;
};

EntryWordTexts entryWordTexts(const model::TableModel& codec, const model::DecodedTableEntry& entry);

}  // namespace tev::tables
