// The language tables of the sample data set load completely and hold the texts
// every window relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage/utf.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/text_lines.h"
#include "tool/services/util/number_text.h"
#include "text_tables_fixture.h"

namespace tev::services {
namespace {

class SampleTables : public TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    setProgramFolder(TEV_SAMPLE_DATA_DIR);
  }
};

TEST_F(SampleTables, EveryLineIsARecord) {
  for (const char* name : {"LANG.CSV", "MSG.CSV"}) {
    TextFileResult read = csReadTextFile(std::string(TEV_SAMPLE_DATA_DIR) + "/RES/" + name);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.encoding, EncodingTag::UNICODE) << name;
    int records = 0;
    for (const std::string& line : textLines(read.utf8())) {
      if (isSkippedLine<char>(line)) continue;
      EXPECT_EQ(splitFields(line).size(), 5u) << name << ": " << line;
      double id = leadingNumber(line);
      EXPECT_GE(id, 0) << line;
      EXPECT_LE(id, std::string(name) == "LANG.CSV" ? kLastLangTextId : kLastMsgTextId) << line;
      ++records;
    }
    EXPECT_GT(records, 0) << name;
  }
}

TEST_F(SampleTables, ReservedTextsInEveryLanguage) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  for (std::int32_t language = 0; language < kLanguageCount; ++language) {
    for (std::int32_t id : {1150, 1151, 1160, 1161, 9904, 9930, 9931, 9932, 9996, 9997, 9998, 9999}) {
      EXPECT_FALSE(csGetLangTextIn(language, id).empty()) << id << " in language " << language;
    }
    EXPECT_FALSE(csGetMsgTextIn(language, kMsgFileError).empty()) << language;
    settings.wLanguage = language;
    EXPECT_GT(windowFontChoice().pointSize, 0) << language;
    EXPECT_GT(listFontChoice().pointSize, 0) << language;
  }
  EXPECT_EQ(csGetLangTextIn(kLanguageEnglish, kTextProgramTitle), "TevH6 Support Tool");
  EXPECT_EQ(csGetLangTextIn(kLanguageEnglish, 9931), "TevL6");
  EXPECT_EQ(csGetLangTextIn(kLanguageEnglish, 1512), "Check the values below, then register them.");
  EXPECT_EQ(csGetLangTextIn(kLanguageJapanese, 1151), "OK");
  EXPECT_EQ(csGetMsgTextIn(kLanguageEnglish, 35), "\r\nStart the measurement?");
}

// A window's title says what the main window's button that opens it says.
TEST_F(SampleTables, AWindowTitleReadsAsTheButtonThatOpensIt) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  const struct {
    const char* window;
    std::int32_t title;
    std::int32_t button;
  } rows[] = {{"servo tuning wizard", 1530, 1505}};
  for (const auto& r : rows) {
    for (std::int32_t language = 0; language < kLanguageCount; ++language) {
      EXPECT_EQ(csGetLangTextIn(language, r.title), csGetLangTextIn(language, r.button)) << r.window << " " << language;
    }
  }
}

// A control's caption as the user reads it: without its "&" and without a
// trailing "(X)" that shows the accelerator letter.
std::string shownCaption(const std::string& text) {
  std::string accelerator;
  std::string caption = csSplitAccel(text, accelerator);
  if (!accelerator.empty() && caption.ends_with("(" + accelerator + ")")) caption.resize(caption.size() - 3);
  return caption;
}

// A text that tells the user to press a button names it as the button reads,
// in the same language.
TEST_F(SampleTables, ATextNamesAButtonAsTheButtonReads) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  const struct {
    const char* button;
    std::int32_t caption;  // user-interface text of the button
    std::int32_t text;
    bool message;  // `text` is a message, not a user-interface text
  } rows[] = {
      {"Init", 1134, 160, true},     {"Init", 1134, 185, true},        {"START", 5506, 173, true},
      {"Stop", 3107, 130, true},     {"Abort", 3110, 130, true},       {"Register", 4083, 48, true},
      {"Register", 1523, 1531, false},
  };
  for (const auto& r : rows) {
    for (std::int32_t language : {kLanguageEnglish, kLanguageSimplifiedChinese, kLanguageTraditionalChinese}) {
      const std::string caption = shownCaption(csGetLangTextIn(language, r.caption));
      const std::string text = r.message ? csGetMsgTextIn(language, r.text) : csGetLangTextIn(language, r.text);
      ASSERT_FALSE(caption.empty()) << r.button;
      EXPECT_NE(text.find(caption), std::string::npos)
          << r.button << " in language " << language << ": \"" << text << "\" does not name \"" << caption << "\"";
    }
  }
}

