#pragma once
// The lines of the table block of the drive data text format.
//
//   table line    the table number left-aligned in 24, "| ", the register
//                 word in 4 hexadecimal digits and 8 blanks, a blank,
//                 parameter word 0 in 4 digits and 8 blanks, a blank,
//                 parameter word 1 in 8 digits and 4 blanks
//   comment line  "#" and 23 blanks, "| ", two blanks, the label cut or
//                 padded to 17, " : ", the value; only "#", 23 blanks and "| "
//                 when both are empty
//
// The comment lines spell out the decoded entry for operation types 0, 1, 3,
// 4, 5, 16, 24, 30 and 31; the reader takes only the table lines back.

#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/datafile/line_parse.h"
#include "tool/services/model/model_types.h"

namespace tev::model {
class TableModel;
}

namespace tev::datafile {

inline constexpr std::size_t kTableNoteLabelWidth = 17;

void vAddTableNote(std::u16string& buffer, std::u16string_view label, std::u16string_view value);
// The table line of entry `number` and its comment lines, decoded under the
// table format of `tables` and named from its English type names.
void vAddTableLine(std::u16string& buffer, std::int32_t number, const model::OperationTableEntry& words,
                   const model::TableModel& tables);

struct TableLineData {
  std::int32_t number = 0;
  model::OperationTableEntry words;
};

// A table line: the number from columns 1-2 (0..64), the register word and
// parameter word 0 from the 4 characters at columns 27 and 40 (16 bits,
// sign-extended; a text that is not hexadecimal reads 0), parameter word 1
// from the 8 characters at column 53 (refused when not hexadecimal).
LineParse<TableLineData> parseTableLine(std::u16string_view line);

}  // namespace tev::datafile
