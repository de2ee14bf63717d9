/*
 * Looks up the program's texts in two tables and derives window titles, error messages and font
 * choices from them. A lookup takes the raw text from the bound tables for one language and then
 * replaces each "{id}" in it by the caption of that control. The bound tables are a single shared
 * pointer, which the lookups follow on every call; while it is null they use an empty set of
 * tables. Loading works on a table passed in by the caller and does not depend on the binding.
 */
#include "tool/services/lang/language.h"

#include <utility>

#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"
#include "tool/services/util/number_text.h"

namespace tev::services {
namespace {

// A missing table leaves the program without its texts: the folder that was
// searched goes to the standard error stream (once a run).
std::int32_t loadFromRes(TextTable& table, std::string_view fileName) {
  const std::string folder = csMakeAppPath("\\RES\\");
  const std::string path = folder + std::string(fileName);
  // This test only triggers the report; the loader below checks for the file again and returns 0
  // itself.
  if (boFileMissing(path)) vReportDataFolder(folder);
  return loadTextTableFile(table, path);
}

FontChoice fontChoice(std::int32_t nameId, std::int32_t sizeId) {
  FontChoice choice;
  choice.name = csGetLangText(nameId);
  choice.pointSize = parseDecimal(csGetLangText(sizeId)).value_or(0.0);
  choice.charset = fontCharset(currentLanguage());
  return choice;
}

// Length in bytes of the UTF-8 character that starts with `lead`.
std::size_t utf8Length(unsigned char lead) {
  // Testing from the highest lead byte down settles each length with one comparison: 0xE3 fails
  // the first test and passes the second, giving 3. A stray continuation byte counts as one byte.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

namespace {
TextTables* gBound = nullptr;

const TextTables& boundTables() {
  static const TextTables none;
  return gBound ? *gBound : none;
}

const TextTable& langTexts() { return boundTables().lang; }
const TextTable& msgTexts() { return boundTables().msg; }

// A control's name at `at` in `text`: "{", one to four digits, "}"; its id
// and length, or a length of 0.
std::pair<std::int32_t, std::size_t> controlNameAt(std::string_view text, std::size_t at) {
  if (text[at] != '{') return {0, 0};
  std::size_t end = at + 1;
  std::int32_t id = 0;
  // The distance from the brace is 1 to 4 while digits are taken, so a fifth digit stays unread
  // and then fails the test for "}". "{1134}" gives id 1134 and length 6; an id cannot exceed
  // 9999, so the sum cannot overflow.
  while (end < text.size() && end - at <= 4 && text[end] >= '0' && text[end] <= '9') {
    id = id * 10 + (text[end] - '0');
    ++end;
  }
  // Rejects "{}", a text that ends before the closing brace, and any other character in its place.
  if (end == at + 1 || end >= text.size() || text[end] != '}') return {0, 0};
  return {id, end + 1 - at};
}

// `text` with each control's name replaced by the control's caption in
// `language`.
std::string withControlNames(std::string text, std::int32_t language) {
  if (text.find('{') == std::string::npos) return text;
  std::string named;
  named.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [id, length] = controlNameAt(text, i);
    if (length == 0) {
      // A brace that starts no name is copied as plain text and the scan moves on by one byte, so
      // "{{12}" still finds "{12}".
      named.push_back(text[i++]);
      continue;
    }
    std::string accelerator;
    // The caption is taken straight from the table, not through csGetLangTextIn, so a caption that
    // names itself cannot recurse without end. The accelerator is not used here.
    named += csSplitAccel(langTexts().text(language, id), accelerator);
    i += length;
  }
  return named;
}
}  // namespace

// Only the pointer is kept, so the tables must outlive their binding. Passing the returned pointer
// in again restores the earlier binding.
TextTables* bindTextTables(TextTables* tables) { return std::exchange(gBound, tables); }

std::int32_t currentLanguage() {
  // Read through the pointer on each call, so a changed setting takes effect at the next lookup.
  const std::int32_t* language = boundTables().language;
  return language ? *language : kLanguageEnglish;
}

void vInitLanguage(std::int32_t& language) { language = kLanguageJapanese; }

std::int32_t loadTextTableFile(TextTable& table, const std::filesystem::path& file) {
  if (boFileMissing(file)) return 0;
  TextFileResult read = csReadTextFile(file);
  // An empty or unreadable file is treated as a missing one: start-up goes on
  // with the table as it is.
  if (!read.ok) return 0;
  table.loadRecords(read.utf8());
  return -1;
}

std::int32_t wLoadLangCsv(TextTable& table) { return loadFromRes(table, "LANG.CSV"); }
std::int32_t wLoadMsgCsv(TextTable& table) { return loadFromRes(table, "MSG.CSV"); }

std::string csGetLangText(std::int32_t id) { return csGetLangTextIn(currentLanguage(), id); }
std::string csGetLangTextIn(std::int32_t language, std::int32_t id) {
  return withControlNames(langTexts().text(language, id), language);
}
std::string csGetMsgText(std::int32_t id) { return csGetMsgTextIn(currentLanguage(), id); }
std::string csGetMsgTextIn(std::int32_t language, std::int32_t id) {
  return withControlNames(msgTexts().text(language, id), language);
}

std::vector<std::int32_t> namedControls(std::string_view text) {
  std::vector<std::int32_t> ids;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length tells whether a name was found, not the id, because "{0}" is a valid name with id
    // 0. A control named twice is listed twice.
    if (const auto [id, length] = controlNameAt(text, i); length != 0) ids.push_back(id);
  }
  return ids;
}

std::string windowTitleText(std::int32_t id) {
  std::int32_t language = currentLanguage();
  if (language == kLanguageSimplifiedChinese || language == kLanguageTraditionalChinese) {
    // The replaced language also applies to control names inside the title, so those are looked up
    // in English too.
    language = kLanguageEnglish;
  }
  return csGetLangTextIn(language, id);
}

std::string familyMessage(std::string_view name, std::int32_t family, std::int32_t language) {
  // A family outside 0 to 2 keeps a bracket and a space without a tag: the name "A" then reads "[
  // A]".
  std::string_view tag = family == 0 ? "[JVI " : family == 1 ? "[LVI " : family == 2 ? "[NVI " : "[ ";
  std::string marked = std::string(tag) + std::string(name) + "]";
  std::string message = csGetMsgTextIn(language, kMsgFileError);
  return language == kLanguageJapanese ? marked + message : message + marked;
}

std::string csGetFamilyMsg(std::string_view name, std::int32_t family) {
  return familyMessage(name, family, currentLanguage());
}

std::string csSplitAccel(std::string_view caption, std::string& accelerator) {
  std::size_t amp = caption.find('&');
  if (amp == std::string_view::npos) {
    accelerator.clear();
    return std::string(caption);
  }
  std::size_t next = amp + 1;
  // Takes a whole UTF-8 character, not one byte: "Sa&ve" gives "v", and a mark before a three-byte
  // character gives all three bytes. A mark at the very end gives "".
  accelerator = next < caption.size()
                    ? std::string(caption.substr(next, utf8Length(static_cast<unsigned char>(caption[next]))))
                    : std::string();
  std::string stripped;
  stripped.reserve(caption.size());
  for (char c : caption) {
    // Going byte by byte is enough here, since in UTF-8 the byte of "&" does not occur inside a
    // longer character.
    if (c != '&') stripped.push_back(c);
  }
  return stripped;
}

std::int32_t fontCharset(std::int32_t language) {
  switch (language) {
    case kLanguageJapanese: return 128;
    case kLanguageSimplifiedChinese:
    case kLanguageTraditionalChinese: return 134;
    default: return 0;
  }
}

FontChoice windowFontChoice() { return fontChoice(kTextWindowFontName, kTextWindowFontSize); }
FontChoice listFontChoice() { return fontChoice(kTextListFontName, kTextListFontSize); }

}  // namespace tev::services
