// The I/O assignment window's behaviour without widgets: the block lists of
// the two pages, the rows of a page, the target lists, the target change with
// its duplicate check, the negative logic, the initial values, and the
// copies taken from and stored back into the shared tables.

#include <gtest/gtest.h>

#include "tool/tables/io_assign_editor.h"

namespace tev::tables {
namespace {

using model::kFlagOff;
using model::kFlagOn;

// Reduces a list to its texts so that a whole list compares in one expression; the values behind
// them are checked separately.
std::vector<std::string> texts(const std::vector<ListEntry>& list) {
  std::vector<std::string> out;
  for (const ListEntry& e : list) out.push_back(e.text);
  return out;
}

struct BlockCase {
  const char* name;
  std::int32_t bits;
  std::vector<std::string> blocks;
};

// The bit count is rounded up to whole blocks of eight, with at least one, and the blocks are
// listed in pairs. 12 bits need two blocks and give "Block0-1"; 20 bits need three, so block 2 is
// left without a partner and stands alone.
TEST(IoBlockLists, PhysicalBlocksCoverEveryBit) {
  const BlockCase cases[] = {
      {"no bits", 0, {"Block0"}},
      {"six outputs", 6, {"Block0"}},
      {"eight bits", 8, {"Block0"}},
      {"twelve inputs", 12, {"Block0-1"}},
      {"sixteen", 16, {"Block0-1"}},
      {"twenty: the partial third block has its own entry", 20, {"Block0-1", "Block2"}},
      {"twenty-four", 24, {"Block0-1", "Block2"}},
      {"sixty-four", 64, {"Block0-1", "Block2-3", "Block4-5", "Block6-7"}},
  };
  for (const BlockCase& c : cases) {
    EXPECT_EQ(texts(physicalBlockList(c.bits)), c.blocks) << c.name;
    const auto list = physicalBlockList(c.bits);
    // An entry's value is the first block of its pair, so 64 bits give 0, 2, 4 and 6. This is the
    // number that hFirstBlock takes.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].value, static_cast<std::int32_t>(2 * i)) << c.name;
  }
}

// The argument is the highest block number, not a count: 4 means blocks 0 to 4, five in all, and
// the last one stands alone.
TEST(IoBlockLists, LogicalBlocksUpToTheHighestNamedBlock) {
  EXPECT_EQ(texts(logicalBlockList(0)), (std::vector<std::string>{"Block0"}));
  EXPECT_EQ(texts(logicalBlockList(1)), (std::vector<std::string>{"Block0-1"}));
  EXPECT_EQ(texts(logicalBlockList(4)), (std::vector<std::string>{"Block0-1", "Block2-3", "Block4"}));
}

// A drive with 12 inputs and 6 outputs, logical inputs named in blocks 0-1
// and bit 2-0 (block 2 bit 1 unnamed), outputs named in block 0; every
// physical bit assigned to the logical bit of its number.
class IoEditor : public ::testing::Test {
 protected:
  // Also called again from within a test to restore the starting state, so it has to write
  // everything that a target change can touch.
  void SetUp() override {
    io.hInBitCount = 12;
    io.hOutBitCount = 6;
    auto name = [](model::IoName& n, const std::string& text) {
      n.boNoName = kFlagOff;
      // All four names get the same text, so the expected texts do not depend on which of them a
      // row picks.
      n.csNames = {text, text, text, text};
    };
    for (int block = 0; block < 2; ++block) {
      for (int bit = 0; bit < 8; ++bit) name(io.udLioInNames.at(block, bit), "IN" + std::to_string(8 * block + bit));
    }
    name(io.udLioInNames.at(2, 0), "IN16");
    for (int bit = 0; bit < 8; ++bit) name(io.udLioOutNames.at(0, bit), "OUT" + std::to_string(bit));
    io.hLioInMaxBlock = 2;
    io.hLioOutMaxBlock = 0;
    // Number k splits into block k / 8 and bit k % 8: input 11 becomes 1-3 on both the physical
    // and the logical side.
    for (int k = 0; k < 12; ++k) assign(io.udIoAssignIn, k, k / 8, k % 8);
    for (int k = 0; k < 6; ++k) assign(io.udIoAssignOut, k, 0, k);
    // Comes last because the editor works on its own copies: it was constructed before the tables
    // were filled, and later changes to the assignments in io would not reach them.
    editor.takeCopies();
  }
  static void assign(model::BlockBitTable<model::IoAssign>& t, int k, int lblock, int lbit) {
    model::IoAssign& r = t.at(k / 8, k % 8);
    r.boAssign = kFlagOn;
    r.hLBlock = static_cast<std::int16_t>(lblock);
    r.hLBit = static_cast<std::int16_t>(lbit);
    // kFlagOn is positive logic, so every row starts with its negative box clear.
    r.boLogic = kFlagOn;
  }
  // The row index of the entry whose value is `value`.
  static int entryOf(const PhysicalRow& row, std::int32_t value) {
    for (std::size_t i = 0; i < row.targets.size(); ++i) {
      if (row.targets[i].value == value) return static_cast<int>(i);
    }
    return -1;
  }

