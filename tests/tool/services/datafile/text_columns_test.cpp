// Column helpers and the shared line kinds of the drive data text format.
#include <gtest/gtest.h>

#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/text_columns.h"

namespace tev::datafile {
namespace {

using testing::u16;

// Pins down the small helpers that data file lines are built from and read with: fitting and
// aligning text, printing and parsing numbers, cutting columns, and adding whole lines. Widths and
// positions count UTF-16 units, and columns start at one. The parsers return no value for a number
// out of range, which is different from the zero that a text without a decimal number gives.
TEST(TextColumns, FitTextCutsOrPads) {
  EXPECT_EQ(fitText(u"abc", 5), u"abc  ");
  EXPECT_EQ(fitText(u"abcdef", 4), u"abcd");
  EXPECT_EQ(fitText(u"", 3), u"   ");
  // A cut between the halves of a surrogate pair leaves a blank, not half a character.
  const std::u16string clef = u"ab\U0001D11E";
  // The sign takes two units, so a width of 3 would end between them; a width of 4 holds both.
  EXPECT_EQ(fitText(clef, 3), u"ab ");
  EXPECT_EQ(fitText(clef, 4), clef);
}

TEST(TextColumns, AlignRightKeepsLongerTexts) {
  EXPECT_EQ(alignRight(u"12", 5), u"   12");
  EXPECT_EQ(alignRight(u"123456", 3), u"123456");
}

TEST(TextColumns, DigitsOfNumbers) {
  // Only the low digits are kept, so a sign-extended 16-bit word prints as its four digits.
  EXPECT_EQ(hexText(0xFFFF8105u, 4), u"8105");
  EXPECT_EQ(hexText(0xAu, 2), u"0A");
  EXPECT_EQ(hexText(0xDEADBEEFu, 8), u"DEADBEEF");
  EXPECT_EQ(binaryText(5, 8), u"00000101");
  EXPECT_EQ(binaryText(0x80000001u, 32), u"10000000000000000000000000000001");
  EXPECT_EQ(decimalText(-2147483648LL), u"-2147483648");
}

TEST(TextColumns, ColumnTextCountsFromOne) {
  EXPECT_EQ(columnText(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(columnText(u"abcdef", 5), u"ef");
  // A start just past the end gives an empty text, and so does column 0, which does not exist.
  EXPECT_EQ(columnText(u"abc", 4, 2), u"");
  EXPECT_EQ(columnText(u"abc", 0, 2), u"");
}

TEST(TextColumns, LeadingIntegerRoundsTiesToEvenAndChecksItsRange) {
  struct Case {
    const char* name;
    std::u16string text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"plain", u"  42 rest", 42},
      {"negative", u"-17", -17},
      {"no number", u"abc", 0},
      {"empty", u"", 0},
      {"half down to even", u"2.5", 2},
      {"half up to even", u"3.5", 4},
      {"lowest", u"-2147483648", INT32_MIN},
      {"beyond 32 bits", u"2147483648", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingInteger(c.text), c.expected) << c.name;
  // The same text fits the 32-bit range but is above 32767.
  EXPECT_EQ(leadingInteger(u"40000", INT16_MIN, INT16_MAX), std::nullopt);
}

TEST(TextColumns, HexValueIsUnsignedUpToSixteenBitsAndTwosComplementAtThirtyTwo) {
  EXPECT_EQ(hexValue(u"FF"), 255);
  EXPECT_EQ(hexValue(u"ffff"), 65535);
  EXPECT_EQ(hexValue(u"FFFFFFFF"), -1);
  EXPECT_EQ(hexValue(u"80000000"), INT32_MIN);
  EXPECT_EQ(hexValue(u"G1"), std::nullopt);
  EXPECT_EQ(hexValue(u""), std::nullopt);
  // Nine digits do not fit in 32 bits.
  EXPECT_EQ(hexValue(u"123456789"), std::nullopt);
}

TEST(TextColumns, LineKinds) {
  std::u16string buffer;
  vAddLine(buffer, u"plain");
  vAddBlankLine(buffer);
  vAddCellLine(buffer, u"[ROM version]");
  vAddCellLine(buffer, u"");
  vAddCellLine(buffer, u"A base string longer than 23");
  vAddKeyRow(buffer, u"ID", u"TEVJ6-0123456789");
  vAddKeyRow(buffer, u"SerialNumber", u"7");
  // A cell holds 23 characters and a blank before the bar. A key row spends them on a key cut to
  // 8, " : ", and a value cut to 12, so TEVJ6-0123456789 ends as TEVJ6-012345.
  EXPECT_EQ(buffer,
            u"plain\r\n"
            u"\r\n"
            u"[ROM version]           |\r\n"
            u"                        |\r\n"
            u"A base string longer th |\r\n"
            u"ID       : TEVJ6-012345 |\r\n"
            u"SerialNu : 7            |\r\n");
}

TEST(TextColumns, OneLineTurnsLineBreaksIntoBlanks) {
  // CR and LF become one blank each, so the length stays the same.
  EXPECT_EQ(oneLine("two\r\nlines"), u"two  lines");
  EXPECT_EQ(oneLine("日本"), u16("日本"));
}

}  // namespace
}  // namespace tev::datafile
