#pragma once
// The texts of the table list's grid rows, one row per entry of the window
// copy, built without a widget. Each text is cut to its field's size
// (UTF-16 units, as the grid's fields count them).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"

namespace tev::model {
class TableModel;
}

namespace tev::tables {

class TableSet;

// Field sizes of the grid's text columns.
inline constexpr std::size_t kCodeSize = 32;
inline constexpr std::size_t kFlagSize = 7;
inline constexpr std::size_t kNextSize = 2;

// The texts of the flag columns: text 4107 for a set flag, 4108 for a clear one.
inline constexpr std::int32_t kTextFlagSet = 4107;
inline constexpr std::int32_t kTextFlagClear = 4108;

struct FlagTexts {
  std::string set;
  std::string clear;
};

// The grid's columns No, Code, Mfunc, Mpara, Coin, Cont, Next.
struct TableRowTexts {
  std::int32_t no = 0;
  std::string code;
  std::string mfunc;
  std::string mpara;
  std::string coin;
  std::string cont;
  std::string next;  // the next table in decimal while continue is set, else "--"
  friend bool operator==(const TableRowTexts&, const TableRowTexts&) = default;
};

// `text` cut to `size` UTF-16 units (a surrogate pair is never split).
std::string cutText(const std::string& text, std::size_t size);

TableRowTexts tableRowTexts(std::int32_t no, const model::DecodedTableEntry& entry, const std::string& typeName,
                            const FlagTexts& flags);
// The rows 0..wListTableMax of the window copy, the types named from `names`
// in `language`.
std::vector<TableRowTexts> tableGridRows(const TableSet& set, const model::TableModel& names, std::int32_t language,
                                         const FlagTexts& flags);
// The flag texts in the current language.
FlagTexts currentFlagTexts();

}  // namespace tev::tables