// The analog-monitor scale texts carry the "$$$" the value replaces; the drive
// data files' load report label and their messages exist in every language.
TEST_F(SampleTables, ScaleAndDataFileTextsInEveryLanguage) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  for (std::int32_t language = 0; language < kLanguageCount; ++language) {
    for (std::int32_t id : {4510, 4511, 4512, 4513}) {
      EXPECT_NE(csGetLangTextIn(language, id).find("$$$"), std::string::npos) << id << " in language " << language;
    }
    EXPECT_FALSE(csGetLangTextIn(language, 5400).empty()) << language;
    for (std::int32_t id : {6, 7, 9, 29}) {
      EXPECT_FALSE(csGetMsgTextIn(language, id).empty()) << "message " << id << " in language " << language;
    }
  }
}

// True when the UTF-8 `text` holds a kana, a CJK ideograph, a Japanese
// punctuation mark or a full-width form.
bool holdsJapanese(const std::string& text) {
  const std::u16string wide = codepage::toUtf16(text);
  for (char16_t c : wide) {
    if ((c >= 0x3001 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF9F)) return true;
  }
  return false;
}

// The ids of the tables whose Japanese text is rightly not Japanese: names
// (the program, the families, the fieldbuses), numbers, units and addresses,
// the font names and sizes, and captions that the windows show in English
// in every language.
const std::set<std::int32_t> kSameInEveryLanguage = {
    1151, 2020, 2021, 2022, 2024, 2029, 2030, 4156, 4157, 4177, 4178, 4183, 4800, 4805, 4806, 4807, 4808,
    4809, 4820, 4821, 5020, 5030, 5050, 5506, 5507, 5511, 5512, 9904, 9910, 9911, 9913, 9920, 9921, 9923,
    9930, 9931, 9932, kTextListFontName, kTextListFontSize, kTextWindowFontName, kTextWindowFontSize};

struct SampleTable {
  const char* name;
  const TextTable& texts;
  bool messages;  // the message table, not the user-interface one
};

// The ids of the records in the sample data set's table file `name`.
std::set<std::int32_t> recordIds(const char* name) {
  std::set<std::int32_t> ids;
  TextFileResult read = csReadTextFile(std::string(TEV_SAMPLE_DATA_DIR) + "/RES/" + name);
  EXPECT_TRUE(read.ok) << read.error;
  for (const std::string& line : textLines(read.utf8())) {
    if (!isSkippedLine<char>(line)) ids.insert(static_cast<std::int32_t>(leadingNumber(line)));
  }
  EXPECT_FALSE(ids.empty()) << name;
  return ids;
}

// Every record of both tables, whoever added it: a text in each of the four
// languages, and a Japanese text that is Japanese. A text the program shows
// that lacks a language shows nothing (or English) to that language's user.
TEST_F(SampleTables, EveryTextInEveryLanguageAndJapaneseInJapanese) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  std::int32_t checked = 0;
  const SampleTable tables[] = {{"LANG.CSV", texts.lang, false}, {"MSG.CSV", texts.msg, true}};
  for (const SampleTable& table : tables) {
    for (std::int32_t id : recordIds(table.name)) {
      for (std::int32_t language = 0; language < kLanguageCount; ++language) {
        EXPECT_FALSE(table.texts.text(language, id).empty()) << table.name << " " << id << ": no text in language "
                                                             << language;
      }
      const std::string japanese = table.texts.text(kLanguageJapanese, id);
      if (table.messages || !kSameInEveryLanguage.contains(id)) {
        EXPECT_TRUE(holdsJapanese(japanese)) << table.name << " " << id << ": the Japanese text is not Japanese: \""
                                             << japanese << "\"";
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

// True when `text` holds a word of two or more Latin letters. A text
// without one (a number, a placeholder, a sign, a one-letter unit such as
// "V" or "A") reads the same in every language.
bool holdsLatinWord(const std::string& text) {
  int run = 0;
  for (char c : text) {
    run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

// Whether `word` stands in `text` as a word of its own (no letter right
// before or after it), other than at the start of a sentence unless
// `anywhere`.
bool holdsWord(std::string_view text, std::string_view word, bool anywhere) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at > 0 && letter(text[at - 1])) || (end < text.size() && letter(text[end]))) continue;
    std::size_t before = at;
    while (before > 0 && text[before - 1] == ' ') --before;
    const bool sentenceStart = before == 0 || std::string_view(".?!\n").find(text[before - 1]) != std::string_view::npos;
    if (anywhere || !sentenceStart) return true;
  }
  return false;
}

// True when the UTF-8 `text` holds a CJK ideograph, a CJK punctuation mark or
// a full-width form, and no kana (a Japanese text pasted into a Chinese column).
bool holdsChineseOnly(const std::string& text) {
  bool chinese = false;
  for (char16_t c : codepage::toUtf16(text)) {
    if (c >= 0x3040 && c <= 0x30FF) return false;
    if ((c >= 0x3001 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF5E)) chinese = true;
  }
  return chinese;
}

// What the program fills in or reads in a text, which a translation keeps:
// the placeholders %1 to %9, the "$$$" of a scale, the line breaks and the
// accelerator letter (in either case).
std::string marksOf(const std::string& text) {
  std::vector<std::string> marks;
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') marks.push_back(text.substr(at, 2));
  }
  std::sort(marks.begin(), marks.end());
  std::string all;
  for (const std::string& m : marks) all += m + " ";
  if (text.find("$$$") != std::string::npos) all += "$$$ ";
  all += std::to_string(std::count(text.begin(), text.end(), '\n')) + " line breaks";
  std::string accelerator;
  csSplitAccel(text, accelerator);
  if (!accelerator.empty()) {
    all += ", accelerator ";
    all += static_cast<char>(std::tolower(static_cast<unsigned char>(accelerator[0])));
  }
  return all;
}

