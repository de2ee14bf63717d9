// The I/O monitor's block lists, row layout and lamps without widgets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/tables/io_monitor_model.h"

namespace tev::tables {
namespace {

using Assign = model::BlockBitTable<model::IoAssign>;

struct ListCase {
  const char* name;
  IoSide side;
  int bits;
  std::vector<IoBlockLine> lines;
};

TEST(IoMonitorModel, BlockListsNameAPairOnlyWhenItsFirstBlockIsComplete) {
  const std::vector<ListCase> cases = {
      {"12 bits: one pair", IoSide::In, 12, {{"IN Block0-1", 0}}},
      {"8 bits: one block", IoSide::In, 8, {{"IN Block0", 0}}},
      {"24 bits: a pair and a block", IoSide::In, 24, {{"IN Block0-1", 0}, {"IN Block2", 2}}},
      {"20 bits: block 2 incomplete", IoSide::In, 20, {{"IN Block0-1", 0}}},
      {"6 bits: below one block", IoSide::In, 6, {{"IN Block0", 0}}},
      {"0 bits", IoSide::In, 0, {{"IN Block0", 0}}},
      {"64 bits: four pairs", IoSide::In, 64,
       {{"IN Block0-1", 0}, {"IN Block2-3", 2}, {"IN Block4-5", 4}, {"IN Block6-7", 6}}},
      {"outputs, 6 bits", IoSide::Out, 6, {{"OUT Block0", 0}}},
      {"outputs, 24 bits", IoSide::Out, 24, {{"OUT Block0-1", 0}, {"OUT Block2", 2}}},
  };
  for (const ListCase& c : cases) EXPECT_EQ(ioBlockLines(c.side, c.bits), c.lines) << c.name;
}

// An assignment table: every bit assigned with name "name b-n" and set in the
// logic map (positive logic), except those the case changes.
Assign assignedTable() {
  Assign t{};
  for (int block = 0; block < 9; ++block) {
    for (int bit = 0; bit < 9; ++bit) {
      model::IoAssign& r = t.at(block, bit);
      r.boAssign = 1;
      r.boLogic = model::kFlagOn;
      r.csName = "name " + std::to_string(block) + "-" + std::to_string(bit);
    }
  }
  return t;
}

TEST(IoMonitorModel, RowsBeyondTheBitCountAreHiddenAndNumberedByBlockAndBit) {
  const Assign t = assignedTable();
  const IoRowLooks in = ioRowLooks(0, 12, t);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(in[k].shown && in[k].lampShown) << "input row " << k;
  for (int k = 12; k < 16; ++k) EXPECT_FALSE(in[k].shown || in[k].lampShown) << "input row " << k;
  EXPECT_EQ(in[0].number, "0-0");
  EXPECT_EQ(in[7].number, "0-7");
  for (int k = 8; k < 12; ++k) EXPECT_EQ(in[k].number, "1-" + std::to_string(k - 8));
  EXPECT_EQ(in[9].name, "name 1-1");
  EXPECT_EQ(in[9].logic, "P");

  const IoRowLooks out = ioRowLooks(0, 6, t);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(out[k].shown) << "output row " << k;
  for (int k = 6; k < 16; ++k) EXPECT_FALSE(out[k].shown || out[k].lampShown) << "output row " << k;

  // "IN Block2" of 24 inputs: block 2 on the left, the right column (block 3) empty.
  const IoRowLooks block2 = ioRowLooks(2, 24, t);
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(block2[k].shown);
    EXPECT_EQ(block2[k].number, "2-" + std::to_string(k));
  }
  for (int k = 8; k < 16; ++k) EXPECT_FALSE(block2[k].shown || block2[k].lampShown) << "row " << k;

