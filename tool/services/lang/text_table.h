#pragma once
// A table of texts by numeric id in the four user-interface languages, as read
// from LANG.CSV and MSG.CSV.
//
// File format: one record a line, "id,Japanese,English,simplified Chinese,
// traditional Chinese": exactly five comma-separated fields. The id is the
// number at the start of the first field (a fraction rounds to the nearest whole
// number, halves to even; a field that does not begin with a number is id 0).
// Each text is cleaned (surrounding quotes removed, "\c" a comma, "\n" a line
// break). Empty lines and lines starting "#" are comments; lines with another
// field count or an id outside the table are skipped; a later line with the same
// id replaces the earlier one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::services {

inline constexpr std::int32_t kLanguageCount = 4;
inline constexpr std::int32_t kLanguageJapanese = 0;
inline constexpr std::int32_t kLanguageEnglish = 1;
inline constexpr std::int32_t kLanguageSimplifiedChinese = 2;
inline constexpr std::int32_t kLanguageTraditionalChinese = 3;

class TextTable {
 public:
  explicit TextTable(std::int32_t lastId);

  std::int32_t lastId() const { return lastId_; }
  // The text of `id` in `language`: "" for an id outside 0..lastId or one that
  // no line set. A language outside 0..3 reads the English text.
  std::string text(std::int32_t language, std::int32_t id) const;
  void set(std::int32_t language, std::int32_t id, std::string text);
  void clear();

  // Adds the records of a table text (UTF-8, CR LF line ends); returns how many
  // lines were stored.
  std::size_t loadRecords(std::string_view text);

 private:
  std::int32_t lastId_;
  std::vector<std::array<std::string, kLanguageCount>> texts_;
};

}  // namespace tev::services
