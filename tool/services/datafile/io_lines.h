#pragma once
// The lines of the I/O block of the drive data text format, written and read.
//
//   count row         "In Bit" / "Out Bit" padded to 24, "| ", the count
//   initial-map row   the row 0-7 left-aligned in 24, "| ", one byte of a map
//                     as eight digits bit 7 first with a blank after the
//                     fourth, " # ", the block label
//   assignment row    physical block left-aligned in 24, two blanks,
//                     physical bit in 23, "| ", logical block in 23 or "-",
//                     two blanks, logical bit in 23 or "-"; then a comment
//                     line "# " and the English name of the logical signal,
//                     or "# No assign"
//   bit-logic row     the block left-aligned in 24, "| ", eight flags bit 7
//                     first with a blank after the fourth ("x" for a bit at
//                     or beyond the bit count)
//
// Rows 0-3 of the initial maps are map 1 bits 0-7, 8-15, 16-23, 24-31 (blocks
// 3, 2, 1, 0); rows 4-7 the same of map 2 (blocks 7, 6, 5, 4).

#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/datafile/line_parse.h"
#include "tool/services/model/model_types.h"

namespace tev::datafile {

inline constexpr std::size_t kIoKeyWidth = 24;
inline constexpr std::int32_t kInitRows = 8;
// The physical bits a block of the file can describe: blocks 0-7.
inline constexpr std::int32_t kFileBitsMax = model::kIoBlocksInUse * 8;

void vAddCountRow(std::u16string& buffer, std::u16string_view key, std::int32_t count);
void vAddInitLine(std::u16string& buffer, std::int32_t row, std::int32_t map1, std::int32_t map2);
// The assignment row of physical bit (block, bit) and its comment line, the
// name from `names` (the English column). A logical block or bit outside the
// name table gives an empty name.
void vAddAssignLine(std::u16string& buffer, std::int32_t block, std::int32_t bit, const model::IoAssign& record,
                    const model::BlockBitTable<model::IoName>& names);
inline void vAddAssignInLine(std::u16string& buffer, std::int32_t block, std::int32_t bit,
                             const model::IoAssign& record, const model::BlockBitTable<model::IoName>& names) {
  vAddAssignLine(buffer, block, bit, record, names);
}
inline void vAddAssignOutLine(std::u16string& buffer, std::int32_t block, std::int32_t bit,
                              const model::IoAssign& record, const model::BlockBitTable<model::IoName>& names) {
  vAddAssignLine(buffer, block, bit, record, names);
}
// The bit-logic row of one block.
void vAddLogicLine(std::u16string& buffer, std::int32_t block, std::int32_t bitCount,
                   const model::BlockBitTable<model::IoAssign>& table);
// How many bit-logic rows a bit count gives: through the first block that the
// count does not fill, and through block 7 at the most.
std::int32_t logicRowCount(std::int32_t bitCount);

// Reading. A count is held to 0-64 bits or 0-8 registers; one beyond 16
// bits refuses the file. Bits that a row does not give (fewer than eight
// flags) keep their values: `mask` marks the bits given, `bits` their values.
struct IoCountData {
  enum class Kind { InBit, OutBit, InReg, OutReg } kind = Kind::InBit;
  std::int16_t count = 0;
};
struct InitRowData {
  std::int32_t row = 0;
  std::uint8_t mask = 0;
  std::uint8_t bits = 0;
};
struct AssignRowData {
  std::int32_t block = 0;
  std::int32_t bit = 0;
  bool assigned = false;
  std::int16_t logicalBlock = 0;
  std::int16_t logicalBit = 0;
};
struct RegAssignRowData {
  std::int32_t index = 0;
  std::int16_t number = 0;
};
struct LogicRowData {
  std::int32_t block = 0;
  std::uint8_t mask = 0;
  std::uint8_t bits = 0;
};

LineParse<IoCountData> parseIoCountLine(std::u16string_view line);
LineParse<InitRowData> parseInitLine(std::u16string_view line);
LineParse<AssignRowData> parseAssignLine(std::u16string_view line);
LineParse<RegAssignRowData> parseRegAssignLine(std::u16string_view line);
LineParse<LogicRowData> parseLogicLine(std::u16string_view line);

// The row's byte applied to its map (row 0-3 map 1, 4-7 map 2).
void applyInitRow(const InitRowData& row, std::int32_t& map1, std::int32_t& map2);

}  // namespace tev::datafile
