// The table block's lines: the table line's columns, the comment lines of
// each operation type, and reading table lines back.
#include <gtest/gtest.h>

#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/table_lines.h"
#include "tool/services/datafile/text_columns.h"
#include "tool/services/model/table_codec.h"

namespace tev::datafile {
namespace {

using model::signExtend16;

// Checks the text of operation table rows in both directions. Entries are built from raw words,
// written by the table line writer, and split into the table line and its comment lines, from
// which this prefix is taken off; the expected texts are then compared line by line. The later
// tests feed fixed lines to the parser and check its verdict and the words it stores. The two
// halves share the column positions 27, 40 and 53, so a change of layout on one side has to be
// made on the other.
const std::u16string kNotePrefix = u"#" + std::u16string(23, u' ') + u"| ";

// Takes the words as the file prints them. The first two are sign-extended from 16 bits, so 0x8105
// is stored as -32507; the third keeps its 32 bits, and 0xFFFFFFFE becomes -2.
model::OperationTableEntry words(std::uint32_t reg, std::uint32_t p0, std::uint32_t p1) {
  return {signExtend16(reg), signExtend16(p0), static_cast<std::int32_t>(p1)};
}

class TableLinesTest : public testing::DataFileTest {
 protected:
  // The table line, then each comment line without its 26-character prefix.
  std::vector<std::string> write(const model::OperationTableEntry& entry, bool layoutS = false) {
    // Set on each call, so a case with layout S does not carry over to the next one.
    model->tables.boTableFormat = model::flagOf(layoutS);
    std::u16string buffer;
    // The table number is fixed at 5, which is why the expected table line starts with it.
    vAddTableLine(buffer, 5, entry, model->tables);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < buffer.size()) {
      // The split relies on every line, the last one included, ending in CR LF.
      const std::size_t end = buffer.find(u"\r\n", start);
      std::u16string line = buffer.substr(start, end - start);
      // The first line is the table line, which has no comment prefix. The lines after it must
      // start with the prefix before it is cut away.
      if (!out.empty()) {
        EXPECT_TRUE(line.starts_with(kNotePrefix)) << testing::u8(line);
        line = line.substr(kNotePrefix.size());
      }
      out.push_back(testing::u8(line));
      start = end + 2;
    }
    return out;
  }
  // Leaves out the table line. The list must hold at least that one line, which the writer gives
  // even for types without comments.
  static std::vector<std::string> notes(const std::vector<std::string>& lines) {
    return {lines.begin() + 1, lines.end()};
  }
};

// Labels longer than 17 characters appear cut, as in "Enabling M functi". The spelling is part of
// the file's text and is compared exactly.
const std::vector<std::string> kHeadOfZero = {
    "  Operation type    : No operation", "  Enabling M functi : Disable", "  M_Function Parall : Disable",
    "  Positioning       : Disable",      "  Continue          : Disable", "  No of next table  : 0",
};

TEST_F(TableLinesTest, TableLineColumns) {
  // The first word is 0x8105 and not FFFF8105 in the file: the sign extension of the stored value
  // must not reach the four printed digits.
  const std::vector<std::string> lines = write(words(0x8105, 0x0123, 0xFFFFFFFE));
  EXPECT_EQ(lines[0], "5                       | 8105         0123         FFFFFFFE    ");
  const std::u16string line = testing::u16(lines[0]);
  // Columns count from one. The number cell takes 24 columns and the bar with its blank two more,
  // so the first word starts at 27; four digits and nine blanks later comes 40, and then 53.
  EXPECT_EQ(columnText(line, 27, 4), u"8105");
  EXPECT_EQ(columnText(line, 40, 4), u"0123");
  EXPECT_EQ(columnText(line, 53, 8), u"FFFFFFFE");
}

TEST_F(TableLinesTest, AllZeroEntryGivesTheSixHeadLines) {
  EXPECT_EQ(notes(write(words(0, 0, 0))), kHeadOfZero);
}

TEST_F(TableLinesTest, TypesWithoutCommentsGiveTheTableLineOnly) {
  // Both parameter words have all bits set, so the single line shows that the type alone keeps the
  // comments away.
  for (std::uint32_t type : {2u, 6u, 15u, 17u, 23u, 25u, 29u}) {
    EXPECT_EQ(write(words(type, 0xFFFF, 0xFFFFFFFF)).size(), 1u) << "type " << type;
  }
}

TEST_F(TableLinesTest, PositioningIsBitFifteenAndContinueBitFourteen) {
  std::vector<std::string> lines = notes(write(words(0x8001, 0, 0)));
  EXPECT_EQ(lines[0], "  Operation type    : Speed control");
  EXPECT_EQ(lines[3], "  Positioning       : Enable");
  EXPECT_EQ(lines[4], "  Continue          : Disable");
  // The register is 0x4961: type 1 in the low bits, 0x0060 for the two M function flags, 9 in the
  // bits from 8 up for the next table, and bit 14 for Continue.
  lines = notes(write(words(0x4001 | 0x0060 | (9 << 8), 0, 0)));
  EXPECT_EQ(lines[1], "  Enabling M functi : Enable");
  EXPECT_EQ(lines[2], "  M_Function Parall : Enable");
  EXPECT_EQ(lines[3], "  Positioning       : Disable");
  EXPECT_EQ(lines[4], "  Continue          : Enable");
  EXPECT_EQ(lines[5], "  No of next table  : 9");
}

// One entry with the comments expected for it. The layout flag matters for homing, whose lines
// differ between the two layouts.
struct TypeCase {
  const char* name;
  model::OperationTableEntry entry;
  bool layoutS;
  std::vector<std::string> after;  // the lines after the six head lines
};

TEST_F(TableLinesTest, CommentLinesOfEachType) {
  // In the references a byte with bit 7 set names a monitor, counted from 300, and otherwise a
  // parameter: 0x85 gives monitor 305, 0x07 parameter 7. Two references share the low 16 bits with
  // the first in the low byte, so 0xFFFF8183 gives 303 and then 301, whatever the upper half
  // holds. Codes without a text are printed as their number, such as operator 12 of the
  // conditional jump.
  const TypeCase cases[] = {
      {"homing, layout O", words(3, 0x4009 | 0x0540, 0), false,
       {"", "  Homing direction  : +", "  Positioning width : 1", "  Accelaration time : 0",
        "  Decelaration time : 1", "  Accelaration type : S-curve", "  Decelaration type : Parity rate",
        "  Hard OT signals   : Enable", "  ORG signal        : Disable", "  ORG during hard O : Enable",
        "  ORG inside select : Outside"}},
      {"homing, layout S", words(3, 0x4009 | 0x0A40 | 0x2000, 0), true,
       {"", "  Positioning width : 1", "  Accelaration time : 2", "  Decelaration time : 1",
        "  Accelaration type : S-curve", "  Decelaration type : Parity rate", "  Dir. for rotation : 5"}},
      {"absolute, direct", words(4, 0x0003 | 0x0010 | 0x0080 | 0x0200 | 0xC000, 0xFFFFFC18), false,
       {"", "  Positioning width : 2", "  Accelaration time : 0", "  Decelaration time : 3",
        "  Accelaration type : Parity rate", "  Decelaration type : S-curve", "  Selecting velocit : 3",
        "  Dir. for rotation : 1", "  Direct or Indirec : Direct", "  Target Position   : -1000"}},
      {"incremental, indirect monitor", words(5, 0x0100, 0x85), false,
       {"", "  Positioning width : 0", "  Accelaration time : 0", "  Decelaration time : 0",
        "  Accelaration type : Parity rate", "  Decelaration type : Parity rate", "  Selecting velocit : 0",
        "  Dir. for rotation : 0", "  Direct or Indirec : Indirect", "  Monitoring No     : 305"}},
      {"dwell counts bit 15 as 32768", words(16, 0x8001, 0), false, {"", "  Dwell time        : 32769"}},
      {"parameter setting, direct value", words(24, 0x0000 | (12 << 8) | 0x8000, 0xFFFFFFFF), false,
       {"", "  Type              : Direct", "  Parameter No      : 12", "  Operator code     : +",
        "  Registration      : Registration", "  Calcurate Value   : -1"}},
      {"parameter setting, indirect parameter", words(24, 0x0001 | (3 << 4), 0x07), false,
       {"", "  Type              : Indirect", "  Parameter No      : 0", "  Operator code     : /",
        "  Registration      : No registration", "  Parameter No      : 7"}},
      {"parameter setting, compare value", words(24, 0x0004 | (12 << 4), (100u << 8) | 0x81), false,
       {"", "  Type              : Binary operation1", "  Parameter No      : 0", "  Operator code     : BIT RVRS",
        "  Registration      : No registration", "  Monitoring No     : 301", "  Calcurate Value   : 100"}},
      {"parameter setting, two references", words(24, 0x0006 | (9 << 4), 0xFFFF8183u), false,
       {"", "  Type              : Binary operation3", "  Parameter No      : 0", "  Operator code     : BIT OR",
        "  Registration      : No registration", "  Monitoring No     : 303", "  Monitoring No     : 301"}},
      {"parameter setting, codes without a text", words(24, 0x0009 | (5 << 4), 0x12345678), false,
       {"", "  Type              : 9", "  Parameter No      : 0", "  Operator code     : 5",
        "  Registration      : No registration"}},
      {"conditional jump", words(30, 0x0005 | (17 << 8), 0x0203), false,
       {"", "  Table No          : 17", "  Comparison operat : NOT =", "  Comparison Parame : 3",
        "  Base Parameter No : 2"}},
      {"conditional jump on monitors", words(30, 0x000C, 0xFFFF8481u), false,
       {"", "  Table No          : 0", "  Comparison operat : 12", "  Comparison Monito : 301",
        "  Base Monitoring N : 304"}},
      {"command with a direct parameter", words(31, 0x0001, 77), false,
       {"", "  Command code      : 1", "  Command parameter : 0", "  Command parameter : 77"}},
      {"other command", words(31, 0x0302, 77), false,
       {"", "  Command code      : 2", "  Command parameter : 3", "  Command parameter : 0"}},
  };
  for (const TypeCase& c : cases) {
    const std::vector<std::string> lines = notes(write(c.entry, c.layoutS));
    // The step of six lines below would run past the end of a shorter list, so the test stops here
    // instead.
    ASSERT_GE(lines.size(), 6u) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), c.after) << c.name;
  }
}

