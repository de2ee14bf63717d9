// The lines of the I/O block: counts, initial-value maps, assignments and
// bit logic, written and read.
#include <gtest/gtest.h>

#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/io_lines.h"
#include "tool/services/datafile/text_columns.h"

namespace tev::datafile {
namespace {

// Splits a written buffer at each CR LF and returns the lines without it. An empty buffer gives no
// lines. Text left over behind the last CR LF fails the test and is dropped, so a later check of
// the line count sees one line fewer.
std::vector<std::u16string> linesOf(const std::u16string& buffer) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < buffer.size()) {
    const std::size_t end = buffer.find(u"\r\n", start);
    EXPECT_NE(end, std::u16string::npos) << "every line ends in CR LF";
    // EXPECT_NE lets the function go on, so the loop has to be left by hand. Without the break,
    // end + 2 would wrap round from npos to 1 and the loop would start over near the front of the
    // buffer.
    if (end == std::u16string::npos) break;
    lines.push_back(buffer.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Builds the record of a physical bit that leads to the given logical block and bit. The numbers
// are not checked, which lets a test below pass logical block 9.
model::IoAssign assigned(std::int16_t block, std::int16_t bit) {
  model::IoAssign record;
  record.boAssign = model::kFlagOn;
  record.hLBlock = block;
  record.hLBit = bit;
  return record;
}

TEST(IoLines, CountRow) {
  std::u16string buffer;
  vAddCountRow(buffer, u"In Bit", 12);
  vAddCountRow(buffer, u"Out Bit", 0);
  // The heading is filled with blanks to 24 columns before the bar, so "In Bit" gets 18 of them
  // and "Out Bit" 17. A count of 0 still gets its row.
  EXPECT_EQ(buffer, u"In Bit                  | 12\r\nOut Bit                 | 0\r\n");
}

TEST(IoLines, InitialRowsShowOneByteEachWithTheirBlocks) {
  std::u16string buffer;
  // Rows 0 to 3 show the first map and rows 4 to 7 the second, lowest byte first and bit 7 on the
  // left. Row 0 shows the 0x01 of 0x80000001 and row 3 its 0x80; row 6 shows the 0xFF of
  // 0x00FF0000. The block label counts the other way: 3 - row in the first half, 11 - row in the
  // second.
  for (std::int32_t row = 0; row < kInitRows; ++row) vAddInitLine(buffer, row, static_cast<std::int32_t>(0x80000001u), 0x00FF0000);
  const std::vector<std::u16string> lines = linesOf(buffer);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], u"0                       | 0000 0001 # Block3");
  EXPECT_EQ(lines[1], u"1                       | 0000 0000 # Block2");
  EXPECT_EQ(lines[3], u"3                       | 1000 0000 # Block0");
  EXPECT_EQ(lines[4], u"4                       | 0000 0000 # Block7");
  EXPECT_EQ(lines[6], u"6                       | 1111 1111 # Block5");
  EXPECT_EQ(lines[7], u"7                       | 0000 0000 # Block4");
}

TEST(IoLines, InitialRowsReadBackIntoBothMaps) {
  const std::int32_t map1 = static_cast<std::int32_t>(0xA5C3810Fu);
  const std::int32_t map2 = static_cast<std::int32_t>(0x7E01FF80u);
  std::u16string buffer;
  for (std::int32_t row = 0; row < kInitRows; ++row) vAddInitLine(buffer, row, map1, map2);
  // read2 starts with every bit set, so it comes out right only if a row also clears the bits it
  // shows as 0. read1 starts from a mixed pattern and needs bits changed both ways.
  std::int32_t read1 = 0x5A5A5A5A;
  std::int32_t read2 = -1;
  for (const std::u16string& line : linesOf(buffer)) {
    const LineParse<InitRowData> row = parseInitLine(line);
    ASSERT_EQ(row.verdict, LineVerdict::Parsed) << testing::u8(line);
    applyInitRow(row.data, read1, read2);
  }
  EXPECT_EQ(read1, map1);
  EXPECT_EQ(read2, map2);
}

TEST(IoLines, ShortInitialRowChangesOnlyTheBitsItGives) {
  // The two flags stand for bits 7 and 6 of row 3, which are bits 31 and 30 of the first map; the
  // blank between them is no flag. The top byte goes from 0x40 to 0x80, and bits 29 to 0 keep
  // their ones.
  const LineParse<InitRowData> row = parseInitLine(u"3                       | 1 0");
  ASSERT_EQ(row.verdict, LineVerdict::Parsed);
  std::int32_t map1 = 0x40FFFFFF;
  std::int32_t map2 = 0;
  applyInitRow(row.data, map1, map2);
  EXPECT_EQ(static_cast<std::uint32_t>(map1), 0x80FFFFFFu);
}

TEST(IoLines, AssignmentRowsAndTheirComments) {
  model::BlockBitTable<model::IoName> names{};
  names.at(0, 2).csNames[1] = "Emergency stop";
  names.at(0, 2).csNames[0] = "非常停止";
  std::u16string buffer;
  // Each call writes two lines, the row and a comment with the name of the logical bit. Three
  // calls give six lines, with the rows at even indexes and the comments at odd ones.
  vAddAssignLine(buffer, 1, 3, assigned(0, 2), names);
  vAddAssignLine(buffer, 0, 0, model::IoAssign{}, names);
  vAddAssignLine(buffer, 0, 1, assigned(9, 0), names);
  const std::vector<std::u16string> lines = linesOf(buffer);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], u"1                         3                      | 0                        2                      ");
  // Columns count from 1: physical block in 1, physical bit in 27, bar in 50, logical block in 52,
  // logical bit in 77. The blanks behind the last number fill the line to 99 columns.
  EXPECT_EQ(lines[0].size(), 99u);
  EXPECT_EQ(columnText(lines[0], 50, 2), u"| ");
  EXPECT_EQ(columnText(lines[0], 52, 1), u"0");
  EXPECT_EQ(columnText(lines[0], 77, 1), u"2");
  EXPECT_EQ(lines[1], u"# Emergency stop");
  EXPECT_EQ(lines[2], u"0                         0                      | -                        -                      ");
  EXPECT_EQ(lines[3], u"# No assign");
  // A logical block outside the name table has no name; the lookup stays inside.
  EXPECT_EQ(lines[5], u"# ");
}

