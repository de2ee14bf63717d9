/*
 * Checks the way from bytes on disk to UTF-16 text and back. Files are written byte for byte into
 * a temporary folder and read with csReadTextFile, which detects the encoding, decodes the text
 * and turns line ends into CR LF. Faults come back in the result's ok and error, while a refused
 * encoding is told through the system message handler. That handler is global state, so each test
 * that sets it clears it again.
 */
#include "tool/services/text/text_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/codepage/utf.h"
#include "tests/support/sample_texts.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tool/services/common/system_message.h"

namespace tev::services {
namespace {

using tev::testing::TempDir;
using tev::testing::writeFixture;

std::vector<std::uint8_t> textBytes(std::string_view text) { return {text.begin(), text.end()}; }

struct FileCase {
  const char* name;
  // googletest finds this friend by argument-dependent lookup and prints a failing case by its
  // name instead of its raw bytes.
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  EncodingTag tag;
  const char* utf8;  // the text after reading
};

class ReadTextFile : public ::testing::TestWithParam<FileCase> {
 protected:
  TempDir folder;
};

TEST_P(ReadTextFile, DecodesAndMakesLineEndsUniform) {
  const FileCase& c = GetParam();
  auto file = folder / "in.txt";
  writeFixture(file, c.bytes);
  TextFileResult r = csReadTextFile(file);
  ASSERT_TRUE(r.ok) << r.error;
  // Names are compared rather than tags, so a mismatch prints readably.
  EXPECT_EQ(encodingTagName(r.encoding), encodingTagName(c.tag));
  EXPECT_EQ(r.utf8(), c.utf8);
}

// A lone LF becomes CR LF while a lone CR stays: "c\rd\n" reads as "c\rd\r\n". Byte order marks
// are dropped inside the text too, but in UTF-16 just where they fill a whole unit. The bytes 21
// FF FE 30 after the leading mark are the units FF21 and 30FE, so the FF FE across their border is
// text. Literals are split after a hex escape because a following "a" or "b" would be read as
// another hex digit, and a length is given where the bytes hold zeros.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadTextFile,
    ::testing::Values(
        FileCase{"ShiftJis", "\x93\xFA\x96\x7B\x8C\xEA\r\nA", EncodingTag::SJIS, "日本語\r\nA"},
        FileCase{"ShiftJisHalfWidthKatakana", "\x83\x41\xB1", EncodingTag::SJIS, "アｱ"},
        FileCase{"Jis", "\x1B$B\x46\x7C\x4B\x5C\x38\x6C\x1B(B\n", EncodingTag::JIS, "日本語\r\n"},
        FileCase{"Utf7", "+ZeVnLIqe-", EncodingTag::UTF7, "日本語"},
        FileCase{"Utf8WithMarks", "\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b\r\n\xE6\x97\xA5", EncodingTag::UTF8, "ab\r\n日"},
        FileCase{"Utf16WithMarks", std::string("\xFF\xFE" "a\0\xFF\xFE" "b\0\n\0", 10), EncodingTag::UNICODE, "ab\r\n"},
        FileCase{"Utf16FfFeOnlyAtEvenOffsets", std::string("\xFF\xFE\x21\xFF\xFE\x30", 6), EncodingTag::UNICODE,
                 "\xEF\xBC\xA1\xE3\x83\xBE"},
        FileCase{"LineEnds", "\xEF\xBB\xBF" "a\nb\r\nc\rd\n", EncodingTag::UTF8, "a\r\nb\r\nc\rd\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadTextFileFaults : public ::testing::Test {
 protected:
  tev::testing::SampleTexts texts;  // the reasons come from the language tables
  TempDir folder;
};

// A read fault says why with the file's path, in the user's language.
TEST_F(ReadTextFileFaults, MissingEmptyAndFolderAreReadFaults) {
  writeFixture(folder / "empty.csv", "");
  std::filesystem::create_directory(folder / "dir.csv");
  struct Case {
    const char* name;
    const char* english;  // what follows the path
    const char* japanese;
  };
  for (const Case& c : {Case{"missing.csv", ": No such file or directory", "を開けません: No such file or directory"},
                        Case{"empty.csv", " is empty.", "は空です。"},
                        Case{"dir.csv", " is a folder, not a file.", "はファイルではなくフォルダです。"}}) {
    // The language is switched on the bound tables between reads, so the same fault has to be
    // worded anew each time.
    for (const std::int32_t language : {kLanguageEnglish, kLanguageJapanese}) {
      texts.language = language;
      TextFileResult r = csReadTextFile(folder / c.name);
      EXPECT_FALSE(r.ok) << c.name;
      const std::string path = (folder / c.name).string();
      EXPECT_NE(r.error.find(path + (language == kLanguageEnglish ? c.english : c.japanese)), std::string::npos)
          << c.name << ": " << r.error;
      EXPECT_TRUE(r.text.empty()) << c.name;
    }
  }
}

// A refused encoding is not a read fault: ok stays true and the encoding is reported, but the text
// is empty and one message is shown.
TEST_F(ReadTextFileFaults, EucIsRefusedOncePerReadWithItsMessage) {
  std::vector<std::string> shown;
  setSystemMessageHandler([&](std::string_view title, std::string_view message) {
    shown.push_back(std::string(title) + "|" + std::string(message));
  });
  writeFixture(folder / "euc.csv", "\xC6\xFC\xCB\xDC\xB8\xEC\r\n");
  TextFileResult r = csReadTextFile(folder / "euc.csv");
  // The handler refers to the local vector, so it must be gone before the test returns.
  setSystemMessageHandler({});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.encoding, EncodingTag::EUC);
  EXPECT_TRUE(r.text.empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "TevH6 Support Tool|EUCはサポートされていません");
}

// Decoding alone is silent; the message in the test above comes with reading a file.
TEST(DecodeText, EucGivesNoTextWithoutMessage) {
  int shown = 0;
  setSystemMessageHandler([&](std::string_view, std::string_view) { ++shown; });
  EXPECT_TRUE(decodeText(textBytes("\xC6\xFC"), EncodingTag::EUC).empty());
  setSystemMessageHandler({});
  EXPECT_EQ(shown, 0);
}

// FF cannot occur in UTF-8. It costs one U+FFFD, and the "b" behind it survives.
TEST(DecodeText, InvalidBytesBecomeReplacementCharacters) {
  std::u16string text = decodeText(textBytes("a\xFF" "b"), EncodingTag::UTF8);
  EXPECT_EQ(text, u"a\uFFFDb");
}

TEST(BytesToText, ByCodePageNumber) {
  EXPECT_EQ(codepage::toUtf8(csBytesToText(932, textBytes("\x93\xFA\x96\x7B"))), "日本");
  EXPECT_EQ(codepage::toUtf8(csBytesToText(65001, textBytes("\xE6\x97\xA5"))), "日");
  // A code page number that is not known gives an empty text rather than an exception.
  EXPECT_TRUE(csBytesToText(12345, textBytes("abc")).empty());
}

// The lengths are explicit because the expected bytes contain zeros. U+65E5 is written low byte
// first, as E5 65, and an empty text with a mark is the two mark bytes alone.
TEST(TextToBytes, Utf16LittleEndianWithOrWithoutMark) {
  EXPECT_EQ(byTextToBytes(u"Ab", true), std::string("\xFF\xFE" "A\0b\0", 6));
  EXPECT_EQ(byTextToBytes(u"Ab", false), std::string("A\0b\0", 4));
  EXPECT_EQ(byTextToBytes(std::string_view("日"), true), std::string("\xFF\xFE\xE5\x65", 4));
  EXPECT_EQ(byTextToBytes(u"", true), std::string("\xFF\xFE", 2));
}

// The mark lets the reader recognise UTF-16, and the text already uses CR LF, so making line ends
// uniform changes nothing and the comparison can be exact.
TEST(TextToBytes, WrittenTextReadsBack) {
  TempDir folder;
  std::u16string text = u"{Parameter Data}\r\n#001,\u65E5\u672C\r\n";
  writeFixture(folder / "back.prm", byTextToBytes(text, true));
  TextFileResult r = csReadTextFile(folder / "back.prm");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.encoding, EncodingTag::UNICODE);
  EXPECT_EQ(r.text, text);
}

}  // namespace
}  // namespace tev::services
