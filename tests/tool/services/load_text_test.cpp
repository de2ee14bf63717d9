// What the loaders of the program's own text files share: the first checks
// of a file's text (it opens, it holds something, it is text) and the number
// fields, each as a table; and every reason's message in English and
// Japanese with all its places.
#include "tool/services/text/load_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/text_tables_fixture.h"
#include "tool/services/common/system_message.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/text_file.h"

namespace tev::services {
namespace {

// Covers the steps the loaders of text files share: finding the first line that holds a character
// that is not text, reading a number field, reading a whole file, and turning a refusal into a
// message. The first two tests are plain tables and need no set-up. The others run on a fixture
// that loads the message file and sets the language first, because a refusal carries only a
// message number and its place values and becomes readable text through that table. Reading a file
// yields either its text or a refusal, and the tests compare the refusal's English wording.
TEST(FirstNonTextLine, Table) {
  struct Case {
    const char* name;
    std::u16string text;
    std::optional<std::int32_t> line;
  };
  const std::u16string lines = u"one\r\ntwo\r\nthree";
  const Case cases[] = {
      {"text, tabs and Japanese", u"a\tb\r\n日本語\r\n\r\n", std::nullopt},
      {"a pair of surrogates", u"\U0001F600\r\n", std::nullopt},
      {"NUL in line 2", lines.substr(0, 6) + u'\0' + lines.substr(6), 2},
      {"a control character in line 3", lines + u'\x1B', 3},
      {"DEL", u"x\x7F", 1},
      {"a C1 control", u"x\r\ny\x85", 2},
      {"a byte that did not convert", u"x\r\n\r\n\xFFFD", 3},
      {"a lone high surrogate", u"x\xD800y", 1},
      {"a lone low surrogate", u"x\r\n\xDC00", 2},
      {"U+FFFF", u"\xFFFF", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(firstNonTextLine(c.text), c.line) << c.name;
}

// The integer flag changes both rounding and range. Halves go to the even neighbour, so 2.5 gives
// 2 and 3.5 gives 4, and the result must fit 32 signed bits: 2147483647 passes and 2147483648 does
// not. Without the flag 99999999999999999999 is an ordinary 1e20, and only a value too large for a
// double, such as 1E+999, is out of range.
TEST(ReadFieldNumber, Table) {
  struct Case {
    const char* text;
    bool integer;
    NumberVerdict verdict;
    double value;
  };
  const Case cases[] = {
      {" 12 ", true, NumberVerdict::Number, 12},
      {"-0.25", false, NumberVerdict::Number, -0.25},
      {"2.5", true, NumberVerdict::Number, 2},
      {"3.5", true, NumberVerdict::Number, 4},
      {"2147483647", true, NumberVerdict::Number, 2147483647},
      {"-2147483648", true, NumberVerdict::Number, -2147483648.0},
      {"2147483648", true, NumberVerdict::OutOfRange, 0},
      {"99999999999999999999", true, NumberVerdict::OutOfRange, 0},
      {"99999999999999999999", false, NumberVerdict::Number, 1e20},
      {"1E+999", false, NumberVerdict::OutOfRange, 0},
      {"", false, NumberVerdict::NotANumber, 0},
      {"   ", true, NumberVerdict::NotANumber, 0},
      {"12x", true, NumberVerdict::NotANumber, 0},
      {"1,5", false, NumberVerdict::NotANumber, 0},
      {"inf", false, NumberVerdict::NotANumber, 0},
  };
  for (const Case& c : cases) {
    const FieldNumber n = readFieldNumber(c.text, c.integer);
    EXPECT_EQ(n.verdict, c.verdict) << "'" << c.text << "'";
    // Holds for the refused rows too: a verdict other than Number comes with the value 0.
    EXPECT_EQ(n.value, c.value) << "'" << c.text << "'";
  }
}

class LoadTextFiles : public TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    setProgramFolder(TEV_SAMPLE_DATA_DIR);
    // Here -1 is the result that lets the set-up go on. The messages must be loaded before a test
    // calls text() on a refusal.
    ASSERT_EQ(wLoadMsgCsv(texts.msg), -1);
    // The expected reasons in the refusal table are English, so the language is fixed here.
    settings.wLanguage = kLanguageEnglish;
  }
  tev::testing::TempDir dir;
};

TEST_F(LoadTextFiles, RefusalsAsATable) {
  struct Case {
    const char* name;
    std::string bytes;  // "" with `folder`: a folder; "" without: no file
    bool file;
    std::string reason;  // "" when the text is given
  };
  const Case cases[] = {
      {"no file", "", false, "The file could not be opened."},
      {"no byte", "", true, "The file is empty."},
      {"blank lines only", " \r\n\t\r\n", true, "The file is empty."},
      {"a byte-order mark alone", "\xFF\xFE", true, "The file is empty."},
      {"EUC, which the text reader refuses",
       codepage::encodeFromUtf8(codepage::CodePage::EucJp,
                                "日本語のテキストです。オシロスコープの条件ファイルです。\r\n設定と波形のデータです。\r\n")
           .bytes,
       true, "The file is not text in a coding the program reads."},
      {"text", "{Title}\r\n", true, ""},
  };
  int eucMessages = 0;
  // The refused EUC file also raises a message through the system message handler, apart from the
  // refusal that is returned. The handler counts these calls, and one is expected for the whole
  // table.
  setSystemMessageHandler([&](std::string_view, std::string_view message) {
    EXPECT_EQ(message, kEucRefusedMessage);
    ++eucMessages;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir.path() / "file.txt";
    // All cases share one path, so the file of the case before must go first, or a case without a
    // file would read old bytes.
    std::filesystem::remove(path);
    if (c.file) tev::testing::writeFixture(path, c.bytes);
    const LoadText load = readLoadText(path);
    EXPECT_EQ(load.refusal ? load.refusal->text() : std::string(), c.reason);
    // Text and refusal exclude each other: the text is empty exactly when a reason is expected.
    EXPECT_EQ(load.text.empty(), !c.reason.empty());
  }
  // The handler holds a reference to the local counter, so it must be taken out before the test
  // returns.
  setSystemMessageHandler({});
  EXPECT_EQ(eucMessages, 1) << "the text reader's own message";
  // A folder exists as a path but cannot be read as a file, and gets the same reason as a missing
  // one.
  const LoadText folder = readLoadText(dir.path());
  ASSERT_TRUE(folder.refusal);
  EXPECT_EQ(folder.refusal->text(), "The file could not be opened.");
}

// Every reason's message reads whole in English and Japanese: each place it
// has is filled and no "%" is left.
TEST_F(LoadTextFiles, EveryReasonInEnglishAndJapanese) {
  const std::vector<LoadRefusal> reasons = {
      {kMsgLoadEmpty},
      {kMsgLoadNotOpened},
      {kMsgLoadNoTextCoding},
      lineRefusal(kMsgLoadNotText, 9),
      lineRefusal(104, 9),
      lineRefusal(105, 9),
      lineRefusal(kMsgLoadNotANumber, 9, "UNIT/DIV"),
      lineRefusal(kMsgLoadOutOfRange, 9, "UNIT/DIV"),
      lineRefusal(kMsgLoadLineEnds, 9, "UNIT/DIV"),
      LoadRefusal{kMsgLoadFieldCount, "9", "15", "16"},
      LoadRefusal{kMsgLoadNoSection, "{Trigger}"},
      LoadRefusal{kMsgLoadShortSection, "{Data}", "40", "100"},
      LoadRefusal{112},
      LoadRefusal{113, "1000"},
      LoadRefusal{114, "{Expand}", "CH3"},
  };
  for (std::int32_t language : {kLanguageEnglish, kLanguageJapanese}) {
    settings.wLanguage = language;
    for (const LoadRefusal& r : reasons) {
      const std::string text = r.text();
      // The message as stored, with its places still unfilled. It names the failing message and
      // serves for the comparison of languages below.
      const std::string raw = csGetMsgText(r.message);
      SCOPED_TRACE(raw);
      EXPECT_FALSE(raw.empty());
      EXPECT_EQ(text.find('%'), std::string::npos);
      for (const std::string& value : {r.place1, r.place2, r.place3}) {
        // An empty place means that the message has no such place, and searching for an empty
        // string would always succeed.
        if (!value.empty()) {
          EXPECT_NE(text.find(value), std::string::npos) << value;
        }
      }
      if (language == kLanguageJapanese) {
        // Were the English text given in place of a Japanese one, both strings would be equal and
        // this check would fail.
        EXPECT_NE(raw, csGetMsgTextIn(kLanguageEnglish, r.message)) << "a Japanese text of its own";
      }
    }
  }
}

}  // namespace
}  // namespace tev::services
