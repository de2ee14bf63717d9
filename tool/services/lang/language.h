#pragma once
// The program's user-interface texts: the LANG and MSG tables, the current
// language (AppSettings::wLanguage), the lookups, the file-error message of a
// definition file group, accelerator letters and the fonts of the texts.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tool/services/lang/text_table.h"

namespace tev::services {

inline constexpr std::int32_t kLastLangTextId = 9999;
inline constexpr std::int32_t kLastMsgTextId = 200;

// Reserved ids of the user-interface table.
inline constexpr std::int32_t kTextProgramTitle = 9904;
inline constexpr std::int32_t kTextFamilyNameBase = 9930;  // + wDriveFamily
inline constexpr std::int32_t kTextListFontName = 9996;
inline constexpr std::int32_t kTextListFontSize = 9997;
inline constexpr std::int32_t kTextWindowFontName = 9998;
inline constexpr std::int32_t kTextWindowFontSize = 9999;
// Reserved id of the message table: the text of the file-error message.
inline constexpr std::int32_t kMsgFileError = 24;

// The two text tables and the language their lookups use. The program
// context owns the program's and binds them while it lives (its settings'
// wLanguage is the language); the text lookups below read the bound ones,
// because texts are asked for everywhere, also by code that has no window.
struct TextTables {
  TextTable lang{kLastLangTextId};  // ids 0..9999
  TextTable msg{kLastMsgTextId};    // ids 0..200
  // The language (AppSettings::wLanguage of the owner); null: English.
  const std::int32_t* language = nullptr;
};
// Binds `tables` (null: none; the lookups then give "" in English); gives the
// ones bound before.
TextTables* bindTextTables(TextTables* tables);

// The language of the bound tables.
std::int32_t currentLanguage();

// Sets the language to 0; the global reset calls it before the settings are read.
void vInitLanguage(std::int32_t& language);

// Loads "<program folder>/RES/LANG.CSV" into `table`: -1 when the file was
// read, 0 when it is missing (the folder searched is reported once, see
// vReportDataFolder; no folder is created). A file that exists but cannot be
// read, or is empty, counts as missing (0, table unchanged).
std::int32_t wLoadLangCsv(TextTable& table);
// The same for MSG.CSV and the message table.
std::int32_t wLoadMsgCsv(TextTable& table);
// The loader behind both, for an explicit file.
std::int32_t loadTextTableFile(TextTable& table, const std::filesystem::path& file);

// A text names a control by the text the user sees on it, in the user's
// language: "{id}" in a table's text stands for the user-interface text `id`
// of the same language without its "&" marks ("{1134}" reads "Init" in
// English and the Japanese caption in Japanese). The lookups below give
// their texts with these names put in; a name's own text is taken as it
// stands.
std::string csGetLangText(std::int32_t id);
std::string csGetLangTextIn(std::int32_t language, std::int32_t id);
std::string csGetMsgText(std::int32_t id);
std::string csGetMsgTextIn(std::int32_t language, std::int32_t id);
// The ids of the controls that `text` names as "{id}", in order.
std::vector<std::int32_t> namedControls(std::string_view text);

// The title text of a window whose text id is `id`: the English text while the
// language is simplified or traditional Chinese, the current language's text
// otherwise.
std::string windowTitleText(std::int32_t id);

// The message of a definition file group that failed to load, with the tag of
// drive family `family`: "[LVI Parameter Files]" for family 1; in
// Japanese the tagged name comes first, in the other languages message 24 does.
std::string csGetFamilyMsg(std::string_view name, std::int32_t family);
std::string familyMessage(std::string_view name, std::int32_t family, std::int32_t language);

// The caption without its "&" marks; `accelerator` gets the character after the
// first "&", or "" when there is none.
std::string csSplitAccel(std::string_view caption, std::string& accelerator);

// Character set of the fonts: 128 Japanese, 134 both Chinese languages, 0 else.
std::int32_t fontCharset(std::int32_t language);

struct FontChoice {
  std::string name;
  double pointSize = 0.0;  // 0 when the size text holds no number
  std::int32_t charset = 0;
};
// Window font: texts 9998 and 9999; list font: texts 9996 and 9997.
FontChoice windowFontChoice();
FontChoice listFontChoice();

}  // namespace tev::services
