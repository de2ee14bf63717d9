/*
 * Builds the text rows of the grid from decoded table entries. tableGridRows walks the window
 * copy, looks up each entry's type name and passes both to tableRowTexts, which puts the type
 * name, the flag texts and the next number through cutText. The flag texts come in as a parameter,
 * so one call of currentFlagTexts can serve a whole list.
 */
#include "tool/tables/table_rows.h"

#include "platform/codepage/utf.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/table_model.h"
#include "tool/tables/table_set.h"

namespace tev::tables {

std::string cutText(const std::string& text, std::size_t size) {
  std::u16string wide = codepage::toUtf16(text);
  if (wide.size() <= size) return text;
  // With size 7 and a surrogate pair at indexes 6 and 7, the cut moves back and 6 units remain.
  std::size_t keep = size;
  // A high surrogate at the cut would leave half a character.
  if (keep > 0 && codepage::isHighSurrogate(wide[keep - 1])) --keep;
  wide.resize(keep);
  return codepage::toUtf8(wide);
}

TableRowTexts tableRowTexts(std::int32_t no, const model::DecodedTableEntry& entry, const std::string& typeName,
                            const FlagTexts& flags) {
  auto flag = [&](std::uint8_t on) { return cutText(on ? flags.set : flags.clear, kFlagSize); };
  TableRowTexts row;
  row.no = no;
  row.code = cutText(typeName, kCodeSize);
  row.mfunc = flag(entry.boMFunc);
  row.mpara = flag(entry.boMPara);
  row.coin = flag(entry.boInPosition);
  row.cont = flag(entry.boContinue);
  // Next table 64 gives "64", which just fills the two units of kNextSize.
  row.next = entry.boContinue ? cutText(std::to_string(entry.wNextTable), kNextSize) : std::string("--");
  return row;
}

std::vector<TableRowTexts> tableGridRows(const TableSet& set, const model::TableModel& names, std::int32_t language,
                                         const FlagTexts& flags) {
  std::vector<TableRowTexts> rows;
  // wListTableMax is the highest number, not a count, so it is included: 9 gives ten rows. The
  // second bound keeps the index inside the array.
  for (std::int32_t i = 0; i <= set.wListTableMax && i < model::kTableSlots; ++i) {
    const model::DecodedTableEntry& entry = set.udListDecodedTable[static_cast<std::size_t>(i)];
    rows.push_back(tableRowTexts(i, entry, names.csGetTableTypeName(entry.wType, language), flags));
  }
  return rows;
}

FlagTexts currentFlagTexts() {
  return {services::csGetLangText(kTextFlagSet), services::csGetLangText(kTextFlagClear)};
}

}  // namespace tev::tables
