/*
 * Holds the operation table in two forms, raw words and decoded fields, next to the type names
 * read from a text. vStoreTableEntry takes in an entry, keeps its words and hands them to
 * vStoreDecodedEntry, which decodes them under boTableFormat. That flag is read at the moment of
 * each conversion, so vSetTableFormat belongs before the entries are stored: changing it later
 * does not decode the kept records again.
 */
#include "tool/services/model/table_model.h"

#include "tool/services/model/definition_text.h"
#include "tool/services/model/field_number.h"
#include "tool/services/model/table_codec.h"

namespace tev::model {
namespace {

// Fields a line of the operation-type name file must have: type and four names.
constexpr std::size_t kTypeNameFields = 5;

}  // namespace

void TableModel::clearTypeNames() {
  wTableTypeMax = 0;
  for (auto& slot : udTableTypeNames) {
    slot.boPresent = kFlagOff;
    slot.wType = 0;
    slot.csNames[0].clear();
    slot.csNames[1].clear();
  }
}

std::int32_t TableModel::loadTableNameText(std::string_view text) {
  clearTypeNames();
  return walkDefinitionRows(text, kTypeNameFields, wRejectedLines, [&](const Fields& fields) {
    auto type = fieldToInt16(fields[0]);
    if (!type) return RowOutcome::Fault;
    if (*type < 0 || *type >= kOpTypeSlots) return RowOutcome::Refused;
    OpTypeName& slot = udTableTypeNames[static_cast<std::size_t>(*type)];
    // A type listed twice ends up with the names of its later line, since the slot is simply
    // overwritten.
    slot.boPresent = kFlagOn;
    slot.wType = *type;
    for (std::size_t i = 0; i < kLanguages; ++i) slot.csNames[i] = cleanField(fields[i + 1]);
    if (*type > wTableTypeMax) wTableTypeMax = *type;
    return RowOutcome::Stored;
  });
}

std::string TableModel::csGetTableTypeName(std::int32_t type, std::int32_t language) const {
  if (type < 0 || type >= kOpTypeSlots) return {};
  return udTableTypeNames[static_cast<std::size_t>(type)].csNames[languageColumn(language)];
}

void TableModel::vStoreTableEntry(std::int32_t number, std::int32_t hReg, std::int32_t hParam0,
                                  std::int32_t wParam1) {
  if (number < 0 || number >= kTableSlots) {
    ++wRejectedEntries;
    return;
  }
  udTableEntries[static_cast<std::size_t>(number)] = OperationTableEntry{hReg, hParam0, wParam1};
  vStoreDecodedEntry(number, hReg, hParam0, wParam1);
  // Entries may arrive in any order: after 10, storing 3 leaves the maximum at 10.
  if (number > wTableMax) wTableMax = number;
}

void TableModel::vStoreDecodedEntry(std::int32_t number, std::int32_t hReg, std::int32_t hParam0,
                                    std::int32_t wParam1) {
  if (number < 0 || number >= kDecodedTableEntries) return;
  // The decoder leaves alone the fields a type does not use, so decoding into a new record keeps
  // leftovers of the slot's former type out of the table.
  DecodedTableEntry record;
  vDecodeTableEntry(record, hReg, hParam0, wParam1);
  udDecodedTable[static_cast<std::size_t>(number)] = record;
}

void TableModel::vDecodeTableEntry(DecodedTableEntry& record, std::int32_t hReg, std::int32_t hParam0,
                                   std::int32_t wParam1) const {
  decodeTableEntry(record, OperationTableEntry{hReg, hParam0, wParam1}, boTableFormat != 0);
}

void TableModel::vEncodeTableEntry(const DecodedTableEntry& record, std::int32_t& hReg, std::int32_t& hParam0,
                                   std::int32_t& wParam1) const {
  OperationTableEntry words = encodeTableEntry(record, boTableFormat != 0);
  hReg = words.hReg;
  hParam0 = words.hParam0;
  wParam1 = words.wParam1;
}

void TableModel::vSetTableFormat(bool portOpen, std::int32_t motorType) {
  boTableFormat = flagOf(portOpen && motorType == 1);
}

}  // namespace tev::model
