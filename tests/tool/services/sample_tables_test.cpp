// The language tables of the sample data set load completely and hold the texts
// every window relies on.
#include <gtest/gtest.h>

#include <string>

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

TEST_F(SampleTables, FamilyMessagesReadInBothOrders) {
  ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
  EXPECT_EQ(familyMessage("Monitor Files", 1, kLanguageEnglish), "Cannot read the definition files [LVI Monitor Files]");
  EXPECT_EQ(familyMessage("Monitor Files", 0, kLanguageJapanese), "[JVI Monitor Files]の読み込みに失敗しました。");
}

}  // namespace
}  // namespace tev::services
