#pragma once
// The editor's page parameter table (wPageParamTable): column n (1 to 5) lists
// page n's parameter numbers in the order the page reads them and ends with
// -1; column 0 is not used. Columns 1, 3, 4 and 5 hold fixed lists; column 2
// the numbers of the group shown on the list page, which holds up to 129
// numbers (model::kDefSlots), so a column has room for 129 numbers and the
// end marker. Every index is checked: reads outside give -1, writes outside
// are dropped.

#include <array>
#include <cstdint>
#include <span>

#include "tool/services/model/model_types.h"

namespace tev::params {

inline constexpr std::int32_t kPageCount = 5;
inline constexpr std::int32_t kPageRows = model::kDefSlots + 1;
inline constexpr std::int32_t kPageColumns = kPageCount + 1;
inline constexpr std::int32_t kEndMarker = -1;

// The page numbers.
inline constexpr std::int32_t kPageRegister = 1;
inline constexpr std::int32_t kPageList = 2;
inline constexpr std::int32_t kPageServo = 3;
inline constexpr std::int32_t kPageFilter = 4;
inline constexpr std::int32_t kPageMonitor = 5;

// The fixed columns.
inline constexpr std::array<std::int32_t, 9> kRegisterNumbers = {38, 39, 110, 98, 99, 120, 119, 82, 83};
inline constexpr std::array<std::int32_t, 19> kServoNumbers = {0, 1, 2, 4, 6, 3, 5, 7, 8, 10,
                                                               12, 9, 11, 13, 14, 15, 16, 59, 110};
inline constexpr std::array<std::int32_t, 10> kFilterNumbers = {20, 21, 22, 23, 24, 25, 27, 26, 28, 98};
inline constexpr std::array<std::int32_t, 8> kMonitorNumbers = {30, 31, 32, 33, 34, 35, 36, 37};

// Rows of the servo column: the first group (rows 0 and 1) and the second
// group (rows 2 to 17) of the servo page; row 18 (#110) is only read.
inline constexpr std::int32_t kServoFirstGroupRows = 2;
inline constexpr std::int32_t kServoEditRows = 18;

class PageParamTable {
 public:
  PageParamTable();

  // The entry, or -1 outside the table.
  std::int32_t at(std::int32_t row, std::int32_t column) const;
  // Writes the entry; a place outside the table is dropped.
  void set(std::int32_t row, std::int32_t column, std::int32_t number);

  // The numbers of `column` before its first -1 (at most all rows).
  std::int32_t count(std::int32_t column) const;

  // vClearPageColumn: every row of the column := -1.
  void vClearPageColumn(std::int32_t page);
  // vFillGroupColumn: rows 0 to count-1 of column 2 := the numbers, each
  // followed by -1. Numbers beyond the column's room are dropped.
  void vFillGroupColumn(std::span<const std::int32_t> numbers);
  void vFillRegisterColumn() { fill(kPageRegister, kRegisterNumbers); }
  void vFillServoColumn() { fill(kPageServo, kServoNumbers); }
  void vFillFilterColumn() { fill(kPageFilter, kFilterNumbers); }
  void vFillMonitorColumn() { fill(kPageMonitor, kMonitorNumbers); }

 private:
  // The listed rows and the end marker; rows after it keep what they held.
  void fill(std::int32_t column, std::span<const std::int32_t> numbers);

  std::array<std::array<std::int32_t, kPageColumns>, kPageRows> rows_{};
};

}  // namespace tev::params
