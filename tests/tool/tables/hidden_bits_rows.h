#pragma once
// Entries of every layout whose words set bits that no field of the entry
// editor shows (register bit 7, the homing layouts' unused bits, the
// parameter words a type or form does not use), for the tests that an entry
// taken into the editor and given back unedited keeps every bit. The references name parameter 12 and monitor 300 and the branch
// table 5, which the sample lists offer, so that the editor takes each entry
// as complete (but for the calculation type 9, which no list offers).

#include <cstdint>

#include "tool/services/model/model_types.h"
#include "tool/services/model/table_codec.h"

namespace tev::tables::testing {

struct HiddenBitsRow {
  const char* name;
  model::OperationTableEntry words;  // hReg and hParam0 as 16-bit words
  bool layoutS;                      // the table format of type 3
  bool editorCompletes = true;       // OK takes the entry as it shows it
};

inline model::OperationTableEntry hiddenBitsWords(std::uint32_t reg, std::uint32_t p0, std::uint32_t p1) {
  return {model::signExtend16(reg), model::signExtend16(p0), static_cast<std::int32_t>(p1)};
}

inline const HiddenBitsRow kHiddenBitsRows[] = {
    // Type 0 with bit 7; next table 5, continue: its parameter words are unused.
    {"RegisterBit7AndUnusedWords", hiddenBitsWords(0x4580, 0x1234, 0x56789ABC), false},
    // The template's homing entry: bit 1 of parameter word 0 is unused.
    {"HomingLayoutO", hiddenBitsWords(0xC103, 0x0123, 0x11223344), false},
    {"HomingLayoutS", hiddenBitsWords(0x0003, 0x0107, 0x00000055), true},
    // Indirect: bits 8-31 of parameter word 1 are not the reference's.
    {"IndirectPosition", hiddenBitsWords(0x0004, 0x0100, 0x1234560C), false},
    {"Dwell", hiddenBitsWords(0x0010, 1000, 0x00007777), false},
    {"CalculationOneReference", hiddenBitsWords(0x0018, 0x0C01, 0xABCD0080), false},
    {"CalculationTwoReferences", hiddenBitsWords(0x0018, 0x0C06, 0x1234800C), false},
    {"CalculationTypeNine", hiddenBitsWords(0x0018, 0x0C09, 0x00000042), false, false},
    // Bits 4-7 and 14-15 of parameter word 0 are not the branch's.
    {"Branch", hiddenBitsWords(0x001E, 0xC5F2, 0x5678800C), false},
    {"CommandWithoutAValue", hiddenBitsWords(0x001F, 0x0100, 0x00009999), false},
    {"CommandWithAReference", hiddenBitsWords(0x001F, 0x0101, 0xFFFF000C), false},
    {"TypeWithoutALayout", hiddenBitsWords(0x0009, 0x7FFF, 0xFFFFFFFF), false},
};

}  // namespace tev::tables::testing
