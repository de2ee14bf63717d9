/*
 * Checks how a text becomes lines and a line becomes fields. wGetLine takes one line from a
 * position and returns how far to advance; textLines gives the whole list and turns the two
 * characters \n into a real break. splitFields then cuts at commas, and csCleanField strips a
 * field and restores escaped commas. That order matters, because an unescaped comma would be cut.
 */
#include "tool/services/text/text_lines.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace tev::services {
namespace {

using Lines = std::vector<std::string>;

// Positions count from 1. The first call consumes "abc" and its break, 5 characters, so the next
// line starts at 1 + 5 = 6; the last line has no break and counts 3.
TEST(GetLine, AdvancesPastCrLf) {
  std::string_view text = "abc\r\ndef";
  std::string line;
  EXPECT_EQ(wGetLine(text, 1, line), 5u);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(wGetLine(text, 6, line), 3u);
  EXPECT_EQ(line, "def");
}

// A start behind the end returns 0 and also clears the old content of the output.
TEST(GetLine, BeyondTheTextGivesNothing) {
  std::string line = "x";
  EXPECT_EQ(wGetLine(std::string_view("ab"), 3, line), 0u);
  EXPECT_TRUE(line.empty());
}

struct LinesCase {
  const char* name;
  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  Lines lines;
};

class TextLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLines, Walk) { EXPECT_EQ(textLines(std::string(GetParam().text)), GetParam().lines); }

// A break ends a line rather than starting one, so "a\r\n\r\n" gives "a" and one empty line, not
// two. An escaped break stays within its line as CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(LinesCase{"LastLineWithoutBreakIsWhole", "a\r\nb", {"a", "b"}},
                      LinesCase{"DoubleBreakAtEndGivesEmptyLine", "a\r\n\r\n", {"a", ""}},
                      LinesCase{"EscapeBecomesBreak", "abc\\ndef", {"abc\r\ndef"}},
                      LinesCase{"EscapeBeforeOwnBreakIsKept", "abc\\n\r\nx", {"abc\r\n", "x"}},
                      LinesCase{"LoneCrStays", "a\rb\r\nc", {"a\rb", "c"}},
                      LinesCase{"LoneLfIsNoBreak", "a\nb", {"a\nb"}},
                      LinesCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLines, Utf16Text) {
  std::vector<std::u16string> lines = textLines(std::u16string(u"\u65E5,a\\cb\r\nx\\ny"));
  ASSERT_EQ(lines.size(), 2u);
  // The escaped comma is still escaped here, which is why the split below finds two fields and not
  // three.
  EXPECT_EQ(lines[0], u"\u65E5,a\\cb");
  EXPECT_EQ(lines[1], u"x\r\ny");
  std::vector<std::u16string> fields = splitFields(lines[0]);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(csCleanField(fields[1]), u"a,b");
}

// The hash counts in the first column alone; a blank before it makes the line content.
TEST(SkippedLines, OnlyEmptyOrHashFirst) {
  EXPECT_TRUE(isSkippedLine(std::string_view("")));
  EXPECT_TRUE(isSkippedLine(std::string_view("#comment")));
  EXPECT_FALSE(isSkippedLine(std::string_view(" #not a comment")));
  EXPECT_FALSE(isSkippedLine(std::string_view("1,#")));
}

// Quotes do not protect a comma. Three commas give four fields, the last one empty, and an empty
// line still has one empty field.
TEST(SplitFields, EveryCommaSeparates) {
  EXPECT_EQ(splitFields(std::string("a,,b,")), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(splitFields(std::string("\"a,b\"")), (Lines{"\"a", "b\""}));
  EXPECT_EQ(splitFields(std::string("")), (Lines{""}));
}

struct CleanCase {
  const char* name;
  friend void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }
  const char* field;
  const char* cleaned;
};

class CleanField : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanField, Cleans) { EXPECT_EQ(csCleanField(std::string(GetParam().field)), GetParam().cleaned); }

// One trailing CR LF or CR goes first, then a pair of quotes, so "abc" in quotes is found even
// before a break. A single quote character is no pair and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanField,
    ::testing::Values(CleanCase{"Plain", "abc", "abc"}, CleanCase{"Quotes", "\"abc\"", "abc"},
                      CleanCase{"EmptyQuotes", "\"\"", ""}, CleanCase{"OneQuoteAlone", "\"", "\""},
                      CleanCase{"QuoteOnOneSideOnly", "\"abc", "\"abc"}, CleanCase{"EscapedComma", "a\\cb", "a,b"},
                      CleanCase{"QuotedEscapedComma", "\"a\\cb\"", "a,b"},
                      CleanCase{"TrailingCrLfBeforeQuotes", "\"abc\"\r\n", "abc"},
                      CleanCase{"OneTrailingCrOnly", "abc\r\r", "abc\r"}, CleanCase{"InnerBreakStays", "a\r\nb", "a\r\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::services
