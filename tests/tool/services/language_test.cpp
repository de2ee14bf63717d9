/*
 * Covers the path from the two CSV text files to the words a user sees. The loaders read LANG.CSV
 * and MSG.CSV from the RES folder into tables with one column per language, and the lookups pick
 * the column from settings.wLanguage or from a language passed in. Titles, fonts and family
 * messages are built on those lookups, so their tests fill the tables directly and then switch the
 * language. The last tests derive a language from the locale in the environment.
 */
#include "tool/services/lang/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "text_tables_fixture.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/common/system_message.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/locale_language.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"

namespace tev::services {
namespace {

using tev::testing::ScopedEnv;
using tev::testing::TempDir;
using tev::testing::writeFixture;

// A record needs exactly five fields, an id and four texts, and its id must lie within the table;
// other lines are skipped without stopping the load. Ids are read as numbers and rounded half to
// even, so 8.5 lands on 8 and 9.5 on 10, leaving 9 empty. The last line shows that a record needs
// no line end.
TEST(TextTable, RecordsAndTheirBounds) {
  TextTable table(kLastLangTextId);
  std::size_t stored = table.loadRecords(
      "# comment line\r\n"
      "9999,J9999,E9999,C9999,T9999\r\n"
      "10000,too,high,id,x\r\n"
      "-1,below,zero,id,x\r\n"
      "5,four,fields,only\r\n"
      "6,six,fields,are,too,many\r\n"
      "7,\"quoted\",one\\ctwo,line\\nbreak,T7\r\n"
      " 8.5,half,to,even,x\r\n"
      "9.5,half,to,even,x\r\n"
      "abc,no,number,is,zero\r\n"
      "\r\n"
      "12,first,first,first,first\r\n"
      "12,J12,E12,C12,T12");
  // Counts accepted records and not distinct ids: 9999, 7, 8, 10, 0 and 12 twice make seven.
  EXPECT_EQ(stored, 7u);
  EXPECT_EQ(table.text(0, 9999), "J9999");
  EXPECT_EQ(table.text(3, 9999), "T9999");
  EXPECT_EQ(table.text(1, 5), "");
  EXPECT_EQ(table.text(1, 6), "");
  EXPECT_EQ(table.text(0, 7), "quoted");
  // A comma inside a text is written as \c, since a bare one would add a field and void the
  // record; \n turns into a CR LF pair.
  EXPECT_EQ(table.text(1, 7), "one,two");
  EXPECT_EQ(table.text(2, 7), "line\r\nbreak");
  EXPECT_EQ(table.text(0, 8), "half");
  EXPECT_EQ(table.text(0, 10), "half");
  EXPECT_EQ(table.text(0, 9), "");
  // An id without a number reads as 0, so such a line fills entry 0 instead of being dropped.
  EXPECT_EQ(table.text(0, 0), "no");
  // When an id comes twice, the later record replaces the earlier one.
  EXPECT_EQ(table.text(1, 12), "E12");
}

TEST(TextTable, LookupsOutsideTheTableAreEmpty) {
  TextTable table(kLastMsgTextId);
  table.loadRecords("200,a,b,c,d\r\n201,a,b,c,d\r\n");
  EXPECT_EQ(table.text(1, 200), "b");
  // The record for 201 was in the input but lies past the last id, so neither loading nor lookup
  // reaches it.
  EXPECT_EQ(table.text(1, 201), "");
  EXPECT_EQ(table.text(1, -1), "");
  EXPECT_EQ(table.text(7, 200), "b");   // an unknown language reads English
  EXPECT_EQ(table.text(-1, 200), "b");
}

// Points the program folder at a temporary directory, so the loaders look for RES there. The RES
// folder is made only by writeRes or by the test itself, which lets a test check what happens
// without it.
class LanguageTables : public TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    setProgramFolder(folder.path());
  }
  void TearDown() override {
    TextTablesTest::TearDown();
  }
  void writeRes(const char* name, std::string_view utf8) {
    std::filesystem::create_directories(folder / "RES");
    writeFixture(folder / "RES" / name, byTextToBytes(utf8, true));
  }
  TempDir folder;
};