  // No selection: every row hidden.
  for (const IoRowLook& r : ioRowLooks(std::nullopt, 12, t)) EXPECT_FALSE(r.shown || r.lampShown);
}

TEST(IoMonitorModel, TheAssignmentRecordDecidesLogicNameAndLamp) {
  Assign t = assignedTable();
  t.at(0, 1).boNoName = 1;   // assigned to a logical bit without code
  t.at(0, 2).boAssign = 0;   // not assigned
  t.at(0, 3).boLogic = 0;    // clear in the logic map: negative logic
  t.at(0, 4).boAssign = 0;   // not assigned, and clear in the logic map: still no "N"
  t.at(0, 4).boLogic = 0;
  const IoRowLooks rows = ioRowLooks(0, 8, t);
  const IoRowLook assigned{.shown = true, .enabled = true, .lampShown = true, .number = "0-0", .logic = "P",
                           .name = "name 0-0"};
  const IoRowLook codeless{.shown = true, .enabled = false, .lampShown = false, .number = "0-1", .logic = "P",
                           .name = ""};
  const IoRowLook unassigned{.shown = true, .enabled = false, .lampShown = false, .number = "0-2", .logic = "",
                             .name = ""};
  const IoRowLook negative{.shown = true, .enabled = true, .lampShown = true, .number = "0-3", .logic = "N",
                           .name = "name 0-3"};
  EXPECT_EQ(rows[0], assigned);
  EXPECT_EQ(rows[1], codeless);
  EXPECT_EQ(rows[2], unassigned);
  EXPECT_EQ(rows[3], negative);
  EXPECT_EQ(rows[4].logic, "");
}

TEST(IoMonitorModel, BlocksTakeTheirByteFromTheLowOrHighWord) {
  struct Case {
    const char* name;
    std::uint32_t low, high;
    int block, bit;
    bool lit;
  };
  const Case cases[] = {
      {"block 0 bit 0 is word bit 0", 1U, 0, 0, 0, true},
      {"block 1 bit 2 is low bit 10", 1U << 10, 0, 1, 2, true},
      {"block 3 bit 7 is low bit 31", 1U << 31, 0, 3, 7, true},
      {"block 5 bit 1 is high bit 9", 0, 1U << 9, 5, 1, true},
      {"high bit 9 is not block 1 bit 1", 0, 1U << 9, 1, 1, false},
      {"block 4 bit 0 is high bit 0", 0xFFFFFFFEU, 1U, 4, 0, true},
      {"a block above 7 is off", 0xFFFFFFFFU, 0xFFFFFFFFU, 8, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ioLampLit(c.low, c.high, c.block, c.bit), c.lit) << c.name;
}

TEST(IoMonitorModel, AnUpdateReportsOnlyTheRowsWhoseLampChanged) {
  IoLampModel lamps;
  // Monitor 311 bit 9: input block 5 bit 1, row 9 of the pair 4-5.
  lamps.setWords(0, 1U << 9, 0, 0);
  EXPECT_EQ(lamps.update(4, 0), (std::vector<IoLampChange>{{IoSide::In, 9, true}}));
  EXPECT_TRUE(lamps.lit(IoSide::In, 9));
  EXPECT_TRUE(lamps.update(4, 0).empty()) << "nothing changed, nothing to repaint";

  // One output bit changes: one lamp.
  lamps.setWords(0, 1U << 9, 1U << 3, 0);
  EXPECT_EQ(lamps.update(4, 0), (std::vector<IoLampChange>{{IoSide::Out, 3, true}}));

  // Another pair: row 9 now shows block 1 bit 1, which is off; only it changes.
  EXPECT_EQ(lamps.update(0, 0), (std::vector<IoLampChange>{{IoSide::In, 9, false}}));

  // A side without a selection is left alone; clear() forgets its states.
  lamps.setWords(0, 0, 0, 0);
  EXPECT_EQ(lamps.update(std::nullopt, 0), (std::vector<IoLampChange>{{IoSide::Out, 3, false}}));
  lamps.setLamp(IoSide::In, 2, true);
  lamps.clear(IoSide::In);
  EXPECT_FALSE(lamps.lit(IoSide::In, 2));
}

}  // namespace
}  // namespace tev::tables
