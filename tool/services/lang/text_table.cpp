/*
 * Keeps texts in a vector indexed by id, with one string per language in each entry. loadRecords
 * splits a table text into lines and fields and stores them through set, which ignores ids and
 * languages out of range.
 */
#include "tool/services/lang/text_table.h"

#include <cmath>

#include "tool/services/text/text_lines.h"
#include "tool/services/util/number_text.h"

namespace tev::services {

// One entry more than lastId, because id 0 is valid: a lastId of 10 makes 11 entries.
TextTable::TextTable(std::int32_t lastId) : lastId_(lastId), texts_(static_cast<std::size_t>(lastId) + 1) {}

std::string TextTable::text(std::int32_t language, std::int32_t id) const {
  if (id < 0 || id > lastId_) return {};
  if (language < 0 || language >= kLanguageCount) language = kLanguageEnglish;
  return texts_[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

void TextTable::set(std::int32_t language, std::int32_t id, std::string text) {
  if (id < 0 || id > lastId_ || language < 0 || language >= kLanguageCount) return;
  texts_[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)] = std::move(text);
}

void TextTable::clear() {
  // The entries are emptied but not removed, so the range test against lastId_ still protects the
  // index.
  for (auto& entry : texts_) entry = {};
}

std::size_t TextTable::loadRecords(std::string_view text) {
  std::size_t stored = 0;
  for (const std::string& line : textLines<char>(text)) {
    if (isSkippedLine<char>(line)) continue;
    std::vector<std::string> fields = splitFields(line);
    if (fields.size() != 5) continue;
    double id = std::nearbyint(leadingNumber(fields[0]));
    // The negated form also refuses a NaN, and the test must precede the cast to int32, which is
    // undefined for values out of range.
    if (!(id >= 0 && id <= lastId_)) continue;
    for (std::int32_t language = 0; language < kLanguageCount; ++language) {
      set(language, static_cast<std::int32_t>(id), csCleanField(fields[static_cast<std::size_t>(language) + 1]));
    }
    ++stored;
  }
  return stored;
}

}  // namespace tev::services
