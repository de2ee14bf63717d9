// Variant parameter-definition files: scrambling, the grammar, and the fault
// messages of damaged files.
#include "tool/services/model/prm_def_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/codepage/utf.h"
#include "tests/support/sample_texts.h"
#include "tests/support/temp_dir.h"
#include "tool/services/model/drive_model.h"

namespace tev::model {
namespace {

// The definition files are stored in code page 932 while the literals here are UTF-8, so the text
// has to be converted before it is scrambled. The scrambling works on the encoded bytes.
std::string toCp932(std::string_view utf8) {
  return codepage::encodeFromUtf8(codepage::CodePage::ShiftJis, utf8).bytes;
}

class PrmDefTest : public ::testing::Test {
 protected:
  tev::testing::SampleTexts texts;  // the faults' descriptions come from the language tables
  DriveModel model;
  ParamList& params = model.params;
  tev::testing::TempDir dir;
  std::vector<std::string> messages;

  // This enters behind the file handling: the text is neither scrambled nor in code page 932, so
  // grammar tests need no file and a fault shows in message alone.
  std::int32_t parse(std::string_view utf8, std::string& message) {
    return parsePrmDefText(codepage::toUtf16(utf8), params, message);
  }

  std::filesystem::path writeScrambled(const std::string& name, std::string_view utf8, std::uint8_t key) {
    std::filesystem::path file = dir.path() / name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // its path is returned. Binary mode keeps scrambled bytes from being changed as line ends.
    std::ofstream(file, std::ios::binary) << scrambleBytes(toCp932(utf8), key);
    return file;
  }

