#pragma once
// The operation tables as the drive holds them, their decoded form, and the
// names of the operation types from TABLE_NAME.CSV.
//
// Entry numbers come from the drive: a number outside 0..64 is skipped and
// counted (`wRejectedEntries`), never stored. Type numbers of the name file
// outside 0..32, and lines with fewer than five fields, are skipped and counted
// (`wRejectedLines`).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/model/model_types.h"

namespace tev::model {

class TableModel {
 public:
  std::array<OperationTableEntry, kTableSlots> udTableEntries{};
  std::array<DecodedTableEntry, kTableSlots> udDecodedTable{};  // 0..63 filled, 64 never
  std::int32_t wTableMax = 0;  // highest entry number stored; only rises
  std::array<OpTypeName, kOpTypeSlots> udTableTypeNames{};
  std::int32_t wTableTypeMax = 0;
  std::uint8_t boTableFormat = 0;  // layout S of type 3

  std::int32_t wRejectedEntries = 0;
  std::int32_t wRejectedLines = 0;

  // Marks every type absent, with empty J and E names; wTableTypeMax 0.
  void clearTypeNames();
  // Reads the text of TABLE_NAME.CSV (clearing the types first): 0, or -1 on a conversion fault (the
  // types read before it stay).
  std::int32_t loadTableNameText(std::string_view text);
  // The name of a type in the given language; "" for a type outside 0..32.
  std::string csGetTableTypeName(std::int32_t type, std::int32_t language) const;

  // One entry of an upload: stores the words, decodes entries below 64 and
  // raises wTableMax.
  void vStoreTableEntry(std::int32_t number, std::int32_t hReg, std::int32_t hParam0, std::int32_t wParam1);
  void vStoreDecodedEntry(std::int32_t number, std::int32_t hReg, std::int32_t hParam0, std::int32_t wParam1);

  // The codec under the current table format.
  void vDecodeTableEntry(DecodedTableEntry& record, std::int32_t hReg, std::int32_t hParam0,
                         std::int32_t wParam1) const;
  void vEncodeTableEntry(const DecodedTableEntry& record, std::int32_t& hReg, std::int32_t& hParam0,
                         std::int32_t& wParam1) const;

  // Layout S of type 3 only while a port is open and the motor type is 1.
  void vSetTableFormat(bool portOpen, std::int32_t motorType);
};

}  // namespace tev::model