// A reader makes no folder: a missing RES folder stays missing.
TEST_F(LanguageTables, MissingFilesLoadNothingAndCreateNoFolder) {
  // The loaders return 0 when there is nothing to read and -1 when they found a file with content.
  EXPECT_EQ(wLoadLangCsv(texts.lang), 0);
  EXPECT_EQ(wLoadMsgCsv(texts.msg), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "RES"));
  EXPECT_EQ(csGetLangText(9904), "");
}

TEST_F(LanguageTables, Utf16FilesLoadInEveryLanguage) {
  writeRes("LANG.CSV", "9904,ツール,Support Tool,支持工具,支援工具\r\n1150,キャンセル,Cancel,取消,取消\r\n");
  writeRes("MSG.CSV", "24,ファイルエラー,File error ,文件错误,檔案錯誤\r\n");
  EXPECT_EQ(wLoadLangCsv(texts.lang), -1);
  EXPECT_EQ(wLoadMsgCsv(texts.msg), -1);
  settings.wLanguage = kLanguageJapanese;
  EXPECT_EQ(csGetLangText(9904), "ツール");
  settings.wLanguage = kLanguageEnglish;
  EXPECT_EQ(csGetLangText(1150), "Cancel");
  // The blank at the end of the field is kept; the family messages rely on it to part the text
  // from the bracket.
  EXPECT_EQ(csGetMsgText(24), "File error ");
  settings.wLanguage = kLanguageTraditionalChinese;
  EXPECT_EQ(csGetLangText(9904), "支援工具");
  EXPECT_EQ(csGetLangTextIn(kLanguageSimplifiedChinese, 9904), "支持工具");
  EXPECT_EQ(csGetLangText(10000), "");
  EXPECT_EQ(csGetMsgText(201), "");
}

TEST_F(LanguageTables, EmptyOrUnreadableFilesCountAsMissing) {
  std::filesystem::create_directories(folder / "RES");
  writeFixture(folder / "RES" / "LANG.CSV", "");
  // A directory under the file's name exists but cannot be read as a file, which stands for the
  // unreadable case.
  std::filesystem::create_directory(folder / "RES" / "MSG.CSV");
  EXPECT_EQ(wLoadLangCsv(texts.lang), 0);
  EXPECT_EQ(wLoadMsgCsv(texts.msg), 0);
}

TEST_F(LanguageTables, EucFileIsRefusedAndLoadsNothing) {
  int refusals = 0;
  setSystemMessageHandler([&](std::string_view, std::string_view) { ++refusals; });
  std::filesystem::create_directories(folder / "RES");
  writeFixture(folder / "RES" / "LANG.CSV", "1,\xC6\xFC\xCB\xDC,\xC6\xFC\xCB\xDC,\xC6\xFC\xCB\xDC,\xC6\xFC\xCB\xDC\r\n");
  // Here -1 comes back although no text was stored, so the return value does not prove that the
  // table was filled; the refusal shows up only through the message handler.
  EXPECT_EQ(wLoadLangCsv(texts.lang), -1);
  // The handler holds a reference to the local counter, so it has to be removed before the test
  // returns.
  setSystemMessageHandler({});
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(csGetLangTextIn(1, 1), "");
}

// The Chinese columns are filled on purpose, so the English title must come from the choice of
// column and not from a fallback for an empty text.
TEST_F(LanguageTables, TitleIsEnglishForBothChineseLanguages) {
  texts.lang.loadRecords("4000,J,English,Simplified,Traditional\r\n");
  const std::vector<std::pair<std::int32_t, const char*>> cases{
      {kLanguageJapanese, "J"}, {kLanguageEnglish, "English"}, {kLanguageSimplifiedChinese, "English"},
      {kLanguageTraditionalChinese, "English"}};
  for (const auto& [language, title] : cases) {
    settings.wLanguage = language;
    EXPECT_EQ(windowTitleText(4000), title) << language;
  }
}