  model::IoModel io;
  // Declared after io, which it is constructed from and later stores back into.
  IoAssignEditor editor{io};
};

TEST_F(IoEditor, TwelveInputsShowTwelveRowsOfBlocksZeroAndOne) {
  editor.wIoDir = kDirIn;
  EXPECT_EQ(texts(editor.blockList()), (std::vector<std::string>{"Block0-1"}));
  editor.hFirstBlock = 0;
  const auto rows = editor.physicalRows(1);
  // A page has a fixed number of rows. Those past the last input are marked as not shown but still
  // carry their block and bit, so row 12 reads 1-4.
  for (int j = 0; j < kPageRows; ++j) {
    EXPECT_EQ(rows[j].shown, j < 12) << j;
    EXPECT_EQ(rows[j].block, j / 8) << j;
    EXPECT_EQ(rows[j].bit, j % 8) << j;
  }
  EXPECT_TRUE(editor.pageBlocks().secondShown);
  // The target list: not assigned, then the 17 named inputs; row 9 shows 1-1.
  ASSERT_EQ(rows[9].targets.size(), 18u);
  EXPECT_EQ(rows[9].targets[0].value, kTargetNone);
  // `selected` is a position in the target list, not a target value; entry 0 is the not-assigned
  // one.
  EXPECT_EQ(rows[9].targets[rows[9].selected].text, "1-1 IN9");
  EXPECT_EQ(rows[9].targets.back().text, "2-0 IN16");
  EXPECT_FALSE(rows[9].negative) << "logic flag 255: the box is clear";
}

// The rows come from the output bit count and the targets from the output names. The two differ
// here: six rows, each offering all eight named logical bits.
TEST_F(IoEditor, SixOutputsShowSixRowsAndNoSecondBlock) {
  editor.wIoDir = kDirOut;
  EXPECT_EQ(texts(editor.blockList()), (std::vector<std::string>{"Block0"}));
  const auto rows = editor.physicalRows(1);
  for (int j = 0; j < kPageRows; ++j) EXPECT_EQ(rows[j].shown, j < 6) << j;
  EXPECT_FALSE(editor.pageBlocks().secondShown);
  EXPECT_EQ(rows[0].targets.size(), 9u) << "not assigned and the 8 named outputs";
}

TEST_F(IoEditor, LogicalPageIsTheInputsWithTheirInitialValues) {
  editor.wPageMode = kPageLogical;
  editor.wIoDir = kDirOut;
  // Asking for the block list on the logical page also sets the direction back to the inputs, so
  // this call has to come before the check of wIoDir.
  EXPECT_EQ(texts(editor.blockList()), (std::vector<std::string>{"Block0-1", "Block2"}));
  EXPECT_EQ(editor.wIoDir, kDirIn) << "the logical page is the inputs'";
  // The value of the entry "Block2". Row 0 of the page is then logical bit 2-0, and
  // changeInitial() below counts its rows from there.
  editor.hFirstBlock = 2;
  const auto rows = editor.logicalRows(1);
  EXPECT_TRUE(rows[0].shown);
  EXPECT_TRUE(rows[0].initialEnabled);
  EXPECT_EQ(rows[0].name, "IN16");
  EXPECT_TRUE(rows[1].shown);
  EXPECT_FALSE(rows[1].initialEnabled) << "an unnamed logical bit has no initial value to set";
  EXPECT_FALSE(rows[8].shown) << "block 3 is beyond the highest named block";
  EXPECT_FALSE(editor.pageBlocks().secondShown);
  editor.changeInitial(0, true);
  EXPECT_EQ(editor.udEditLioIn.at(2, 0).boInit, kFlagOn);
  EXPECT_EQ(io.udLioInNames.at(2, 0).boInit, kFlagOff) << "only the copy changes";
  // A map word holds four blocks with block 0 in the top byte, so block 2 occupies bits 8 to 15
  // and its bit 0 is bit 8.
  EXPECT_EQ(editor.initialWords(), (model::IoMapWords{static_cast<std::int32_t>(1u << 8), 0})) << "block 2 bit 0";
  // Stores the copies back into the names and also packs the initial values into the two map
  // words.
  editor.storeCopies();
  EXPECT_EQ(io.udLioInNames.at(2, 0).boInit, kFlagOn);
  EXPECT_EQ(io.wIoInitMap2, 0);
  EXPECT_EQ(io.wIoInitMap1, static_cast<std::int32_t>(1u << 8));
}

TEST_F(IoEditor, TargetChangesAndTheirDuplicateCheck) {
  struct Case {
    const char* name;
    std::int32_t dir;
    int row;
    // A target is coded as 10 * block + bit, so 11 is logical bit 1-1 and 20 is 2-0.
    std::int32_t value;
    bool taken;
  };
  const Case cases[] = {
      {"a logical bit another input holds", kDirIn, 0, 11, false},
      {"a free logical bit", kDirIn, 0, 20, true},
      {"the row's own logical bit", kDirIn, 3, 3, true},
      {"a logical output bit another output holds", kDirOut, 0, 5, false},
      {"an output on a free logical output bit", kDirOut, 0, 7, true},
  };
  for (const Case& c : cases) {
    // Undoes the row before: once input 0 has been moved to 2-0, that bit would no longer be free
    // for another input.
    SetUp();
    editor.wIoDir = c.dir;
    // Taken by value, since changeTarget() may write to this record; `after` below is a reference
    // to the live one. The row serves directly as a bit of block 0 because the rows used are below
    // 8.
    const model::IoAssign before = editor.copyOf(c.dir).at(0, c.row);
    // Target 11 is refused because input 9 holds 1-1. Row 3 may choose 3 although the bit is in
    // use, as the row asking is not counted against itself.
    EXPECT_EQ(editor.changeTarget(c.row, c.value), c.taken) << c.name;
    const model::IoAssign& after = editor.copyOf(c.dir).at(0, c.row);
    if (c.taken) {
      EXPECT_EQ(after.hLBlock * 10 + after.hLBit, c.value) << c.name;
      EXPECT_EQ(after.boAssign, kFlagOn) << c.name;
    } else {
      EXPECT_EQ(after.hLBlock, before.hLBlock) << c.name;
      EXPECT_EQ(after.hLBit, before.hLBit) << c.name;
    }
  }
}

// The checks take the physical block and bit that ask, then the logical block and bit wanted, and
// answer true when no other physical bit of the same direction holds it. Inputs and outputs are
// searched separately.
TEST_F(IoEditor, SameLogicalBitOnAnInputAndAnOutputIsAllowed) {
  // Input bit 6 holds logical input 0-6; no output holds logical output 0-6.
  EXPECT_FALSE(editor.CheckIOIn(0, 0, 0, 6));
  EXPECT_TRUE(editor.CheckIOOut(0, 0, 0, 6));
  editor.wIoDir = kDirOut;
  EXPECT_TRUE(editor.changeTarget(0, 6));
  EXPECT_FALSE(editor.CheckIOOut(0, 1, 0, 6)) << "now output bit 0 holds it";
  EXPECT_TRUE(editor.CheckIOIn(0, 0, 2, 0)) << "no input holds 2-0";
}

TEST_F(IoEditor, AReadBitOfAnUnnamedTargetCountsOnceGivenANamedOne) {
  // Input bit 11 was read on an unnamed logical bit (2-1); the user then
  // gives it 2-0: it holds 2-0 from then on, whatever its flag from the read.
  model::IoAssign& read = editor.udEditAssignIn.at(1, 3);
  read.hLBlock = 2;
  read.hLBit = 1;
  // The record stays assigned; it is this flag that takes it out of the duplicate check.
  read.boNoName = kFlagOn;
  EXPECT_TRUE(editor.CheckIOIn(0, 0, 2, 1)) << "an unnamed logical bit is held by nobody";
  editor.wIoDir = kDirIn;
  editor.hFirstBlock = 0;
  const auto rows = editor.physicalRows(1);
  EXPECT_EQ(rows[11].selected, 0) << "assigned to an unnamed bit: the not-assigned entry";
  EXPECT_EQ(read.boAssign, kFlagOn) << "and its assigned flag stays";
  // Choosing a named target has to end the unnamed state of the record. Otherwise the check would
  // go on skipping input 11, and input 0 could take 2-0 as well.
  ASSERT_TRUE(editor.changeTarget(11, 20));
  EXPECT_FALSE(editor.changeTarget(0, 20)) << "two physical bits on one logical bit";
  EXPECT_FALSE(editor.CheckIOIn(0, 0, 2, 0));
}

TEST_F(IoEditor, NotAssignedClearsOnlyTheAssignedFlagAndFreezesTheLogic) {
  editor.wIoDir = kDirIn;
  editor.hFirstBlock = 0;
  ASSERT_TRUE(editor.changeTarget(2, kTargetNone));
  // A reference into the editor's copy, so the later checks on r see what changeNegative() does.
  const model::IoAssign& r = editor.udEditAssignIn.at(0, 2);
  EXPECT_EQ(r.boAssign, kFlagOff);
  EXPECT_EQ(r.hLBlock, 0);
  EXPECT_EQ(r.hLBit, 2) << "the logical block and bit stay";
  // The second argument is the row's current target; with none chosen the tick is ignored.
  editor.changeNegative(2, kTargetNone, true);
  EXPECT_EQ(r.boLogic, kFlagOn) << "a row without a target keeps its logic";
  EXPECT_FALSE(editor.CheckIOIn(0, 0, 0, 3)) << "bit 3 still holds 0-3";
  EXPECT_TRUE(editor.CheckIOIn(0, 0, 0, 2)) << "nobody holds 0-2 now";
  // A row with a target: checked is negative logic, the logic flag 0.
  editor.changeNegative(3, 3, true);
  EXPECT_EQ(editor.udEditAssignIn.at(0, 3).boLogic, kFlagOff);
  const model::IoMapWords words = editor.logicWords(kDirIn);
  // 0xF7 is 1111 0111, with bit 3 cleared by the tick. Bit 2 is still set, since taking away its
  // target left its logic alone. The cast to unsigned keeps the shift from copying the sign bit
  // down.
  EXPECT_EQ(static_cast<std::uint32_t>(words.map1) >> 24, 0xF7u) << "block 0: every bit but 3";
  // Inputs 8 to 11 fill the low four bits of the second byte, which gives 0x0F; the shift is done
  // before the mask.
  EXPECT_EQ(static_cast<std::uint32_t>(words.map1) >> 16 & 0xFF, 0x0Fu) << "block 1: bits 0-3";
  EXPECT_TRUE(editor.physicalRows(1)[3].negative);
}

TEST_F(IoEditor, PageListNamesThePagesThatHaveSomethingToShow) {
  EXPECT_EQ(editor.pageList().size(), 2u);
  // Changed in the shared model without taking copies again, and the list follows at once. A
  // highest named block of 0 drops the logical page.
  io.hLioInMaxBlock = 0;
  EXPECT_EQ(editor.pageList().size(), 1u);
  // The physical page stays as long as either direction has bits, so both counts are cleared to
  // empty the list.
  io.hInBitCount = 0;
  io.hOutBitCount = 0;
  EXPECT_TRUE(editor.pageList().empty());
}

}  // namespace
}  // namespace tev::tables