TEST_F(TableLinesTest, TypeNameFollowsTheEntryType) {
  // The case table above skips the head lines, so the type names of the two positioning types,
  // whose remaining comments use the same labels, are told apart here.
  EXPECT_EQ(notes(write(words(4, 0, 0)))[0], "  Operation type    : Absolute positioning");
  EXPECT_EQ(notes(write(words(5, 0, 0)))[0], "  Operation type    : Incremental positioning");
}

TEST_F(TableLinesTest, NoteWithNothingEndsAfterColumnTwentySix) {
  std::u16string buffer;
  // This is the empty comment line that parts the head lines from the type's own lines; it appears
  // as "" in the cases above.
  vAddTableNote(buffer, u"", u"");
  EXPECT_EQ(buffer, kNotePrefix + u"\r\n");
  // One "#", 23 blanks, the bar and a blank.
  EXPECT_EQ(kNotePrefix.size(), 26u);
}

TEST(TableLineParse, ReadsWhatTheWriterWrote) {
  const LineParse<TableLineData> row =
      parseTableLine(u"63                      | 8105         FFFF         80000000    ");
  // The words are looked at only after the line was accepted.
  ASSERT_EQ(row.verdict, LineVerdict::Parsed);
  EXPECT_EQ(row.data.number, 63);
  EXPECT_EQ(row.data.words.hReg, signExtend16(0x8105));
  // FFFF is a 16-bit word and comes back as -1, while 80000000 fills all 32 bits and gives the
  // lowest value.
  EXPECT_EQ(row.data.words.hParam0, -1);
  EXPECT_EQ(row.data.words.wParam1, INT32_MIN);
}