// Japanese puts the bracketed name before the message, the other languages after it. Families 0, 1
// and 2 add JVI, LVI and NVI; another number adds nothing, but the blank before the name stays, as
// in "[ Alarm Files]".
TEST_F(LanguageTables, FamilyMessageOrderByLanguage) {
  texts.msg.loadRecords("24,ファイルを読めません,Cannot read the file ,C24,T24\r\n");
  struct Case {
    std::int32_t family;
    std::int32_t language;
    const char* name;
    const char* message;
  };
  const std::vector<Case> cases{
      {1, kLanguageEnglish, "Parameter Files", "Cannot read the file [LVI Parameter Files]"},
      {-1, kLanguageEnglish, "Alarm Files", "Cannot read the file [ Alarm Files]"},
      {0, kLanguageJapanese, "Monitor Files", "[JVI Monitor Files]ファイルを読めません"},
      {2, kLanguageSimplifiedChinese, "LIO in Files", "C24[NVI LIO in Files]"},
      {5, kLanguageTraditionalChinese, "Table name Files", "T24[ Table name Files]"},
  };
  for (const Case& c : cases) {
    settings.wLanguage = c.language;
    EXPECT_EQ(csGetFamilyMsg(c.name, c.family), c.message);
  }
}

// Fonts are ordinary table entries: 9996 and 9997 hold the name and size for lists, 9998 and 9999
// those for windows, each with its own value per language. The charset comes from the language
// alone: 128 for Japanese, 134 for both Chinese languages and 0 otherwise.
TEST_F(LanguageTables, FontsFollowTextsAndLanguage) {
  texts.lang.loadRecords(
      "9996,LJ,List Font,LC,LT\r\n9997,10,9,11,11\r\n9998,WJ,Window Font,WC,WT\r\n9999,9,8.25,x,9\r\n");
  settings.wLanguage = kLanguageEnglish;
  FontChoice window = windowFontChoice();
  EXPECT_EQ(window.name, "Window Font");
  EXPECT_DOUBLE_EQ(window.pointSize, 8.25);
  EXPECT_EQ(window.charset, 0);
  settings.wLanguage = kLanguageSimplifiedChinese;
  FontChoice list = listFontChoice();
  EXPECT_EQ(list.name, "LC");
  EXPECT_DOUBLE_EQ(list.pointSize, 11);
  EXPECT_EQ(list.charset, 134);
  EXPECT_DOUBLE_EQ(windowFontChoice().pointSize, 0);  // "x" holds no number
  settings.wLanguage = kLanguageJapanese;
  EXPECT_EQ(listFontChoice().charset, 128);
  EXPECT_EQ(fontCharset(kLanguageTraditionalChinese), 134);
  EXPECT_EQ(fontCharset(9), 0);
}

TEST_F(TextTablesTest, InitLanguageSetsJapanese) {
  // Starts from a value other than Japanese, so the check cannot pass unless the call changes the
  // setting.
  settings.wLanguage = 3;
  vInitLanguage(settings.wLanguage);
  EXPECT_EQ(currentLanguage(), kLanguageJapanese);
}

struct AccelCase {
  const char* caption;
  const char* stripped;
  const char* accelerator;
};

// The character after the first & becomes the accelerator, and the marks are removed: "a&b&c"
// gives "abc" with "b". In "&&Both" that character is itself an &, and a mark at the end has
// nothing to name. The accelerator is a whole character, so a Japanese one keeps all its UTF-8
// bytes.
TEST(SplitAccel, Table) {
  const std::vector<AccelCase> cases{{"&File", "File", "F"},     {"Save &As", "Save As", "A"},
                                     {"No mark", "No mark", ""}, {"&&Both", "Both", "&"},
                                     {"End&", "End", ""},        {"&日本", "日本", "日"},
                                     {"a&b&c", "abc", "b"}};
  for (const AccelCase& c : cases) {
    // The placeholder shows whether the call clears the accelerator when a caption has no mark.
    std::string accelerator = "?";
    EXPECT_EQ(csSplitAccel(c.caption, accelerator), c.stripped) << c.caption;
    EXPECT_EQ(accelerator, c.accelerator) << c.caption;
  }
}

