/*
 * Converts an operation-table entry between its three words and its decoded fields. entryOrigin
 * keeps the incoming words beside their decoding; editedWords later encodes the edited fields and
 * uses that origin to fill in the bits no field names. The text functions only format words,
 * either given ones or freshly encoded ones.
 */
#include "tool/tables/entry_words.h"

#include <cstdio>

#include "tool/services/model/table_codec.h"
#include "tool/services/model/table_model.h"

namespace tev::tables {
namespace {

std::string hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The encoder's bits where `named` is set, the origin's elsewhere.
std::uint32_t mergedWord(std::int32_t encoded, std::int32_t origin, std::int32_t named) {
  // With encoded 0x0001, origin 0x0083 and named 0x000F the result is 0x0001 | 0x0080 = 0x0081.
  const auto mask = static_cast<std::uint32_t>(named);
  return (static_cast<std::uint32_t>(encoded) & mask) | (static_cast<std::uint32_t>(origin) & ~mask);
}

}  // namespace

EntryOrigin entryOrigin(const model::TableModel& codec, const model::OperationTableEntry& words) {
  EntryOrigin origin{words, {}};
  codec.vDecodeTableEntry(origin.entry, words.hReg, words.hParam0, words.wParam1);
  return origin;
}

model::OperationTableEntry editedWords(const model::TableModel& codec, const EntryOrigin& origin,
                                       const model::DecodedTableEntry& entry) {
  const bool layoutS = codec.boTableFormat != 0;
  model::OperationTableEntry encoded{};
  codec.vEncodeTableEntry(entry, encoded.hReg, encoded.hParam0, encoded.wParam1);
  // Both masks are needed: with the new one alone, a bit that only the old layout named would slip
  // back in from the origin after a change of type.
  const model::OperationTableEntry now = model::namedTableBits(entry, layoutS);
  const model::OperationTableEntry before = model::namedTableBits(origin.entry, layoutS);
  return model::OperationTableEntry{
      model::signExtend16(mergedWord(encoded.hReg, origin.words.hReg, now.hReg | before.hReg)),
      model::signExtend16(mergedWord(encoded.hParam0, origin.words.hParam0, now.hParam0 | before.hParam0)),
      static_cast<std::int32_t>(mergedWord(encoded.wParam1, origin.words.wParam1, now.wParam1 | before.wParam1))};
}

EntryWordTexts entryWordTexts(const model::OperationTableEntry& words) {
  // The width in the format is only a minimum, so a sign-extended -1 would print as FFFFFFFF
  // without the mask; with it the text is FFFF.
  return {hex(static_cast<std::uint32_t>(words.hReg) & 0xFFFFu, 4),
          hex(static_cast<std::uint32_t>(words.hParam0) & 0xFFFFu, 4),
          hex(static_cast<std::uint32_t>(words.wParam1), 8)};
}

EntryWordTexts entryWordTexts(const model::TableModel& codec, const model::DecodedTableEntry& entry) {
  model::OperationTableEntry words{};
  codec.vEncodeTableEntry(entry, words.hReg, words.hParam0, words.wParam1);
  return entryWordTexts(words);
}

}  // namespace tev::tables
