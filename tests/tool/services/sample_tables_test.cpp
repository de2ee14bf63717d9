// The language tables of the sample data set load completely and hold the texts
// every window relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/codepage/utf.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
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
    for (std::int32_t language : {kLanguageEnglish, kLanguageJapanese}) {
      EXPECT_EQ(csGetLangTextIn(language, r.title), csGetLangTextIn(language, r.button)) << r.window << " " << language;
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

// Every record of both tables, whoever added it: a text in each of the four
// languages, and a Japanese text that is Japanese. A text the program shows
// that lacks a language shows nothing (or English) to that language's user.
TEST_F(SampleTables, EveryTextInEveryLanguageAndJapaneseInJapanese) {
  ASSERT_EQ(wLoadLangCsv(texts.lang), -1);
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  struct Table {
    const char* name;
    const TextTable& texts;
    bool messages;
  };
  std::int32_t checked = 0;
  for (const Table& table : {Table{"LANG.CSV", texts.lang, false}, Table{"MSG.CSV", texts.msg, true}}) {
    TextFileResult read = csReadTextFile(std::string(TEV_SAMPLE_DATA_DIR) + "/RES/" + table.name);
    ASSERT_TRUE(read.ok) << read.error;
    std::set<std::int32_t> ids;
    for (const std::string& line : textLines(read.utf8())) {
      if (!isSkippedLine<char>(line)) ids.insert(static_cast<std::int32_t>(leadingNumber(line)));
    }
    ASSERT_FALSE(ids.empty()) << table.name;
    for (std::int32_t id : ids) {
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

TEST_F(SampleTables, FamilyMessagesReadInBothOrders) {
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  EXPECT_EQ(familyMessage("Monitor Files", 1, kLanguageEnglish), "Cannot read the definition files [LVI Monitor Files]");
  EXPECT_EQ(familyMessage("Monitor Files", 0, kLanguageJapanese), "[JVI Monitor Files]の読み込みに失敗しました。");
}

}  // namespace
}  // namespace tev::services