// Both Chinese columns are Chinese: no Chinese text repeats its English one,
// unless its id is one of the names and codes kept in every language
// (kSameInEveryLanguage) or the English text holds no word of two or more
// Latin letters. Every translation keeps the marks of its English text. The
// failure names the ids that lack Chinese, so that a text added with English
// and Japanese alone is found at once.
TEST_F(SampleTables, ChineseTextsAreChineseAndKeepTheirMarks) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  const std::pair<std::int32_t, const char*> chinese[] = {{kLanguageSimplifiedChinese, "simplified"},
                                                          {kLanguageTraditionalChinese, "traditional"}};
  std::int32_t translated = 0;
  const SampleTable tables[] = {{"LANG.CSV", texts.lang, false}, {"MSG.CSV", texts.msg, true}};
  for (const SampleTable& table : tables) {
    const std::set<std::int32_t> ids = recordIds(table.name);
    for (std::int32_t id : ids) {
      const std::string marks = marksOf(table.texts.text(kLanguageEnglish, id));
      for (std::int32_t language : {kLanguageJapanese, kLanguageSimplifiedChinese, kLanguageTraditionalChinese}) {
        const std::string text = table.texts.text(language, id);
        EXPECT_EQ(marksOf(text), marks) << table.name << " " << id << " in language " << language << ": \"" << text
                                        << "\"";
      }
    }
    for (const auto& [language, languageName] : chinese) {
      std::string lacking;
      std::string notChinese;
      for (std::int32_t id : ids) {
        const std::string english = table.texts.text(kLanguageEnglish, id);
        const std::string text = table.texts.text(language, id);
        if ((!table.messages && kSameInEveryLanguage.contains(id)) || !holdsLatinWord(english)) continue;
        if (text == english) {
          lacking += " " + std::to_string(id);
        } else if (!holdsChineseOnly(text)) {
          notChinese += " " + std::to_string(id);
        } else {
          ++translated;
        }
      }
      EXPECT_EQ(lacking, "") << table.name << ": ids whose " << languageName
                             << " Chinese text repeats the English one:";
      EXPECT_EQ(notChinese, "") << table.name << ": ids whose " << languageName
                                << " Chinese text is not Chinese (no CJK character, or kana):";
    }
  }
  EXPECT_GT(translated, 1000);
}