TEST(IoLines, AssignmentRowsReadBack) {
  model::BlockBitTable<model::IoName> names{};
  std::u16string buffer;
  vAddAssignLine(buffer, 7, 6, assigned(2, 5), names);
  // Block 8 and bit 8 are the highest physical numbers a row may hold; the next test shows 9 and
  // 12 being skipped.
  vAddAssignLine(buffer, 8, 8, model::IoAssign{}, names);
  const std::vector<std::u16string> lines = linesOf(buffer);
  LineParse<AssignRowData> row = parseAssignLine(lines[0]);
  ASSERT_EQ(row.verdict, LineVerdict::Parsed);
  EXPECT_EQ(row.data.block, 7);
  EXPECT_EQ(row.data.bit, 6);
  EXPECT_TRUE(row.data.assigned);
  EXPECT_EQ(row.data.logicalBlock, 2);
  EXPECT_EQ(row.data.logicalBit, 5);
  row = parseAssignLine(lines[2]);
  ASSERT_EQ(row.verdict, LineVerdict::Parsed);
  EXPECT_EQ(row.data.block, 8);
  EXPECT_FALSE(row.data.assigned);
  EXPECT_EQ(parseAssignLine(lines[1]).verdict, LineVerdict::Ignored) << "the comment line";
}

TEST(IoLines, AssignmentRowsThatCannotBeStored) {
  struct Case {
    const char* name;
    std::u16string line;
    LineVerdict verdict;
    // Compared for parsed rows alone. In the skipped cases the value in the table is a filler,
    // since such a row gives no data to store.
    bool assigned;
  } cases[] = {
      {"dash in the block column clears a numbered bit",
       u"0                         1                      | -                        3                      ",
       LineVerdict::Parsed, false},
      {"physical block 9", u"9                         1                      | 0                        3                      ",
       LineVerdict::Skipped, false},
      {"physical bit 12", u"0                         12                     | 0                        3                      ",
       LineVerdict::Skipped, false},
      {"cut before the logical bit", u"0                         1                      | 0", LineVerdict::Skipped, false},
  };
  for (const Case& c : cases) {
    const LineParse<AssignRowData> row = parseAssignLine(c.line);
    EXPECT_EQ(row.verdict, c.verdict) << c.name;
    if (row.verdict == LineVerdict::Parsed) {
      EXPECT_EQ(row.data.assigned, c.assigned) << c.name;
    }
  }
}

TEST(IoLines, LogicRowsStopAfterTheFirstBlockTheCountDoesNotFill) {
  struct Case {
    std::int32_t count;
    // The expected numbers follow count / 8 + 1, held to 8. A count of 8 fills row 0 and still
    // gets a row 1 of x; 64 would give 9 and is held. A count of 0 or below leaves one row.
    std::int32_t rows;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 1}, {8, 2}, {12, 2}, {16, 3}, {63, 8}, {64, 8}, {200, 8}};
  for (const Case& c : cases) EXPECT_EQ(logicRowCount(c.count), c.rows) << "count " << c.count;
}

TEST(IoLines, LogicRowsForTwelveBitsAndForNone) {
  model::BlockBitTable<model::IoAssign> table{};
  table.at(0, 7).boLogic = model::kFlagOn;
  table.at(0, 0).boLogic = model::kFlagOn;
  table.at(1, 1).boLogic = model::kFlagOn;
  table.at(1, 5).boLogic = model::kFlagOn;  // beyond the count: shown as x
  std::u16string buffer;
  // Bit 7 stands on the left. With 12 bits, row 1 has only bits 0 to 3 in use, so its upper half
  // is x and its lower half shows bit 1 as 0010. With a count of 0 the same row 0 is x throughout,
  // whatever its flags hold.
  for (std::int32_t b = 0; b < logicRowCount(12); ++b) vAddLogicLine(buffer, b, 12, table);
  vAddLogicLine(buffer, 0, 0, table);
  EXPECT_EQ(buffer,
            u"0                       | 1000 0001\r\n"
            u"1                       | xxxx 0010\r\n"
            u"0                       | xxxx xxxx\r\n");
}

