#include "tool/tables/entry_words.h"

#include <cstdio>

#include "tool/services/model/table_model.h"

namespace tev::tables {
namespace {

std::string hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

EntryWordTexts entryWordTexts(const model::TableModel& codec, const model::DecodedTableEntry& entry) {
  std::int32_t hReg = 0;
  std::int32_t hParam0 = 0;
  std::int32_t wParam1 = 0;
  codec.vEncodeTableEntry(entry, hReg, hParam0, wParam1);
  return {hex(static_cast<std::uint32_t>(hReg) & 0xFFFFu, 4), hex(static_cast<std::uint32_t>(hParam0) & 0xFFFFu, 4),
          hex(static_cast<std::uint32_t>(wParam1), 8)};
}

}  // namespace tev::tables