// A text names a control as "{id}": the lookups of both tables put in the
// control's caption in the language asked, without its "&" marks; what does
// not read as a name stays as it stands, and a caption is not read again.
TEST_F(TextTablesTest, ATextNamesAControlByItsCaptionInTheLanguageAsked) {
  texts.lang.loadRecords(
      "1134,初期化(&I),&Init,初始化(&I),初始化(&I)\r\n"
      "20,{1134}?,{1134}?,{1134}?,{1134}?\r\n"
      "21,{21},{21},{21},{21}\r\n");
  texts.msg.loadRecords("160,{1134}を押す,press {1134}; {12345} {} {1134 {x} {0021},,\r\n");
  // {0021} is read as number 21, whose caption is the text "{21}"; that caption goes in unread, or
  // it would name itself without end. The five digits, the empty braces, the unclosed brace and
  // the letter are left alone.
  EXPECT_EQ(csGetMsgTextIn(kLanguageEnglish, 160), "press Init; {12345} {} {1134 {x} {21}");
  EXPECT_EQ(csGetMsgTextIn(kLanguageJapanese, 160), "初期化(I)を押す");
  EXPECT_EQ(csGetMsgTextIn(kLanguageSimplifiedChinese, 160), "");
  EXPECT_EQ(csGetLangTextIn(kLanguageTraditionalChinese, 20), "初始化(I)?");
  EXPECT_EQ(csGetLangTextIn(kLanguageEnglish, 21), "{21}") << "a caption is taken as it stands";
  EXPECT_EQ(csGetLangTextIn(kLanguageEnglish, 1134), "&Init") << "a caption keeps its marks";
  settings.wLanguage = kLanguageJapanese;
  EXPECT_EQ(csGetMsgText(160), "初期化(I)を押す");
  EXPECT_EQ(csGetLangText(20), "初期化(I)?");
  // Returns the ids in the order they appear and needs no caption for them.
  EXPECT_EQ(namedControls("press {1134}; {12345} {} {1134 {0021}"), (std::vector<std::int32_t>{1134, 21}));
}

struct LocaleCase {
  const char* locale;
  const char* country;
  std::int32_t language;
};

// The lookup has two steps: the region in the locale name gives a country name, and that name
// gives the language. An unknown region such as QQ is passed on as it stands, a locale without a
// region gives an empty name, and both end at 1.
TEST(LocaleLanguage, Table) {
  const std::vector<LocaleCase> cases{
      {"ja_JP.UTF-8", "Japan", 0},    {"ja_JP", "Japan", 0},          {"zh_CN.GB2312", "China", 2},
      {"zh_TW.UTF-8", "Taiwan", 2},   {"zh_HK.UTF-8", "Hong Kong SAR", 1}, {"en_US.UTF-8", "United States", 1},
      {"de_DE@euro", "Germany", 1},   {"C", "", 1},                   {"POSIX", "", 1},
      {"xx_QQ.UTF-8", "QQ", 1},       {"", "", 1},
  };
  for (const LocaleCase& c : cases) {
    EXPECT_EQ(countryOfLocale(c.locale), c.country) << c.locale;
    EXPECT_EQ(languageOfCountry(countryOfLocale(c.locale)), c.language) << c.locale;
  }
  // The longer name still counts as China, so the test looks for the word within the name.
  EXPECT_EQ(languageOfCountry("People's Republic of China"), 2);
  EXPECT_EQ(languageOfCountry("japan"), 1);  // the tests are case-sensitive
}

// LC_ALL comes before LC_MESSAGES, and that before LANG; a variable set to an empty text is passed
// over like an unset one.
TEST(LocaleLanguage, FromTheEnvironment) {
  ScopedEnv all("LC_ALL", "");
  ScopedEnv messages("LC_MESSAGES", "zh_TW.UTF-8");
  ScopedEnv lang("LANG", "ja_JP.UTF-8");
  EXPECT_EQ(systemLocaleName(), "zh_TW.UTF-8");
  EXPECT_EQ(wGetLocaleLanguage(), 2);
  {
    // The inner scope ends the override, so LC_ALL is empty again for the last check, which can
    // then fall through to LANG.
    ScopedEnv override("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(wGetLocaleLanguage(), 1);
  }
  ScopedEnv noMessages("LC_MESSAGES", "");
  EXPECT_EQ(wGetLocaleLanguage(), 0);
}

}  // namespace
}  // namespace tev::services
