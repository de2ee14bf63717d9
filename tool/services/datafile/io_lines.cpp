/*
 * Turns I/O counts, initial maps, assignments and logic flags into text rows and reads such rows
 * back. Both directions are tied by fixed columns: a width changed on the writing side must be
 * changed in the parsers too, or files no longer read back. The parsers keep no state and change
 * no table; they return a record or report the line as ignored, skipped or refused. applyInitRow
 * then merges a parsed initial row into the map words.
 */
#include "tool/services/datafile/io_lines.h"

#include "tool/services/datafile/text_columns.h"
#include "tool/services/model/io_model.h"

namespace tev::datafile {
namespace {

// In an assignment row the physical bit starts at column 27. The field and a two-character
// separator take 25 columns, which puts the logical block at 52 and the logical bit at 77, where
// parseAssignLine reads them.
constexpr std::size_t kIoFieldWidth = 23;
constexpr std::size_t kFlagColumn = 27;
// Eight flags and the blank that flagGroup puts after the fourth.
constexpr std::size_t kFlagChars = 9;

std::u16string keyCell(std::int32_t number) { return fitText(decimalText(number), kIoKeyWidth); }

// Eight characters, bit 7 first, with a blank after the fourth.
std::u16string flagGroup(const std::u16string& eight) { return eight.substr(0, 4) + u" " + eight.substr(4, 4); }

bool inIoTable(std::int32_t n) { return n >= 0 && n < model::kIoDim; }

// The flags of a row: the non-blank characters of the 9 from column 27 give
// bits 7, 6, ... in turn; "1" sets a bit, anything else clears it. False when
// there are more than eight.
bool readFlags(std::u16string_view line, std::uint8_t& mask, std::uint8_t& bits) {
  mask = 0;
  bits = 0;
  // The mask records which bits the row gave, so that a short row can leave the others alone: "10"
  // gives mask 0xC0 and bits 0x80.
  int bit = 7;
  for (char16_t c : columnText(line, kFlagColumn, kFlagChars)) {
    if (c == u' ') continue;
    // After eight flags the bit is -1, so a ninth non-blank character, which means the middle
    // blank is missing, fails the row.
    if (bit < 0) return false;
    mask = static_cast<std::uint8_t>(mask | (1u << bit));
    if (c == u'1') bits = static_cast<std::uint8_t>(bits | (1u << bit));
    --bit;
  }
  return true;
}

}  // namespace

void vAddCountRow(std::u16string& buffer, std::u16string_view key, std::int32_t count) {
  vAddLine(buffer, fitText(key, kIoKeyWidth) + u"| " + decimalText(count));
}

void vAddInitLine(std::u16string& buffer, std::int32_t row, std::int32_t map1, std::int32_t map2) {
  const auto map = static_cast<std::uint32_t>(row < 4 ? map1 : map2);
  // Rows take the lowest byte first, while the block in the remark counts down within each map:
  // with map1 0x12345678, row 0 writes 0x78 as "0111 1000" beside Block3, and row 4 starts map2 at
  // Block7. The remark lies beyond the columns readFlags looks at.
  const std::uint32_t byte = (map >> (8 * (row % 4))) & 0xFFu;
  const std::int32_t block = row < 4 ? 3 - row : 7 - (row - 4);
  vAddLine(buffer, keyCell(row) + u"| " + flagGroup(binaryText(byte, 8)) + u" # Block" + decimalText(block));
}

void vAddAssignLine(std::u16string& buffer, std::int32_t block, std::int32_t bit, const model::IoAssign& record,
                    const model::BlockBitTable<model::IoName>& names) {
  const bool assigned = record.boAssign != 0;
  // An unassigned position gets "-" in both logical fields, which parseAssignLine reads back as
  // unassigned.
  auto logical = [&](std::int16_t n) { return fitText(assigned ? decimalText(n) : u"-", kIoFieldWidth); };
  vAddLine(buffer, keyCell(block) + u"  " + fitText(decimalText(bit), kIoFieldWidth) + u"| " +
                       logical(record.hLBlock) + u"  " + logical(record.hLBit));
  if (!assigned) {
    vAddLine(buffer, u"# No assign");
    return;
  }
  std::u16string name;
  // A record's logical numbers can lie outside the name table, since parseAssignLine does not
  // check their range; the remark line is then written without a name.
  if (model::BlockBitTable<model::IoName>::inRange(record.hLBlock, record.hLBit)) {
    name = oneLine(names.at(record.hLBlock, record.hLBit).csNames[model::languageColumn(1)]);
  }
  vAddLine(buffer, u"# " + name);
}

void vAddLogicLine(std::u16string& buffer, std::int32_t block, std::int32_t bitCount,
                   const model::BlockBitTable<model::IoAssign>& table) {
  std::u16string flags;
  for (std::int32_t bit = 7; bit >= 0; --bit) {
    // Positions at or beyond the count show x and their table entry is not read. With 12 bits,
    // block 1 shows x for bits 7 to 4. Read back, an x counts as a given flag that is clear.
    if (block * 8 + bit >= bitCount) {
      flags += u'x';
    } else {
      flags += table.at(block, bit).boLogic ? u'1' : u'0';
    }
  }
  vAddLine(buffer, keyCell(block) + u"| " + flagGroup(flags));
}

std::int32_t logicRowCount(std::int32_t bitCount) {
  for (std::int32_t block = 0; block < model::kIoBlocksInUse; ++block) {
    // Stops at the first block the count does not fill: 12 bits give 2 rows, and 16 give 3, the
    // last one all x.
    if (bitCount < 8 * block + 8) return block + 1;
  }
  return model::kIoBlocksInUse;
}

LineParse<IoCountData> parseIoCountLine(std::u16string_view line) {
  using Result = LineParse<IoCountData>;
  if (isIgnoredDataLine(line)) return Result::ignored();
  using Kind = IoCountData::Kind;
  static constexpr std::pair<std::u16string_view, Kind> kKeys[] = {
      {u"in bit", Kind::InBit}, {u"out bit", Kind::OutBit}, {u"in reg", Kind::InReg}, {u"out reg", Kind::OutReg}};
  const std::u16string lower = lowerAscii(line);
  for (const auto& [key, kind] : kKeys) {
    // The key may stand anywhere in the line and in any letter case; the first match in kKeys
    // decides.
    if (lower.find(key) == std::u16string::npos) continue;
    std::optional<std::int32_t> count = leadingInteger(columnText(line, 27), INT16_MIN, INT16_MAX);
    // A count that gives no 16-bit value refuses the line, whereas the row parsers below only skip
    // a bad row.
    if (!count) return Result::refused(services::csGetLangText(kTextCountOutside16Bits));
    // Held to what the tables hold, as the drive's counts are.
    const bool bits = kind == Kind::InBit || kind == Kind::OutBit;
    return Result::parsed({kind, bits ? model::IoModel::heldBitCount(*count) : model::IoModel::heldRegCount(*count)});
  }
  return Result::ignored();
}

LineParse<InitRowData> parseInitLine(std::u16string_view line) {
  using Result = LineParse<InitRowData>;
  if (isIgnoredDataLine(line)) return Result::ignored();
  InitRowData data;
  // Without a number in the key cell, -1 makes the row fail the range test instead of passing as
  // row 0.
  data.row = leadingInteger(trimBlanks(columnText(line, 1, kIoKeyWidth))).value_or(-1);
  if (data.row < 0 || data.row >= kInitRows) return Result::skipped(outsideReason(kTextInitRow, data.row, 7));
  if (!readFlags(line, data.mask, data.bits)) return Result::skipped(services::csGetLangText(kTextInitRowFlags));
  return Result::parsed(data);
}

LineParse<AssignRowData> parseAssignLine(std::u16string_view line) {
  using Result = LineParse<AssignRowData>;
  if (isIgnoredDataLine(line)) return Result::ignored();
  AssignRowData data;
  data.block = leadingInteger(columnText(line, 1, 2)).value_or(0);
  data.bit = leadingInteger(columnText(line, 27, 2)).value_or(0);
  if (!inIoTable(data.block)) return Result::skipped(outsideReason(kTextPhysicalBlock, data.block, 8));
  if (!inIoTable(data.bit)) return Result::skipped(outsideReason(kTextPhysicalBit, data.bit, 8));
  // Column 77 holds the first character of the logical bit, so an unassigned row whose trailing
  // blanks were cut still passes.
  if (line.size() < 77) return Result::skipped(services::csGetLangText(kTextAssignRowShort));
  const std::u16string_view logicalBlock = trimBlanks(columnText(line, 52, 2));
  const std::u16string_view logicalBit = trimBlanks(columnText(line, 77, 2));
  // A "-" in either field is enough, so a negative number also counts as unassigned.
  data.assigned = !logicalBlock.starts_with(u'-') && !logicalBit.starts_with(u'-');
  if (data.assigned) {
    data.logicalBlock = static_cast<std::int16_t>(leadingInteger(logicalBlock).value_or(0));
    data.logicalBit = static_cast<std::int16_t>(leadingInteger(logicalBit).value_or(0));
  }
  return Result::parsed(data);
}

LineParse<RegAssignRowData> parseRegAssignLine(std::u16string_view line) {
  using Result = LineParse<RegAssignRowData>;
  if (isIgnoredDataLine(line)) return Result::ignored();
  RegAssignRowData data;
  data.index = leadingInteger(columnText(line, 1, 2)).value_or(0);
  if (data.index < 0 || data.index > 7) return Result::skipped(outsideReason(kTextRegister, data.index, 7));
  // Two characters cannot exceed 16 bits, so the cast loses nothing.
  data.number = static_cast<std::int16_t>(leadingInteger(columnText(line, 27, 2)).value_or(0));
  return Result::parsed(data);
}

LineParse<LogicRowData> parseLogicLine(std::u16string_view line) {
  using Result = LineParse<LogicRowData>;
  if (isIgnoredDataLine(line)) return Result::ignored();
  LogicRowData data;
  // An unreadable block becomes -1 and is skipped, as in parseInitLine, but the limit is that of
  // the I/O tables.
  data.block = leadingInteger(trimBlanks(columnText(line, 1, kIoKeyWidth))).value_or(-1);
  if (!inIoTable(data.block)) return Result::skipped(outsideReason(kTextLogicBlock, data.block, 8));
  if (!readFlags(line, data.mask, data.bits)) return Result::skipped(services::csGetLangText(kTextLogicRowFlags));
  return Result::parsed(data);
}

void applyInitRow(const InitRowData& row, std::int32_t& map1, std::int32_t& map2) {
  std::int32_t& map = row.row < 4 ? map1 : map2;
  auto word = static_cast<std::uint32_t>(map);
  const int shift = 8 * (row.row % 4);
  const std::uint32_t mask = static_cast<std::uint32_t>(row.mask) << shift;
  // Only bits in the mask change. Row 5 with mask 0xC0 and bits 0x80 shifts by 8 in map2, setting
  // bit 15 and clearing bit 14. The work is done unsigned because rows 3 and 7 reach the sign bit.
  word = (word & ~mask) | ((static_cast<std::uint32_t>(row.bits) << shift) & mask);
  map = static_cast<std::int32_t>(word);
}

}  // namespace tev::datafile
