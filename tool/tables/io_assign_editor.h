#pragma once
// The I/O assignment window's behaviour without widgets: its working copies
// of the drive's I/O tables, the page, direction and block lists, the rows of
// the physical page (the logical target and the negative logic of each
// physical bit) and of the logical page (the initial value of each logical
// input bit), and the edits with their duplicate check.
//
// Every refresh takes the copies from the shared tables (takeCopies), every
// edit changes only the copies, Apply writes from them and Save first copies
// them back (storeCopies). A page shows 16 rows: two blocks of 8 bits. The
// editor remembers what the copies held when they were last taken or saved,
// so that the window can tell edits not yet saved (edited).
//
// The duplicate check judges each physical bit by the name record of the
// logical bit it is assigned to now: a bit assigned to a named logical bit of
// the same direction holds it; one assigned to an unnamed logical bit holds
// nothing. (A bit's own unnamed flag tells how it was read from the drive and
// goes stale once the user gives it a named target.)

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/services/model/io_model.h"

namespace tev::tables {

// Texts of the window's lists.
inline constexpr std::int32_t kTextIoCaption = 4200;
inline constexpr std::int32_t kTextPhysicalPage = 4204;
inline constexpr std::int32_t kTextLogicalPage = 4206;
inline constexpr std::int32_t kTextNotAssigned = 4194;
inline constexpr std::int32_t kMsgDuplicateTarget = 17;
// The close's question while the copies hold edits not yet saved.
inline constexpr std::int32_t kMsgSaveChangedIo = 81;

// Values of the lists' entries.
inline constexpr std::int32_t kPagePhysical = 0;
inline constexpr std::int32_t kPageLogical = 2;
inline constexpr std::int32_t kDirIn = 0;
inline constexpr std::int32_t kDirOut = 1;
inline constexpr std::int32_t kTargetNone = 99;
inline constexpr int kPageRows = 16;

// One entry of a list: its text and the value it stands for.
struct ListEntry {
  std::string text;
  std::int32_t value = 0;
  bool operator==(const ListEntry&) const = default;
};

// A row of the physical page.
struct PhysicalRow {
  bool shown = false;
  std::int32_t block = 0;  // physical block and bit
  std::int32_t bit = 0;
  std::vector<ListEntry> targets;  // the logical target list
  int selected = 0;                // index into targets
  bool negative = false;           // the negative-logic box: checked when the logic flag is 0
};

// A row of the logical page.
struct LogicalRow {
  bool shown = false;
  std::int32_t block = 0;
  std::int32_t bit = 0;
  std::string name;
  bool initial = false;
  bool initialEnabled = false;  // only a named logical bit has an initial value to set
};

struct PageBlocks {
  std::int32_t first = 0;    // the first block number box
  bool secondShown = false;  // the second block number box (first + 1)
};

class IoAssignEditor {
 public:
  explicit IoAssignEditor(model::IoModel& io) : io_(io) {}

  // The working copies.
  model::BlockBitTable<model::IoAssign> udEditAssignIn{};
  model::BlockBitTable<model::IoAssign> udEditAssignOut{};
  model::BlockBitTable<model::IoName> udEditLioIn{};

  // Window state: the page, the direction and the first block on show.
  std::int32_t wPageMode = kPagePhysical;
  std::int32_t wIoDir = kDirIn;
  std::int32_t hFirstBlock = 0;

  // The copies from the shared tables (every refresh); they count as saved.
  void takeCopies();
  // The copies back into the shared tables, and the initial words built from
  // the initial flags (Save).
  void storeCopies();
  // The copies as they are now count as saved (a file was written from them).
  void markSaved();
  // An edit since the copies were last taken or saved: a target, a negative
  // logic or an initial value differs (an edit undone by hand is none).
  bool edited() const;

  // The bit count of a direction, clamped to blocks 0-7.
  std::int32_t bitCount(std::int32_t dir) const;
  model::BlockBitTable<model::IoAssign>& copyOf(std::int32_t dir) { return dir == kDirIn ? udEditAssignIn : udEditAssignOut; }
  const model::BlockBitTable<model::IoAssign>& copyOf(std::int32_t dir) const {
    return dir == kDirIn ? udEditAssignIn : udEditAssignOut;
  }

  // The page list: the physical page when the drive has physical bits, the
  // logical page when the name list defines logical blocks.
  std::vector<ListEntry> pageList() const;
  // The block list of the page and direction now set. The logical page sets
  // the direction to the inputs.
  std::vector<ListEntry> blockList();
  // The physical page's rows for the direction and first block now set.
  std::array<PhysicalRow, kPageRows> physicalRows(std::int32_t language) const;
  std::array<LogicalRow, kPageRows> logicalRows(std::int32_t language) const;
  PageBlocks pageBlocks() const;
  // The logical target list of one record of direction `dir`, and the index
  // of the entry it shows.
  std::vector<ListEntry> targetList(std::int32_t dir, const model::IoAssign& record, std::int32_t language,
                                    int& selected) const;

  // Row `row` of the physical page now shows target `value`. False when the
  // logical bit is held by another physical bit of the direction (message
  // 17): the copy stays as it was.
  bool changeTarget(int row, std::int32_t value);
  // The negative-logic box of row `row` became `checked`; nothing when the
  // row's target is `kTargetNone`.
  void changeNegative(int row, std::int32_t targetValue, bool checked);
  // The initial-value box of row `row` of the logical page.
  void changeInitial(int row, bool checked);

  // True when no physical bit other than (block, bit) holds the logical bit.
  bool CheckIOIn(std::int16_t hBlock, std::int16_t hBit, std::int16_t hLBlock, std::int16_t hLBit) const;
  bool CheckIOOut(std::int16_t hBlock, std::int16_t hBit, std::int16_t hLBlock, std::int16_t hLBit) const;

  // The logic words of a direction's copy and the initial words of the copy.
  model::IoMapWords logicWords(std::int32_t dir) const;
  model::IoMapWords initialWords() const;

 private:
  bool checkIo(std::int32_t dir, std::int16_t hBlock, std::int16_t hBit, std::int16_t hLBlock,
               std::int16_t hLBit) const;
  const model::BlockBitTable<model::IoName>& namesOf(std::int32_t dir) const {
    return dir == kDirIn ? io_.udLioInNames : io_.udLioOutNames;
  }
  // The block and bit of a page row.
  std::int32_t rowBlock(int row) const { return hFirstBlock + row / 8; }

  model::IoModel& io_;
  // The copies as last taken or saved.
  model::BlockBitTable<model::IoAssign> savedAssignIn_{};
  model::BlockBitTable<model::IoAssign> savedAssignOut_{};
  model::BlockBitTable<model::IoName> savedLioIn_{};
};

// The entries of a block list, for a direction of `bits` physical bits.
std::vector<ListEntry> physicalBlockList(std::int32_t bits);
// For logical blocks 0 to `maxBlock`.
std::vector<ListEntry> logicalBlockList(std::int32_t maxBlock);

}  // namespace tev::tables
