/*
 * Checks the text form of a settings store in both directions, without touching any file. Rich
 * content is serialized, parsed and serialized again to show that nothing is lost, and fixed
 * examples pin down the exact output and the variants that the parser accepts. The damage table
 * then shows that parsing reports failure but still keeps the readable lines. Stores are compared
 * through dump(), which lists keys and values in order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/settings/store.h"
#include "tests/platform/settings/store_dump.h"

namespace tev::settings {
namespace {

using Names = std::vector<std::string>;
const std::string kTextApp = "Software\\TevH6 Support Tool";

// Holds a zero byte in the middle, so its length must be taken as sizeof minus one for the final
// terminator. strlen would stop after "nul".
constexpr char kControls[] = "tab\t nul\0 bell\x07 del\x7f esc\x1b";

// A store with every kind of content the text form must carry.
Store richStore() {
  Store s;
  s.setInt(kTextApp, "Corp", 0);
  s.setInt(kTextApp, "Kind", -1);
  s.setInt(kTextApp, "Min", INT32_MIN);
  s.setInt(kTextApp, "Max", INT32_MAX);
  s.setString(kTextApp, "Quotes", "say \"hi\" \"\"");
  // The trailing backslash would escape the closing quote if it were written unescaped.
  s.setString(kTextApp, "Backslashes", "C:\\path\\ \\\\share\\");
  s.setString(kTextApp, "Lines", "one\ntwo\r\nthree\n");
  s.setString(kTextApp, "Controls", std::string(kControls, sizeof kControls - 1));
  s.setString(kTextApp, "Japanese", "日本語のテキスト（全角）と半角ｶﾅ");
  s.setString(kTextApp, "Empty", "");
  s.setString(kTextApp, "", "default value");
  // These are real backslashes followed by letters. Reading them back must not turn them into a
  // newline or an "A".
  s.setString(kTextApp, "Escapes look-alike", "\\n is not a newline, \\x41 is not A");
  // A key without values and, on the next line, a key whose default value is an empty string are
  // different things, and the text has to keep them apart.
  s.createKey(kTextApp + "\\Empty key");
  s.setString(kTextApp + "\\Default only", "", "");
  s.setInt(kTextApp + "\\Main", "Left", 1200);
  s.setInt(kTextApp + "\\Main", "Top", -300);
  std::string deep = "Deep";
  // Gives a path of 41 names, "Deep" and Level0 to Level39.
  for (int i = 0; i < 40; ++i) deep += "\\Level" + std::to_string(i);
  s.setInt(deep, "Bottom", 7);
  // Each text serves as key name, value name and value at once, because key headers and quoted
  // strings are escaped by different rules.
  for (const char* odd : {"a]b", "[open", "close]", "]", "100%", "%41", "tab\there", "new\nline", "日本", " spaced ",
                          "quote\"d", "semi;colon", "@", "=", "CLSID"}) {
    s.setString(std::string("Odd keys\\") + odd, odd, odd);
  }
  s.setString("CLSID\\{12345678-ABCD-4EF0-9876-0123456789AB}\\InprocServer32", "", "/opt/tev/libtev09pro.so");
  s.setString("CLSID\\{12345678-ABCD-4EF0-9876-0123456789AB}\\InprocServer32", "ThreadingModel", "Apartment");
  // A value named "@" must be written in quotes, since a bare @ at the start of a line stands for
  // the default value.
  s.setString("Names", "@", "at sign name, not the default");
  s.setString("Names", "with \"quote\" and \\", "v");
  s.setString("Names", "=", "equals");
  s.setInt("", "TopValue", 1);
  return s;
}

TEST(StoreText, RoundTripKeepsEveryKeyValueNameAndOrder) {
  const Store original = richStore();
  const std::string text = original.serialize();
  Store parsed;
  // Filled beforehand to show that a successful parse clears the text.
  std::string error = "not cleared";
  ASSERT_TRUE(parsed.parse(text, &error)) << error << "\n" << text;
  EXPECT_EQ(error, "");
  EXPECT_EQ(dump(parsed), dump(original));
  // Equal text after a second pass shows that the written form is stable, beyond the equal content
  // checked above.
  EXPECT_EQ(parsed.serialize(), text);

  EXPECT_EQ(parsed.getInt(kTextApp, "Min"), INT32_MIN);
  EXPECT_EQ(parsed.getInt(kTextApp, "Max"), INT32_MAX);
  EXPECT_EQ(parsed.getString(kTextApp, "Controls"), std::string(kControls, sizeof kControls - 1));
  EXPECT_EQ(parsed.getString(kTextApp, "Empty"), "");
  EXPECT_TRUE(parsed.keyExists(kTextApp + "\\Empty key"));
  EXPECT_EQ(parsed.getString(kTextApp + "\\Default only", ""), "");
  EXPECT_EQ(parsed.getString("Odd keys\\new\nline", "new\nline"), "new\nline");
}

TEST(StoreText, EveryItemIsOneLine) {
  const std::string text = richStore().serialize();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "text must end with a newline";
    std::string_view line(text.data() + start, end - start);
    EXPECT_TRUE(line.empty() || line.front() == '[' || line.front() == '"' || line.front() == '@') << line;
    // The cast matters where char is signed: the bytes of Japanese text would be negative there
    // and would pass for control characters.
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line;
    start = end + 1;
  }
}

TEST(StoreText, WritesTheDocumentedForm) {
  Store s;
  s.setInt(kTextApp, "Corp", 0);
  s.setInt(kTextApp, "Kind", -1);
  s.setInt(kTextApp, "Low", INT32_MIN);
  s.setInt(kTextApp, "MonNo", 300);
  s.setString(kTextApp, "Name", "text with \" and \\ escaped");
  s.setString(kTextApp, "", "default value");
  s.createKey(kTextApp + "\\Main");
  s.setString("Odd\\50%\t]", "Line", "a\nb\x01");
  // Numbers are written as eight hex digits in two's complement: 300 is 256 + 32 + 12, so
  // 0000012c, and -1 is ffffffff. In key names the percent sign becomes %25 and the tab %09, while
  // "]" stays as it is, because the last bracket of the line closes the header. Parents that were
  // never set themselves, such as [Odd], still get a header.
  EXPECT_EQ(s.serialize(),
            "[Software]\n"
            "\n"
            "[Software\\TevH6 Support Tool]\n"
            "\"Corp\"=dword:00000000\n"
            "\"Kind\"=dword:ffffffff\n"
            "\"Low\"=dword:80000000\n"
            "\"MonNo\"=dword:0000012c\n"
            "\"Name\"=\"text with \\\" and \\\\ escaped\"\n"
            "@=\"default value\"\n"
            "\n"
            "[Software\\TevH6 Support Tool\\Main]\n"
            "\n"
            "[Odd]\n"
            "\n"
            "[Odd\\50%25%09]]\n"
            "\"Line\"=\"a\\nb\\x01\"\n");
  // Nothing at all is written here, not even the header of the top key.
  EXPECT_EQ(Store().serialize(), "");
}

TEST(StoreText, ReadsHandWrittenVariants) {
  // Covers a byte order mark, a comment, both kinds of line ending, blanks around lines, a dword
  // with fewer than eight digits and one in capitals.
  const std::string text =
      "\xEF\xBB\xBF; settings written by hand\r\n"
      "\r\n"
      "  [software\\TevH6 Support Tool]  \r\n"
      "\"Corp\"=dword:1\r\n"
      "\t\"Kind\"=dword:FFFFFFFF\t\r\n"
      "\"Raw tab\"=\"a\tb\"\n"
      "[Software\\TEVH6 SUPPORT TOOL]\n"  // the same key again: merged
      "\"Corp\"=dword:00000002\n"         // the last setting wins
      "@=\"\"\n"
      "[]\n"
      "\"Top\"=\"x\"\n";
  Store s;
  std::string error;
  ASSERT_TRUE(s.parse(text, &error)) << error;
  EXPECT_EQ(s.getInt(kTextApp, "Corp"), 2);
  EXPECT_EQ(s.getInt(kTextApp, "Kind"), -1);
  EXPECT_EQ(s.getString(kTextApp, "Raw tab"), "a\tb");
  EXPECT_EQ(s.getString(kTextApp, ""), "");
  EXPECT_EQ(s.getString("", "Top"), "x");
  // The first spelling of a key is the one that stays, although a later header writes it
  // differently.
  EXPECT_EQ(s.subKeys(""), Names{"software"});
  // Setting Corp again changes its value but not its place in the order.
  EXPECT_EQ(s.valueNames(kTextApp), (Names{"Corp", "Kind", "Raw tab", ""}));
}

struct DamagedText {
  const char* name;
  std::string text;
  std::vector<std::size_t> skipped;  // the lines that cannot be read
  const char* problem;               // a piece of the diagnostic of the first
  Names kept;                        // what the store holds after reading
};
void PrintTo(const DamagedText& c, std::ostream* os) { *os << c.name; }

std::string tooDeep() {
  std::string header = "[";
  for (int i = 0; i < 513; ++i) header += (i ? "\\k" : "k");
  return "[Fine]\n" + header + "]\n\"Lost\"=dword:00000001\n[Fine]\n\"Kept\"=dword:00000002\n";
}

// The top key is listed even for an empty store. Both lists must be defined before the table,
// which copies them during initialization.
const Names kNothing{"[]"};
const Names kKeyK{"[]", "[K]"};

const DamagedText kDamaged[] = {
    {"HeaderWithoutBracket", "[Software\\TevH6 Support Tool\n\"Corp\"=dword:00000000\n", {1, 2}, "closing", kNothing},
    {"HeaderEmptyName", "[K]\n[A\\\\B]\n", {2}, "empty key name", kKeyK},
    {"HeaderTrailingBackslash", "[A\\]\n", {1}, "empty key name", kNothing},
    {"HeaderBadPercent", "[100%]\n", {1}, "%HH", kNothing},
    {"HeaderBadLastName", "[K\\Sub\\100%]\n\"A\"=dword:00000001\n", {1, 2}, "%HH", kNothing},
    {"HeaderEncodedBackslash", "[A%5CB]\n", {1}, "backslash", kNothing},
    {"HeaderRawControl", "[A\x01]\n", {1}, "control character", kNothing},
    {"HeaderTooDeep", tooDeep(), {2, 3}, "deeply", {"[]", "[Fine]", "  Kept = int 2"}},
    {"DwordLetters", "[K]\n\"A\"=dword:12G4\n", {2}, "bad dword", kKeyK},
    {"DwordNineDigits", "[K]\n\"A\"=dword:123456789\n", {2}, "bad dword", kKeyK},
    {"DwordEmpty", "[K]\n\"A\"=dword:\n", {2}, "bad dword", kKeyK},
    {"DwordNegative", "[K]\n\"A\"=dword:-1\n", {2}, "bad dword", kKeyK},
    {"DwordDecimalWord", "[K]\n\"A\"=dword:ten\n", {2}, "bad dword", kKeyK},
    {"UnterminatedString", "[K]\n\"A\"=\"open\n\"B\"=\"x\"\n", {2}, "unterminated string", {"[]", "[K]", "  B = str x"}},
    {"UnterminatedName", "[K]\n\"A=dword:00000000\n", {2}, "unterminated string", kKeyK},
    {"EscapedClosingQuote", "[K]\n\"A\"=\"x\\\"\n", {2}, "unterminated string", kKeyK},
    {"UnknownEscape", "[K]\n\"A\"=\"\\q\"\n", {2}, "unknown escape", kKeyK},
    {"ShortHexEscape", "[K]\n\"A\"=\"\\x4\"\n", {2}, "\\x", kKeyK},
    {"RawControlInString", "[K]\n\"A\"=\"a\x02\"\n", {2}, "control character", kKeyK},
    {"ValueBeforeAnyKey", "\"Corp\"=dword:00000000\n[K]\n", {1}, "before any key", kKeyK},
    {"DefaultBeforeAnyKey", "\n\n@=\"x\"\n", {3}, "before any key", kNothing},
    {"UnknownValueKind", "[K]\n\"A\"=hex:00,01\n", {2}, "unknown kind", kKeyK},
    {"MissingEquals", "[K]\n\"A\" dword:00000000\n", {2}, "\"=\" expected", kKeyK},
    {"TextAfterValue", "[K]\n\"A\"=\"x\" trailing\n", {2}, "after the value", kKeyK},
    {"BareWord", "[K]\nCorp=0\n", {2}, "neither", kKeyK},
    {"BinaryJunk", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x89PNG", 17), {1, 2}, "neither", kNothing},
    {"JunkAfterGoodLines", "[K]\n\"A\"=dword:00000001\n\x89PNG\r\n\x1a\n", {3, 4}, "neither",
     {"[]", "[K]", "  A = int 1"}},
    {"JunkBetweenKeys", "[K]\n\"A\"=\"a\"\n\x01\x02\n[L]\n\"B\"=dword:00000002\n", {3}, "neither",
     {"[]", "[K]", "  A = str a", "[L]", "  B = int 2"}},
};

class StoreTextDamaged : public ::testing::TestWithParam<DamagedText> {};

TEST_P(StoreTextDamaged, KeepsTheReadableLinesAndNamesTheOthers) {
  Store s;
  // Old content that must be gone afterwards, even though the parse reports failure.
  s.setInt("Old", "Kept", 1);
  std::string error;
  EXPECT_FALSE(s.parse(GetParam().text, &error));
  EXPECT_EQ(s.skippedLines(), GetParam().skipped);
  for (std::size_t line : GetParam().skipped)
    EXPECT_NE(error.find("line " + std::to_string(line) + ":"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
  EXPECT_EQ(dump(s), GetParam().kept) << "the old content is replaced by every line that can be read";
  EXPECT_TRUE(s.dirty());
  // What was kept reads back without loss.
  Store reread;
  // The damage is not carried along: what was kept serializes to text that parses without an
  // error.
  ASSERT_TRUE(reread.parse(s.serialize(), &error)) << error;
  EXPECT_EQ(dump(reread), GetParam().kept);
  EXPECT_TRUE(reread.skippedLines().empty());
  // The error text is optional.
  EXPECT_FALSE(Store().parse(GetParam().text, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Table, StoreTextDamaged, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedText>& info) { return std::string(info.param.name); });

TEST(StoreText, ManyBadLinesAreAllSkippedAndTheFirstFewNamed) {
  std::string text = "[K]\n\"A\"=dword:00000001\n";
  std::vector<std::size_t> expected;
  // Adds 1000 bad lines, numbered 3 to 1002, between two good values.
  for (std::size_t line = 3; line < 1003; ++line) {
    text += "junk\n";
    expected.push_back(line);
  }
  text += "\"B\"=dword:00000002\n";
  Store s;
  std::string error;
  EXPECT_FALSE(s.parse(text, &error));
  EXPECT_EQ(s.skippedLines(), expected);
  EXPECT_EQ(s.getInt("K", "A"), 1);
  EXPECT_EQ(s.getInt("K", "B"), 2);
  // The message names the first five bad lines, 3 to 7, and sums up the rest: 1000 - 5 = 995. The
  // list of skipped lines is not shortened.
  EXPECT_NE(error.find("line 7: neither"), std::string::npos) << error;
  EXPECT_EQ(error.find("line 8:"), std::string::npos) << error;
  EXPECT_NE(error.find("995 more lines"), std::string::npos) << error;
}

TEST(StoreText, EmptyOrBlankTextIsAnEmptyStore) {
  // Blank text parses successfully here, whereas Store::load() reports an empty file as damaged.
  // The last text is a byte order mark with nothing behind it.
  for (const char* text : {"", "\n\n", "; only a comment\n", "\xEF\xBB\xBF"}) {
    Store s;
    s.setInt("Old", "A", 1);
    std::string error;
    EXPECT_TRUE(s.parse(text, &error)) << error;
    EXPECT_EQ(dump(s), Names{"[]"});
    EXPECT_TRUE(s.skippedLines().empty());
  }
}

}  // namespace
}  // namespace tev::settings
