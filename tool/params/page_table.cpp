/*
 * Keeps each page's parameter numbers as a column closed by -1; count() scans for that marker, so
 * a fill must leave one behind its last number.
 */
#include "tool/params/page_table.h"

#include <algorithm>

namespace tev::params {
namespace {

// Must hold before the size_t casts, which would turn a negative index into a huge one.
bool inside(std::int32_t row, std::int32_t column) {
  return row >= 0 && row < kPageRows && column >= 0 && column < kPageColumns;
}

}  // namespace

// Zero would not do as the empty value: #0 is a listed servo parameter, so count() would run on.
PageParamTable::PageParamTable() {
  for (auto& row : rows_) row.fill(kEndMarker);
}

std::int32_t PageParamTable::at(std::int32_t row, std::int32_t column) const {
  return inside(row, column) ? rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : kEndMarker;
}

void PageParamTable::set(std::int32_t row, std::int32_t column, std::int32_t number) {
  if (inside(row, column)) rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = number;
}

std::int32_t PageParamTable::count(std::int32_t column) const {
  std::int32_t n = 0;
  while (n < kPageRows && at(n, column) != kEndMarker) ++n;
  return n;
}

void PageParamTable::vClearPageColumn(std::int32_t page) {
  for (std::int32_t row = 0; row < kPageRows; ++row) set(row, page, kEndMarker);
}

void PageParamTable::vFillGroupColumn(std::span<const std::int32_t> numbers) {
  // The last row keeps the end marker, so the column always ends.
  const std::size_t room = static_cast<std::size_t>(kPageRows - 1);
  const std::size_t n = std::min(numbers.size(), room);
  // {5, 7} gives 5, -1, then 7 over that -1 and -1 in row 2; an empty span leaves the old column.
  for (std::size_t i = 0; i < n; ++i) {
    set(static_cast<std::int32_t>(i), kPageList, numbers[i]);
    set(static_cast<std::int32_t>(i + 1), kPageList, kEndMarker);
  }
}

void PageParamTable::fill(std::int32_t column, std::span<const std::int32_t> numbers) {
  std::int32_t row = 0;
  // Eight numbers take rows 0 to 7 and the marker row 8; a list filling all rows would have its
  // marker dropped by set().
  for (std::int32_t number : numbers) set(row++, column, number);
  set(row, column, kEndMarker);
}

}  // namespace tev::params