  std::int32_t load(const std::filesystem::path& file, std::uint8_t key = kDefaultPrmDefKey) {
    // Each fault goes through this callback, so the window title is checked at every report and
    // the tests need to compare only the collected texts.
    return wLoadPrmDefFile(params, file, key, [this](std::string_view title, std::string_view text) {
      EXPECT_EQ(title, "TevH6 Support Tool");
      messages.emplace_back(text);
    });
  }
};

constexpr const char* kHeader = "#include \"xaPrmDef.h\"\r\n// TevJ6 STD1 パラメータ定義\r\n";

TEST_F(PrmDefTest, EntriesOfThreeLines) {
  // An entry takes its number from the comment line, then minimum, maximum and default from the
  // braces after a leading non-zero value, and last the quoted name with its flags. The second
  // entry shows that blank lines between the three are allowed.
  std::string text = std::string(kHeader) +
                     "/* #001 位置ループゲイン */\r\n"
                     "  { 1, 1, 2000, 30 },\r\n"
                     "    \"位置ループゲイン\", 2, 1, 0, 1,\r\n"
                     "/* #002 */\r\n"
                     "\r\n"
                     "  { 1, -100, 100, -7 },\r\n"
                     "\r\n"
                     "    \"Hidden\", 4, 0, 0, 0,\r\n";
  std::string message;
  ASSERT_EQ(parse(text, message), 0) << message;
  ASSERT_EQ(params.wPrmDefCount, 2);
  const ParamDef& first = params.udPrmDefs[0];
  EXPECT_EQ(first.wNo, 1);
  EXPECT_EQ(first.wMin, 1);
  EXPECT_EQ(first.wMax, 2000);
  EXPECT_EQ(first.wDefault, 30);
  EXPECT_EQ(first.csName, "位置ループゲイン");
  EXPECT_EQ(first.boHidden, 0);
  EXPECT_EQ(first.boRange, 1);
  const ParamDef& second = params.udPrmDefs[1];
  EXPECT_EQ(second.wNo, 2);
  EXPECT_EQ(second.wDefault, -7);
  EXPECT_EQ(second.boHidden, 1) << "field 2 of 0 gives a hidden parameter";
  EXPECT_EQ(second.boRange, 0);
  // The format has no alias or unit. These texts come from the family's definition file when the
  // lists are merged.
  EXPECT_TRUE(second.csAlias.empty() && second.csUnit.empty() && second.csGraph.empty());
}

TEST_F(PrmDefTest, GrammarCases) {
  struct Case {
    const char* name;
    const char* body;
    std::vector<std::int32_t> numbers;
  };
  const std::vector<Case> cases = {
      {"first value 0 drops the entry", "/* #003 */\r\n  { 0, 1, 2, 3 },\r\n    \"x\", 1, 1, 0, 1,\r\n", {}},
      {"range line after a name line is ignored",
       "/* #004 */\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, 1, 0, 1,\r\n  { 1, 5, 6, 7 },\r\n    \"b\", 1, 1, 0, 1,\r\n",
       {4}},
      {"two /* lines: the second number wins", "/* #005 */\r\n/* #006 */\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, 1, 0, 1,\r\n",
       {6}},
      {"another line between number and range ends the entry",
       "/* #007 */\r\nint x;\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, 1, 0, 1,\r\n", {}},
      {"no number in the /* line gives 0", "/* no */\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, 1, 0, 1,\r\n", {0}},
      {"case counts in the line prefixes", "/* #008 */\r\n  {1, 1, 2, 3 },\r\n    \"a\", 1, 1, 0, 1,\r\n", {8}},
  };
  for (const Case& c : cases) {
    std::string message;
    // All cases parse into the same model. The expected numbers hold only because each parse
    // starts the variant list anew: after the case that gives 4, the next gives just 6.
    ASSERT_EQ(parse(std::string(kHeader) + c.body, message), 0) << c.name << ": " << message;
    std::vector<std::int32_t> numbers;
    for (std::int32_t i = 0; i < params.wPrmDefCount; ++i) numbers.push_back(params.udPrmDefs[i].wNo);
    EXPECT_EQ(numbers, c.numbers) << c.name;
  }
}

TEST_F(PrmDefTest, LoadDescramblesAndMerges) {
  // The definition file has to be loaded first, because loading the variant file also merges, and
  // a variant list without a definition file is not merged. The name then comes from the CSV line
  // and the value 30 from the variant's default.
  model.params.loadParamCsvText("1,Position gain,,1/s,memo,\r\n");
  std::string text = std::string(kHeader) + "/* #001 */\r\n  { 1, 1, 2000, 30 },\r\n    \"PosGain\", 2, 1, 0, 1,\r\n";
  auto file = writeScrambled("J6_STD1_PRMDEF.DEF", text, 0x3C);
  ASSERT_EQ(load(file, 0x3C), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(params.wParamCount, 1);
  EXPECT_EQ(params.udParams[0].csName, "Position gain");
  EXPECT_EQ(model.values.udParamValues[1].wValue, 30);
}

TEST_F(PrmDefTest, WrongKeyFailsTheKeywordCheck) {
  auto file = writeScrambled("X.DEF", std::string(kHeader) + "/* #001 */\r\n", 0x3C);
  // Descrambling with the wrong key still yields some text. The loader notices only because the
  // expected keyword is not in it, and stops before any entry is read.
  EXPECT_EQ(load(file, 0x3D), -1);
  ASSERT_EQ(messages.size(), 1u);
}

TEST_F(PrmDefTest, DamagedFilesReportTheFaultAndTheLineReached) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing keyword", "\r\n// no keyword\r\n/* #001 */\r\n", ":( 1"},
      {"flag outside 0..255", std::string(kHeader) + "/* #001 */\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, 256, 0, 1,\r\n",
       "Overflow:( 5"},
      {"flag not a number", std::string(kHeader) + "/* #001 */\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, x, 0, 1,\r\n",
       "Type mismatch:( 5"},
      {"limit beyond 32 bits", std::string(kHeader) + "/* #001 */\r\n  { 1, 1, 99999999999, 3 },\r\n",
       "Overflow:( 4"},
      {"range line too short", std::string(kHeader) + "/* #001 */\r\n  { 1, 1 },\r\n", "Subscript out of range:( 4"},
      {"name line too short", std::string(kHeader) + "/* #001 */\r\n  { 1, 1, 2, 3 },\r\n    \"a\", 1, 1,\r\n",
       "Subscript out of range:( 5"},
  };
  for (const Case& c : cases) {
    // The messages start empty for each case, so the size check below proves that a damaged file
    // is reported exactly once.
    messages.clear();
    params.vAddPrmDef(ParamDef{});
    auto file = writeScrambled("case.DEF", c.text, kDefaultPrmDefKey);
    EXPECT_EQ(load(file), -1) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0], c.message) << c.name;
    EXPECT_EQ(params.wParamCount, 0) << c.name << ": no merge after a fault";
  }
}

