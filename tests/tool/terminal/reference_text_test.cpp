/*
 * Checks the texts of the reference lists and the arithmetic that lays out their window, with no
 * window opened. The text tests run tables of inputs through the row, tool tip, range and value
 * functions and compare whole strings, so each blank counts. The layout test fills one load-time
 * layout with positions and compares what layoutFor returns for other widths and heights with it.
 */
#include "tool/terminal/reference_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/terminal/reference_lists.h"

namespace tev::terminal {
namespace {

TEST(ReferenceText, Rows) {
  struct Case {
    const char* name;
    std::string row;
    std::string expected;
  };
  // A standard row is the number right aligned in 3 places, 4 blanks, the name cut or padded to 20
  // characters, 4 blanks and the last text. "速度" is 2 characters in 6 bytes and so gets 18 blanks,
  // not 14. A command code is cut or padded to 8 before its 4 blanks.
  const Case cases[] = {
      {"parameter 5 ABC XY", standardRow(5, "ABC", "XY"), "  5    ABC" + std::string(17, ' ') + "    XY"},
      {"standard monitor 300", standardRow(300, "Speed", ""), "300    Speed" + std::string(15, ' ') + "    "},
      {"name cut to 20", standardRow(12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "A"), " 12    ABCDEFGHIJKLMNOPQRST    A"},
      {"name counted in characters", standardRow(1, "速度", ""), "  1    速度" + std::string(18, ' ') + "    "},
      {"extended monitor 1300", extendedRow(1300, "Load"), "1300" + std::string(28, ' ') + "Load"},
      {"command code cut", commandRow("ABCDEFGHIJ", "name"), "ABCDEFGH    name"},
      {"command code padded", commandRow("SV", "Servo"), "SV          Servo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row, c.expected);
  }
}

// A name the row cuts at its 20 characters is the row's tool tip, whole; a
// name the row shows whole gives none.
TEST(ReferenceText, ANameTheRowCutsIsItsToolTip) {
  struct Case {
    const char* name;
    std::string_view label;
    std::string tip;
  };
  const Case cases[] = {
      {"20 characters fit", "ABCDEFGHIJKLMNOPQRST", ""},
      {"21 characters are cut", "Notch filter 1 frequ.", "Notch filter 1 frequ."},
      {"a long name", "Feedback filter frequency", "Feedback filter frequency"},
      {"counted in characters, not bytes", "ノッチフィルタ1周波数", ""},
      {"21 Japanese characters", "あいうえおかきくけこさしすせそたちつてとな", "あいうえおかきくけこさしすせそたちつてとな"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cutNameTip(c.label), c.tip);
    // The tip says exactly what the row leaves out.
    const std::string row = standardRow(1, c.label, "");
    // An empty label is found at position 0 of any row, so its empty tip agrees with this check
    // too.
    EXPECT_EQ(c.tip.empty(), row.find(c.label) != std::string::npos);
  }
}

TEST(ReferenceText, RangeTextsByDisplayFormat) {
  struct Case {
    std::int32_t value;
    std::int32_t format;
    std::string expected;
  };
  // Format 0 puts a blank before a number that is not negative. The hex formats keep the low
  // digits: 300 is 12C, and format 4 shows 2C. Formats 1, 2 and 3 write 8, 16 and 32 binary
  // digits, and a format outside 0 to 6 gives the text of kNoRange.
  const Case cases[] = {
      {100, 0, " 100"},
      {-5, 0, "-5"},
      {300, 4, "H2C"},
      {10, 4, "H0A"},
      {-1, 5, "HFFFF"},
      {-1, 6, "HFFFFFFFF"},
      {5, 2, std::string(13, '0') + "101"},
      {-1, 1, "11111111"},
      {-2147483647 - 1, 3, "1" + std::string(31, '0')},
      {5, 7, "---"},
      {5, -1, "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " format " + std::to_string(c.format));
    EXPECT_EQ(rangeText(c.value, c.format), c.expected);
  }
  EXPECT_EQ(kNoRange, "---");
}

TEST(ReferenceText, ValueLines) {
  struct Case {
    std::int32_t format;
    std::int32_t value;
    std::string expected;
  };
  // Unlike rangeText, a binary format such as 1 is written in decimal here, and formats outside
  // the known ones, 7 and -3, get the percent label.
  const Case cases[] = {
      {4, 255, "P(HEX2)=FF"},  {4, 300, "P(HEX2)=2C"},       {1, 5, "P=5"},         {0, -12, "P=-12"},
      {5, 4660, "P(HEX4)=1234"}, {6, -1, "P(HEX8)=FFFFFFFF"}, {7, 1234, "P(%)=1234"}, {-3, 8, "P(%)=8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(valueLine("P", c.format, c.value), c.expected);
  }
  EXPECT_EQ(failedValueLine("ERR parameter"), "ERR parameter=error");
  EXPECT_EQ(failedValueLine(""), "=error");
}

TEST(ReferenceLayoutRules, ThePaneHasOneRowAbove7700TwipsAndTheListAndMemoShareTheHeight) {
  ReferenceLayout load;
  load.window = {0, 0, 6240, 6030};
  load.list = {60, 60, 6075, 2205};
  load.pane = {120, 2400, 6015, 735};
  load.memo = {60, 3180, 6075, 2295};
  load.result = {120, 5610, 4455, 315};
  load.close = {4680, 5580, 1455, 375};
  load.unitLabel = {0, 420, 640, 255};
  load.unitBox = {660, 360, 3035, 315};
  load.unitLabelRow = {3840, 60, 640, 255};
  load.unitBoxRow = {4500, 0, 1035, 315};

  // The limit itself still has two rows; 7701 is the first width with one. The 360 twips the pane
  // loses go to the memo, whose bottom edge stays at 5475: 3180 + 2295 before, 2820 + 2655 after.
  const ReferenceLayout two = layoutFor(load, 7700, 6030);
  EXPECT_FALSE(oneRowPane(load, 7700));
  EXPECT_EQ(two.unitBox, load.unitBox);
  EXPECT_EQ(two.memo.height, load.memo.height);
  const ReferenceLayout one = layoutFor(load, 7701, 6030);
  EXPECT_TRUE(oneRowPane(load, 7701));
  EXPECT_EQ(one.unitBox, load.unitBoxRow);
  EXPECT_EQ(one.unitLabel, load.unitLabelRow);
  EXPECT_EQ(one.memo.height, two.memo.height + 360);
  EXPECT_EQ(one.memo.top, two.memo.top - 360);
  EXPECT_EQ(one.pane.height, load.pane.height - 360);

  // Of 1000 extra twips the list takes 400 and the memo 600, so the memo's bottom edge moves by
  // the full 1000, as the result and the close button do.
  const ReferenceLayout tall = layoutFor(load, 6240, 6030 + 1000);
  EXPECT_EQ(tall.list.height, load.list.height + 400);
  EXPECT_EQ(tall.memo.top, load.memo.top + 400);
  EXPECT_EQ(tall.memo.height, load.memo.height + 600);
  EXPECT_EQ(tall.result.top, load.result.top + 1000);
  EXPECT_EQ(tall.close.top, load.close.top + 1000);

  EXPECT_EQ(layoutFor(load, 3000, 2000), layoutFor(load, 6240, 6030)) << "never smaller than at load";
  EXPECT_EQ(layoutFor(load, 6240, 6030).list, load.list);

  // Without a row layout the width no longer matters, even far above the limit.
  load.hasRowLayout = false;
  EXPECT_FALSE(oneRowPane(load, 9000)) << "the monitor list has one layout";
}

}  // namespace
}  // namespace tev::terminal
