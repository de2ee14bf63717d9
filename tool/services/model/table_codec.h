#pragma once
// The bit layout of an operation-table entry: decoding the three words into
// separate fields and encoding the fields back.
//
// hReg: type in bits 0-4, M-function bit 5, M-parameter bit 6, next table bits
// 8-13, continue bit 14, wait for in-position bit 15. hParam0 and wParam1 are
// laid out by type (types 3, 4, 5, 16, 24, 30, 31; every other type uses
// neither). Type 3 has two layouts: S (positioning style, while the table
// format flag is set) and O (homing, while it is clear).
//
// A reference names a parameter (0..127) or a monitor (300..427) in one byte:
// the number in bits 0-6, bit 7 the monitor mark. The second reference of set
// type 6 and type 30 sits in bits 8-15; with its mark set the encoder writes it
// sign-extended (bits 15-31 set), as the drive's files hold it.
//
// hReg and hParam0 are produced sign-extended from 16 bits; only their low 16
// bits are looked at. The comparison value of set types 4 and 5 is a signed
// 24-bit number in bits 8-31 (-8388608..8388607). Every field is masked to its
// width when encoding: values that do not fit are refused by the editors before
// they get here. Decoding never fails: bits a layout does not name are ignored.

#include <cstdint>

#include "tool/services/model/model_types.h"

namespace tev::model {

inline constexpr std::int32_t kTypeHoming = 3;
inline constexpr std::int32_t kTypeAbsolute = 4;
inline constexpr std::int32_t kTypeIncremental = 5;
inline constexpr std::int32_t kTypeDwell = 16;
inline constexpr std::int32_t kTypeSetParam = 24;
inline constexpr std::int32_t kTypeCondJump = 30;
inline constexpr std::int32_t kTypeCommand = 31;

// Writes the fields of the entry's type into `record`; fields the type does not
// use keep what they held.
void decodeTableEntry(DecodedTableEntry& record, const OperationTableEntry& words, bool layoutS);
// The three words of a record.
OperationTableEntry encodeTableEntry(const DecodedTableEntry& record, bool layoutS);
// The bits of the three words that the record's layout names (its type, and
// for types 4, 5, 24 and 31 the choice that picks the parameter word's
// form): set in the masks returned, hReg and hParam0 in their low 16 bits.
// The decoder reads exactly these bits; every other bit is one the layout
// does not use (register bit 7, hParam0 bits 1-2 of layout O ...).
OperationTableEntry namedTableBits(const DecodedTableEntry& record, bool layoutS);

// A 16-bit word sign-extended to 32 bits.
constexpr std::int32_t signExtend16(std::uint32_t word) {
  return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(word & 0xFFFFu)));
}

}  // namespace tev::model