TEST_F(PrmDefTest, FileSizeLimitsAndMissingFile) {
  EXPECT_EQ(load(dir.path() / "absent.DEF"), -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.back(), "File not found:( 0");
  texts.language = services::kLanguageJapanese;
  EXPECT_EQ(load(dir.path() / "absent.DEF"), -1);
  EXPECT_EQ(messages.back(), "ファイルが見つかりません:( 0") << "the fault in the user's language";
  // The language goes back to English because the messages compared below are the English ones.
  texts.language = services::kLanguageEnglish;

  auto empty = dir.path() / "empty.DEF";
  std::ofstream(empty, std::ios::binary).flush();
  EXPECT_EQ(load(empty), -1);
  EXPECT_EQ(messages.back(), "Input past end of file:( 0");

  // The blanks alone already make up kPrmDefMaxBytes, so the header takes the file past the limit.
  // The size is refused before the contents count.
  auto big = writeScrambled("big.DEF", std::string(kHeader) + std::string(kPrmDefMaxBytes, ' '), kDefaultPrmDefKey);
  EXPECT_EQ(load(big), -1);
  EXPECT_EQ(messages.back(), "Overflow:( 0");

  std::string fits = std::string(kHeader);
  fits += std::string(kPrmDefMaxBytes - 1 - fits.size(), ' ');
  // A file with the header and nothing but blanks has no entries, and that is no fault: it loads
  // with 0.
  EXPECT_EQ(load(writeScrambled("fits.DEF", fits, kDefaultPrmDefKey)), 0) << "32767 bytes still load";
}

TEST_F(PrmDefTest, TooManyEntriesAreRefusedNotWritten) {
  std::string text = kHeader;
  for (int i = 0; i < kDefSlots + 3; ++i) {
    text += "/* #" + std::to_string(100 + i).substr(0, 3) + " */\r\n  { 1, 0, 1, 0 },\r\n    \"p\", 1, 1, 0, 1,\r\n";
  }
  std::string message;
  // Entries beyond the last slot do not make the parse fail. They are counted in wRejectedEntries,
  // so a caller that looks at the result alone does not learn of them.
  EXPECT_EQ(parse(text, message), 0);
  EXPECT_EQ(params.wPrmDefCount, kDefSlots);
  EXPECT_EQ(params.wRejectedEntries, 3);
}

TEST(PrmDefKey, SettingOverridesTheDefault) {
  settings::Store store;
  EXPECT_EQ(prmDefKey(store), kDefaultPrmDefKey);
  // An empty store gives the built-in key. Once the number is set under the program's own section,
  // it takes precedence.
  store.setInt("Software\\TevH6 Support Tool", "PrmDefKey", 0x17);
  EXPECT_EQ(prmDefKey(store), 0x17);
}

TEST(PrmDefScramble, IsItsOwnInverse) {
  const std::string bytes = "abc\x01\xff";
  // Without this check, a function that returned its input unchanged would pass the inverse test
  // below.
  EXPECT_NE(scrambleBytes(bytes, 0xA5), bytes);
  EXPECT_EQ(scrambleBytes(scrambleBytes(bytes, 0xA5), 0xA5), bytes);
}

}  // namespace
}  // namespace tev::model