// A text names a control by the text the user sees on it, in the user's
// language: as "{id}", which the lookups fill with the control's caption.
// Over every text of both tables in every language: each control named
// so has a caption there; no text names a control the messages tell the
// user to use by its English caption where the language's caption differs
// (a Japanese message saying "Init" where the button reads 初期化(I)), and
// no English text writes such a caption out inside a sentence instead of
// naming the control.
TEST_F(SampleTables, ATextNamesAControlByTheCaptionTheUserSeesInTheUsersLanguage) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  // The controls the messages tell the user to use: Init of the main window,
  // START of the frequency-response window and of the monitors and the
  // oscilloscope, Stop and Abort of the operation panel, Register of the I/O
  // assignment window and of the servo tuning wizard; and every control
  // that a text names.
  std::set<std::int32_t> controls = {1134, 5506, 5511, 3107, 3110, 4083, 1523};
  std::vector<std::pair<std::string, std::int32_t>> records;  // table and id
  for (const char* name : {"LANG.CSV", "MSG.CSV"}) {
    TextFileResult read = csReadTextFile(std::string(TEV_SAMPLE_DATA_DIR) + "/RES/" + name);
    ASSERT_TRUE(read.ok) << read.error;
    for (const std::string& line : textLines(read.utf8())) {
      if (isSkippedLine<char>(line)) continue;
      records.emplace_back(name, static_cast<std::int32_t>(leadingNumber(line)));
    }
  }
  const auto raw = [&](const std::string& table, std::int32_t language, std::int32_t id) {
    return (table == "LANG.CSV" ? texts.lang : texts.msg).text(language, id);
  };
  for (const auto& [table, id] : records) {
    for (std::int32_t language = 0; language < kLanguageCount; ++language) {
      for (std::int32_t named : namedControls(raw(table, language, id))) controls.insert(named);
    }
  }
  const auto caption = [](std::int32_t language, std::int32_t id) {
    std::string accelerator;
    return csSplitAccel(csGetLangTextIn(language, id), accelerator);
  };
  for (const auto& [table, id] : records) {
    for (std::int32_t language = 0; language < kLanguageCount; ++language) {
      const std::string text = raw(table, language, id);
      for (std::int32_t named : namedControls(text)) {
        EXPECT_FALSE(caption(language, named).empty())
            << table << " " << id << " in language " << language << " names control text " << named << ", which has none";
      }
      for (std::int32_t control : controls) {
        if (table == "LANG.CSV" && id == control) continue;
        const std::string english = caption(kLanguageEnglish, control);
        if (language == kLanguageEnglish) {
          EXPECT_FALSE(holdsWord(text, english, false))
              << table << " " << id << " writes the caption \"" << english << "\" out: name the control as {"
              << control << "}: " << text;
        } else if (caption(language, control) != english) {
          EXPECT_FALSE(holdsWord(text, english, true))
              << table << " " << id << " in language " << language << " names a control by its English caption \""
              << english << "\", which reads \"" << caption(language, control) << "\" there: " << text;
        }
      }
    }
  }
  // As the user reads them.
  EXPECT_EQ(csGetMsgTextIn(kLanguageJapanese, 160),
            "ドライバとの通信が切断されました。メインウィンドウの初期化(I)を押して再接続してから、もう一度アップロードしてください。");
  EXPECT_EQ(csGetMsgTextIn(kLanguageEnglish, 160),
            "The link to the drive was lost: press Init in the main window to connect again, then upload again.");
  EXPECT_NE(csGetMsgTextIn(kLanguageJapanese, 185).find("もう一度見るにはSTARTを押してください。"), std::string::npos);
  EXPECT_NE(csGetMsgTextIn(kLanguageJapanese, 185).find("メインウィンドウの初期化(I)を押してください。"), std::string::npos);
}

// Whether the UTF-16 code `c` is Japanese writing: a kana, a CJK ideograph,
// a Japanese punctuation mark or a full-width form.
bool japaneseChar(char16_t c) {
  return (c >= 0x3001 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF9F);
}

// The length of the placeholder ("%1" to "%9", or a control's "{id}") that
// starts at `at` of `text`, or 0.
std::size_t partMarkAt(const std::u16string& text, std::size_t at) {
  if (at + 1 < text.size() && text[at] == u'%' && text[at + 1] >= u'1' && text[at + 1] <= u'9') return 2;
  if (text[at] != u'{') return 0;
  std::size_t end = at + 1;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
  return end > at + 1 && end < text.size() && text[end] == u'}' ? end + 1 - at : 0;
}

// What a Japanese text does wrong in how it puts a name into its sentence or
// separates its clauses ("" when nothing): a space between a placeholder the program
// fills in (a caption, a name, a number) and the Japanese word beside it
// ("運転テーブル を", "から 状態ワード1"), or a Latin comma beside Japanese
// words where Japanese writes 、.
std::string japaneseSpacingFault(const std::string& utf8) {
  const std::u16string text = codepage::toUtf16(utf8);
  const auto space = [](char16_t c) { return c == u' ' || c == u'\u3000'; };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const std::size_t mark = partMarkAt(text, at)) {
      std::size_t after = at + mark;
      while (after < text.size() && space(text[after])) ++after;
      if (after > at + mark && after < text.size() && japaneseChar(text[after])) return "a space after a placeholder";
      std::size_t before = at;
      while (before > 0 && space(text[before - 1])) --before;
      if (before < at && before > 0 && japaneseChar(text[before - 1])) return "a space before a placeholder";
    }
    if (text[at] == u',') {
      std::size_t after = at + 1;
      while (after < text.size() && space(text[after])) ++after;
      if ((at > 0 && japaneseChar(text[at - 1])) || (after < text.size() && japaneseChar(text[after]))) {
        return "a Latin comma between Japanese words";
      }
    }
  }
  return {};
}

