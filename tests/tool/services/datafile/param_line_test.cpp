// The parameter line: its columns, the value text of every display form, and
// reading back what the writer wrote whatever the name and label hold.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/param_line.h"
#include "tool/services/datafile/text_columns.h"

namespace tev::datafile {
namespace {

using model::DATA_BIN16;
using model::DATA_BIN32;
using model::DATA_BIN8;
using model::DATA_DEC;
using model::DATA_HEX2;
using model::DATA_HEX4;
using model::DATA_HEX8;
using model::DATA_STR;
using testing::u16;

// Builds a parameter from its number, name and alias. An empty alias, the default, makes the
// writer take the label from the name.
model::ParamDef def(std::int32_t no, std::string name, std::string alias = {}) {
  model::ParamDef d;
  d.wNo = no;
  d.csName = std::move(name);
  d.csAlias = std::move(alias);
  return d;
}

// Writes one line into a fresh buffer, checks that it ends in CR LF and returns it without, since
// parseParamLine takes a line without its end.
std::u16string lineOf(const model::ParamDef& d, std::int32_t value, std::int32_t form, bool masked = false) {
  std::u16string buffer;
  vAddParamLine(buffer, d, value, form, masked);
  EXPECT_TRUE(buffer.ends_with(u"\r\n"));
  return buffer.substr(0, buffer.size() - 2);
}

TEST(ParamLine, ColumnsOfADecimalLine) {
  const std::u16string line = lineOf(def(2, "Position loop gain", "Kp"), 30, DATA_DEC);
  EXPECT_EQ(line, u"Position loop gain      | #  2=          30          DATA_DEC          #002  Kp");
  // Columns count from 1. The number fills columns 28 to 30 from the right, the value 32 to 43.
  // Ten blanks follow, then the tag in 54 to 63 and the label from 72.
  EXPECT_EQ(columnText(line, 27, 1), u"#");
  EXPECT_EQ(columnText(line, 31, 1), u"=");
  EXPECT_EQ(columnText(line, 32, 12), u"          30");
  EXPECT_EQ(columnText(line, 54, 10), u"DATA_DEC  ");
  EXPECT_EQ(columnText(line, 72), u"#002  Kp");
}

TEST(ParamLine, NameCutToTwentyThreeAndLabelFromNameWithoutAlias) {
  const std::u16string line = lineOf(def(59, "Velocity feedforward filter"), 1000, DATA_DEC);
  // Only the name in front of the bar is cut, because the "#" has to stay in column 27 where the
  // reader looks for it. The label ends the line and keeps its full length.
  EXPECT_EQ(columnText(line, 1, 26), u"Velocity feedforward fi | ");
  EXPECT_EQ(columnText(line, 72), u"#059  Velocity feedforward filter");
}

TEST(ParamLine, NameThatWouldStartACommentOrSectionMovesRight) {
  // A line that starts with "#" reads as a comment and one that starts with "{" as a section
  // heading. One leading blank prevents both, and the name field gives up a column for it, so the
  // bar stays in its place.
  EXPECT_EQ(columnText(lineOf(def(1, "#1 gain"), 0, DATA_DEC), 1, 27), u" #1 gain                | #");
  EXPECT_EQ(columnText(lineOf(def(1, "{Parameter Data}"), 0, DATA_DEC), 1, 27), u" {Parameter Data}       | #");
}

TEST(ParamLine, MaskedLineKeepsNumberAndValue) {
  const std::u16string line = lineOf(def(120, "Maker register"), 0x1234, DATA_HEX4, true);
  // Asterisks replace the name and the label. The number, the value and the tag stay readable,
  // because a masked line still has to load.
  EXPECT_EQ(line, u"*********************** | #120=        1234          DATA_HEX4         ********************");
  const LineParse<ParamLineData> read = parseParamLine(line);
  ASSERT_EQ(read.verdict, LineVerdict::Parsed);
  EXPECT_EQ(read.data.no, 120);
  EXPECT_EQ(read.data.value, 0x1234);
}

TEST(ParamLine, ValueTextOfEachForm) {
  struct Case {
    const char* name;
    std::int32_t value;
    // The binary 8 form drops what lies above the low byte: 0x1FF becomes eight ones. The
    // hexadecimal forms treat their width as a minimum and write a wider or negative value whole,
    // so 0x200 in two digits is still 200.
    std::int32_t form;
    std::u16string text;
  } cases[] = {
      {"decimal", -5, DATA_DEC, u"-5"},
      {"binary 8, bit 7 first", 5, DATA_BIN8, u"00000101"},
      {"binary 8 keeps the low byte", 0x1FF, DATA_BIN8, u"11111111"},
      {"binary 16 keeps every digit", 0x8001, DATA_BIN16, u"1000000000000001"},
      {"binary 32, bit 31 the sign", INT32_MIN + 1, DATA_BIN32, u"10000000000000000000000000000001"},
      {"hex 2 fills two digits", 0x5, DATA_HEX2, u"05"},
      {"hex 2 writes a wider value whole", 0x200, DATA_HEX2, u"200"},
      {"hex 2 of a negative value in 32 bits", -1, DATA_HEX2, u"FFFFFFFF"},
      {"hex 4 fills four digits", 0xAB, DATA_HEX4, u"00AB"},
      {"hex 4 writes a wider value whole", 0x1ABCD, DATA_HEX4, u"1ABCD"},
      {"hex 4 of a negative value in 32 bits", -2, DATA_HEX4, u"FFFFFFFE"},
      {"hex 8", 0x0BADF00D, DATA_HEX8, u"0BADF00D"},
      {"text form keeps the number", 1234, DATA_STR, u"1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(paramValueText(c.value, c.form), c.text) << c.name;
  // A form number outside the display forms has no value text. The line writer then leaves out the
  // value and the tag, as the test with form 9 shows.
  EXPECT_EQ(paramValueText(1, 8), std::nullopt);
  EXPECT_EQ(paramValueText(1, -1), std::nullopt);
}

TEST(ParamLine, WideBinaryFormsMoveTheTagRight) {
  const std::u16string line16 = lineOf(def(99, "Function register"), 0xFFFF, DATA_BIN16);
  EXPECT_EQ(columnText(line16, 32, 16), u"1111111111111111");
  // The tag follows ten blanks behind the value, so its column depends on the value's length: 32 +
  // 16 + 10 = 58 here and 32 + 32 + 10 = 74 for 32 digits, against 54 for the usual 12 columns.
  EXPECT_EQ(columnText(line16, 58, 10), u"DATA_BIN16");
  const std::u16string line32 = lineOf(def(38, "Error mask 1"), -2, DATA_BIN32);
  EXPECT_EQ(columnText(line32, 32, 32), u"11111111111111111111111111111110");
  EXPECT_EQ(columnText(line32, 74, 10), u"DATA_BIN32");
}

TEST(ParamLine, FormWithoutValueFieldWritesTheLabelAfterEightBlanks) {
  // Both the name and the alias hold the text of a real tag. A reader that searched the line for
  // DATA_HEX8 would find one here although the line carries no value.
  const std::u16string line = lineOf(def(12, "DATA_HEX8 mode", "DATA_HEX8"), 77, 9);
  EXPECT_EQ(line, u"DATA_HEX8 mode          | # 12=        #012  DATA_HEX8");
  // Nothing to read back: the line is passed over, not taken as form 6.
  EXPECT_EQ(parseParamLine(line).verdict, LineVerdict::Ignored);
  const std::u16string masked = lineOf(def(12, "x", "y"), 77, 9, true);
  EXPECT_EQ(parseParamLine(masked).verdict, LineVerdict::Ignored);
}

// Every value a display form holds reads back the same, whatever the name and
// the alias hold.
TEST(ParamLine, WhatTheWriterWritesReadsBack) {
  struct FormRange {
    std::int32_t form;
    // The values stay within what the form can show. The binary 8 list ends at 255 because higher
    // bits are lost in writing, while the two short hexadecimal forms also get wider and negative
    // values, which they write whole.
    std::vector<std::int32_t> values;
  } forms[] = {
      {DATA_DEC, {0, 1, -1, INT32_MAX, INT32_MIN, 123456}},
      {DATA_BIN8, {0, 1, 0x80, 0xA5, 255}},
      {DATA_BIN16, {0, 1, 0x8000, 0xA5A5, 65535}},
      {DATA_BIN32, {0, 1, -1, INT32_MIN, INT32_MAX, 0x5A5A5A5A}},
      {DATA_HEX2, {0, 0x0F, 0x80, 255, 0x200, -1, INT32_MIN, INT32_MAX}},
      {DATA_HEX4, {0, 0x0FFF, 0x8000, 65535, 0x10000, -1, INT32_MIN, INT32_MAX}},
      {DATA_HEX8, {0, -1, INT32_MIN, INT32_MAX, 0x12345678}},
      {DATA_STR, {0, -1, INT32_MIN, INT32_MAX}},
  };
  // These names and aliases hold the marks the reader looks for: "#", "=", "{" and whole or
  // partial tags, some at the very start. Finding the value by the first mark in the line instead
  // of by its place would fail on them.
  const model::ParamDef names[] = {
      def(0, "Load inertia ratio"),
      def(7, "Gain #2 DATA_HEX8", "DATA_BIN8 #9"),
      def(99, "#DATA_DEC", ""),
      def(299, "DATA_", "= DATA_BIN16 ="),
      def(100, "{Operation Table Data}", "{x}"),
      def(5, "ゲイン", "DATA_STR"),
  };
  for (const model::ParamDef& d : names) {
    for (const FormRange& range : forms) {
      for (std::int32_t value : range.values) {
        for (bool masked : {false, true}) {
          const std::u16string line = lineOf(d, value, range.form, masked);
          const LineParse<ParamLineData> read = parseParamLine(line);
          SCOPED_TRACE(testing::u8(line));
          ASSERT_EQ(read.verdict, LineVerdict::Parsed) << read.reason;
          EXPECT_EQ(read.data.no, d.wNo);
          EXPECT_EQ(read.data.value, value);
          EXPECT_EQ(read.data.form, range.form);
        }
      }
    }
  }
}

// The older value field was 12 columns wide for each form, so long binary values lost their
// leading digits. The digits left are read as they stand and the lost ones count as 0:
// 100000000011 gives 0x803, and 111111111110 gives 0xFFE, not a negative number.
TEST(ParamLine, FilesOfTheOlderLayoutStillRead) {
  struct Case {
    const char* name;
    std::u16string line;
    std::int32_t value;
    std::int32_t form;
  } cases[] = {
      {"binary 16 cut to its last 12 digits", u"Filter register         | # 98=100000000011          DATA_BIN16        #098  Filter register",
       0x803, DATA_BIN16},
      {"binary 32 cut to its last 12 digits", u"Error mask 1            | # 38=111111111110          DATA_BIN32        #038  Error mask 1",
       0xFFE, DATA_BIN32},
      {"name holding # and DATA_", u"No#1 DATA_HEX2          | #  1=       00000101          DATA_BIN8         #001  No#1 DATA_HEX2",
       5, DATA_BIN8},
      {"lower-case tag", u"x                       | #  3=          FF          data_hex2         #003  x", 255, DATA_HEX2},
  };
  for (const Case& c : cases) {
    const LineParse<ParamLineData> read = parseParamLine(c.line);
    ASSERT_EQ(read.verdict, LineVerdict::Parsed) << c.name;
    EXPECT_EQ(read.data.value, c.value) << c.name;
    EXPECT_EQ(read.data.form, c.form) << c.name;
  }
}

// Three results are told apart. A line without "#" in column 27 is no parameter line and is
// ignored. One that is cut or has an unknown tag is skipped. A known tag with a value that does
// not fit it refuses the file, since a parameter would otherwise go missing unnoticed.
TEST(ParamLine, LinesThatAreNotParameterLines) {
  struct Case {
    const char* name;
    std::u16string line;
    LineVerdict verdict;
  } cases[] = {
      {"comment", u"# Velocity loop gain    | #  3=          50          DATA_DEC          #003", LineVerdict::Ignored},
      {"empty cell line", u"                        |", LineVerdict::Ignored},
      {"two characters", u"ab", LineVerdict::Ignored},
      {"# not in column 27", u"Position loop gain      |#  2=          30          DATA_DEC", LineVerdict::Ignored},
      {"cut before its tag", u"Position loop gain      | #  2=          30", LineVerdict::Skipped},
      {"unknown tag", u"x                       | #  3=          77          DATA_XYZ          #003  x",
       LineVerdict::Skipped},
      {"cut inside its tag", u"x                       | #  3=          77          DATA_HE", LineVerdict::Skipped},
      {"no equals sign", u"Position loop gain      | #  2           30          DATA_DEC", LineVerdict::Skipped},
      {"hex that is not hex", u"x                       | #  3=        12G4          DATA_HEX4         #003  x",
       LineVerdict::Refused},
      {"binary 8 of seven digits", u"x                       | #  3=     0000101          DATA_BIN8         #003  x",
       LineVerdict::Refused},
      {"decimal beyond 32 bits", u"x                       | #  3=  2147483648          DATA_DEC          #003  x",
       LineVerdict::Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(parseParamLine(c.line).verdict, c.verdict) << c.name;
}

// A value that cannot be read refuses the file and says why, as the reader
// shows it for the line (here line 7): the shared load reasons name the
// parameter; a line without a value is skipped and says why. The reasons are
// in the UI language.
class ParamLineReasons : public testing::DataFileTest {};

TEST_F(ParamLineReasons, EachValueThatCannotBeReadSaysWhy) {
  // Shared by the decimal and the binary case below. A tag directly behind "=" refuses the file,
  // while a line that ends at "=" is only skipped, because it looks like a file cut short.
  const std::string noValue = "Line 7: the parameter line has no value.";
  struct Case {
    const char* name;
    std::u16string line;
    LineVerdict verdict;
    std::string reason;
  } cases[] = {
      {"decimal that is not a number", u"x                       | #  3=        12x4          DATA_DEC          #003  x",
       LineVerdict::Refused, "Line 7: #003 is not a number."},
      {"decimal of letters", u"x                       | # 12=         abc          DATA_DEC          #012  x",
       LineVerdict::Refused, "Line 7: #012 is not a number."},
      {"string form that is not a number", u"x                       | #  3=         abc          DATA_STR          #003  x",
       LineVerdict::Refused, "Line 7: #003 is not a number."},
      {"20-digit decimal", u"x                       | #  3=12345678901234567890          DATA_DEC          #003  x",
       LineVerdict::Refused, "Line 7: #003 is out of range."},
      {"20-digit hexadecimal", u"x                       | #110=12345678901234567890          DATA_HEX8         #110  x",
       LineVerdict::Refused, "Line 7: #110 is out of range."},
      {"hexadecimal that is not", u"x                       | #  3=    0000G200          DATA_HEX8         #003  x",
       LineVerdict::Refused, "Line 7: the value is not hexadecimal"},
      {"a tag without a value", u"x                       | #  3=DATA_DEC          #003  x", LineVerdict::Refused, noValue},
      {"a binary tag without a value", u"x                       | #  3=DATA_BIN16        #003  x", LineVerdict::Refused,
       noValue},
      {"nothing after the equals sign", u"x                       | #  3=", LineVerdict::Skipped,
       "Line 7: parameter line without a value"},
      {"a fraction is a number", u"x                       | #  3=         3.5          DATA_DEC          #003  x",
       LineVerdict::Parsed, ""},
      {"a negative number", u"x                       | #  3=      -12345          DATA_DEC          #003  x",
       LineVerdict::Parsed, ""},
  };
  for (const Case& c : cases) {
    const LineParse<ParamLineData> parsed = parseParamLine(c.line);
    EXPECT_EQ(parsed.verdict, c.verdict) << c.name;
    if (c.verdict != LineVerdict::Parsed) {
      // The parser does not know where its line stands in the file. The caller hands the number to
      // reasonAt, which puts it in front of the text.
      EXPECT_EQ(parsed.reasonAt(7), c.reason) << c.name;
    }
  }
  // Index 9 is the row with the fraction; a row added above it moves the index. The loop compares
  // verdicts and reasons only, so the value is checked here.
  EXPECT_EQ(parseParamLine(cases[9].line).data.value, 4) << "3.5 rounds to the even 4";
}

}  // namespace
}  // namespace tev::datafile