TEST(TableLineParse, LinesThatCannotBeStored) {
  // Four verdicts are told apart: a comment is ignored, a row with an unusable number or a missing
  // word is skipped, and a row whose last word has a wrong digit is refused. The cut line ends at
  // column 43, before the last word starts at 53.
  struct Case {
    const char* name;
    std::u16string line;
    LineVerdict verdict;
  } cases[] = {
      {"number 64 is the last slot", u"64                      | 0001         0000         00000000    ", LineVerdict::Parsed},
      {"number 65", u"65                      | 0001         0000         00000000    ", LineVerdict::Skipped},
      {"negative number", u"-1                      | 0001         0000         00000000    ", LineVerdict::Skipped},
      {"cut before parameter word 1", u"3                       | 0001         0000", LineVerdict::Skipped},
      {"parameter word 1 not hexadecimal", u"3                       | 0001         0000         0000000G    ",
       LineVerdict::Refused},
      {"comment", u"#                       |   Operation type    : Homing", LineVerdict::Ignored},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTableLine(c.line).verdict, c.verdict) << c.name;
}

TEST(TableLineParse, ShortWordsAreZeroFilledAndTextThatIsNoNumberReadsZero) {
  const LineParse<TableLineData> row = parseTableLine(u"3                       | 1A           zz           1F          ");
  ASSERT_EQ(row.verdict, LineVerdict::Parsed);
  EXPECT_EQ(row.data.words.hReg, 0x1A);
  // Text that is no number reads as zero in this column, whereas in the last word it makes the
  // parser refuse the line.
  EXPECT_EQ(row.data.words.hParam0, 0);
  EXPECT_EQ(row.data.words.wParam1, 0x1F);
}

}  // namespace
}  // namespace tev::datafile