TEST(IoLines, LogicRowsReadBack) {
  const LineParse<LogicRowData> row = parseLogicLine(u"1                       | xxxx 0010");
  ASSERT_EQ(row.verdict, LineVerdict::Parsed);
  EXPECT_EQ(row.data.block, 1);
  // An x counts as a flag that is given and off: the mask covers the whole byte while only bit 1
  // is set. Digits that are absent stay out of the mask, as in the partial row below, where "11"
  // covers bits 7 and 6 alone.
  EXPECT_EQ(row.data.mask, 0xFF);
  EXPECT_EQ(row.data.bits, 0x02);
  const LineParse<LogicRowData> partial = parseLogicLine(u"2                       | 11");
  ASSERT_EQ(partial.verdict, LineVerdict::Parsed);
  EXPECT_EQ(partial.data.mask, 0xC0);
  EXPECT_EQ(partial.data.bits, 0xC0);
  EXPECT_EQ(parseLogicLine(u"2                       | 111111111").verdict, LineVerdict::Skipped)
      << "a ninth flag would address bit -1";
  EXPECT_EQ(parseLogicLine(u"9                       | 1111 1111").verdict, LineVerdict::Skipped);
  EXPECT_EQ(parseLogicLine(u"#-----------------------+------------------------").verdict, LineVerdict::Ignored);
}

// A count of 16 bits is held to what the tables hold, as the drive's counts
// are: 0 to 64 bits and 0 to 8 registers a direction.
TEST(IoLines, CountsAreHeldToTheirRange) {
  using Kind = IoCountData::Kind;
  // A count beyond the table is moved to the nearest end and the line still counts as parsed, even
  // for the two ends of 16 bits, 32767 and -32768. Numbers that do not fit 16 bits are refused
  // instead, as the next test shows.
  const struct {
    const char16_t* line;
    Kind kind;
    std::int16_t count;
  } cases[] = {
      {u"In Bit                  | 12", Kind::InBit, 12},
      {u"In Bit                  | 64", Kind::InBit, 64},
      {u"In Bit                  | 65", Kind::InBit, 64},
      {u"In Bit                  | 0", Kind::InBit, 0},
      {u"In Bit                  | -5", Kind::InBit, 0},
      {u"Out Bit                 | 32767", Kind::OutBit, 64},
      {u"Out Bit                 | -32768", Kind::OutBit, 0},
      {u"In Reg                  | -300", Kind::InReg, 0},
      {u"In Reg                  | 8", Kind::InReg, 8},
      {u"Out Reg                 | 9", Kind::OutReg, 8},
      {u"Out Reg                 | 2", Kind::OutReg, 2},
  };
  for (const auto& c : cases) {
    const std::string line = testing::u8(c.line);
    const LineParse<IoCountData> count = parseIoCountLine(c.line);
    ASSERT_EQ(count.verdict, LineVerdict::Parsed) << line;
    EXPECT_EQ(count.data.kind, c.kind) << line;
    EXPECT_EQ(count.data.count, c.count) << line;
  }
}

TEST(IoLines, CountAndRegisterRows) {
  LineParse<IoCountData> count = parseIoCountLine(u"Out Bit                 | 8");
  ASSERT_EQ(count.verdict, LineVerdict::Parsed);
  EXPECT_EQ(count.data.kind, IoCountData::Kind::OutBit);
  EXPECT_EQ(count.data.count, 8);
  // The heading is matched without regard to case. One that names no count, such as Volume below,
  // makes the line ignored rather than faulty.
  count = parseIoCountLine(u"in reg                  | 4");
  ASSERT_EQ(count.verdict, LineVerdict::Parsed);
  EXPECT_EQ(count.data.kind, IoCountData::Kind::InReg);
  EXPECT_EQ(parseIoCountLine(u"In Bit                  | 40000").verdict, LineVerdict::Refused);
  EXPECT_EQ(parseIoCountLine(u"Volume                  | 4").verdict, LineVerdict::Ignored);

  EXPECT_EQ(parseIoCountLine(u"Out Reg                 | -40000").verdict, LineVerdict::Refused);

  // The register index stands in column 1 and its number in column 27. Index 8 is skipped because
  // a direction has 8 registers, numbered from 0 to 7.
  LineParse<RegAssignRowData> reg = parseRegAssignLine(u"3                         2");
  ASSERT_EQ(reg.verdict, LineVerdict::Parsed);
  EXPECT_EQ(reg.data.index, 3);
  EXPECT_EQ(reg.data.number, 2);
  EXPECT_EQ(parseRegAssignLine(u"8                         2").verdict, LineVerdict::Skipped);
}

}  // namespace
}  // namespace tev::datafile