// The rule, on texts made to break it and on texts that keep it.
TEST(JapaneseSpacing, FindsASpaceBesideAPlaceholderAndALatinComma) {
  const struct {
    const char* text;
    const char* fault;
  } rows[] = {
      {"%1 を停止しました。", "a space after a placeholder"},
      {"ドライバから %2を読み込めません。", "a space before a placeholder"},
      {"メインウィンドウの　{1134}を押してください。", "a space before a placeholder"},
      {"{5511} を押してください。", "a space after a placeholder"},
      {"再び停止する場合は, ドライバを確認してください。", "a Latin comma between Japanese words"},
      {"行を選び,値を入力してください。", "a Latin comma between Japanese words"},
      {"ドライバから%2を読み込めなかったため、%1を停止しました。", ""},
      {"%1 %2 (%3)", ""},
      {"%1: %2", ""},
      {"1,000 rpm", ""},
      {"50% を超えました", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(japaneseSpacingFault(r.text), r.fault) << r.text;
}

// Every Japanese text of both tables puts the placeholders the program fills in
// right against the Japanese words beside them, and separates its clauses with
// 、, never with a Latin comma.
TEST_F(SampleTables, JapaneseTextsPutANameAgainstItsParticleAndSeparatesClausesWithJapaneseCommas) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  std::int32_t checked = 0;
  const SampleTable tables[] = {{"LANG.CSV", texts.lang, false}, {"MSG.CSV", texts.msg, true}};
  for (const SampleTable& table : tables) {
    for (std::int32_t id : recordIds(table.name)) {
      const std::string japanese = table.texts.text(kLanguageJapanese, id);
      EXPECT_EQ(japaneseSpacingFault(japanese), "") << table.name << " " << id << ": \"" << japanese << "\"";
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
  // As the user reads them: a window's or a read's name put into a sentence,
  // and a sentence of several clauses.
  const struct {
    std::int32_t message;  // a message's id, or 0 for the user-interface text `text`
    std::int32_t text;
    std::vector<std::int32_t> fills;  // the user-interface texts filled in as %1, %2
    const char* reads;
  } rows[] = {
      {190, 0, {4100}, "ドライバとの通信が切断されたため、運転テーブルを停止しました。"},
      {190, 0, {4200}, "ドライバとの通信が切断されたため、I/O割付を停止しました。"},
      {190, 0, {1221}, "ドライバとの通信が切断されたため、オシロスコープを停止しました。"},
      {174, 0, {7214, 7760}, "ドライバから状態ワード1を読み込めなかったため、パラメータの読み込みを中止しました。"},
      {196, 0, {1221},
       "ドライバが要求を実行しなかったため、オシロスコープを停止しました。もう一度試すにはSTARTを押してください。"
       "再び停止する場合は、ドライバとケーブルを確認してください。"},
      {185, 0, {1221},
       "オシロスコープが自動的に停止しました: ドライバからの記録が途絶えました。もう一度見るにはSTARTを押してください。"
       "再び停止する場合は、ドライバとケーブルを確認してから、メインウィンドウの初期化(I)を押してください。"},
      {0, 4095, {}, "行を選び、値を入力してEnterを押してください。"},
  };
  for (const auto& r : rows) {
    const std::string text = r.message ? csGetMsgTextIn(kLanguageJapanese, r.message)
                                       : csGetLangTextIn(kLanguageJapanese, r.text);
    std::vector<std::string> filledIn;
    for (std::int32_t fill : r.fills) filledIn.push_back(csGetLangTextIn(kLanguageJapanese, fill));
    const std::string filled = filledIn.empty()      ? text
                               : filledIn.size() == 1 ? fillText(text, {filledIn[0]})
                                                   : fillText(text, {filledIn[0], filledIn[1]});
    EXPECT_EQ(filled, r.reads) << (r.message ? "message " : "text ") << (r.message ? r.message : r.text);
  }
}

TEST_F(SampleTables, FamilyMessagesReadInBothOrders) {
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  EXPECT_EQ(familyMessage("Monitor Files", 1, kLanguageEnglish), "Cannot read the definition files [LVI Monitor Files]");
  EXPECT_EQ(familyMessage("Monitor Files", 0, kLanguageJapanese), "[JVI Monitor Files]の読み込みに失敗しました。");
}

}  // namespace
}  // namespace tev::services
