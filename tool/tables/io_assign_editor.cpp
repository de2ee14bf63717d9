/*
 * Edits working copies of the I/O tables and turns them into the lists and the 16 rows of a page.
 * takeCopies comes first; the list and row methods then read the copies through wPageMode, wIoDir
 * and hFirstBlock, and the change methods map a row back to block and bit through the same state.
 * Edits reach the shared tables only through storeCopies, while edited() compares against a
 * separate saved set.
 */
#include "tool/tables/io_assign_editor.h"

#include <algorithm>

#include "tool/services/lang/language.h"

namespace tev::tables {
namespace {

constexpr std::int32_t kBitsInUse = model::kIoBlocksInUse * 8;

std::string blockText(std::int32_t first, bool pair) {
  std::string text = "Block" + std::to_string(first);
  if (pair) text += "-" + std::to_string(first + 1);
  return text;
}

}  // namespace

std::vector<ListEntry> physicalBlockList(std::int32_t bits) {
  // Every block gets an entry, also a last partial one that would begin a
  // new pair: "Block2" for 20 bits.
  if (bits <= 0) return {{blockText(0, false), 0}};
  std::vector<ListEntry> list;
  // The second block is named as soon as it has one bit: 24 bits end with "Block2", 25 bits with
  // "Block2-3".
  for (std::int32_t i = 0; 16 * i < bits; ++i) list.push_back({blockText(2 * i, bits > 16 * i + 8), 2 * i});
  return list;
}

std::vector<ListEntry> logicalBlockList(std::int32_t maxBlock) {
  std::vector<ListEntry> list;
  // `maxBlock` is the highest block number, not a count: 2 gives "Block0-1" and "Block2", 3 gives
  // "Block0-1" and "Block2-3".
  for (std::int32_t i = 0; i <= maxBlock / 2; ++i) list.push_back({blockText(2 * i, 2 * i + 1 <= maxBlock), 2 * i});
  return list;
}

void IoAssignEditor::takeCopies() {
  udEditAssignIn = io_.udIoAssignIn;
  udEditAssignOut = io_.udIoAssignOut;
  udEditLioIn = io_.udLioInNames;
  markSaved();
}

void IoAssignEditor::markSaved() {
  savedAssignIn_ = udEditAssignIn;
  savedAssignOut_ = udEditAssignOut;
  savedLioIn_ = udEditLioIn;
}

namespace {

// What the window edits of a physical bit: its target and its logic.
bool sameIoEdit(const model::IoAssign& a, const model::IoAssign& b) {
  return a.boAssign == b.boAssign && a.hLBlock == b.hLBlock && a.hLBit == b.hLBit && a.boLogic == b.boLogic;
}

}  // namespace

// One index walks all three tables, so they must hold the same number of items. Names and other
// fields that the window cannot change are left out of the comparison.
bool IoAssignEditor::edited() const {
  for (std::size_t i = 0; i < udEditAssignIn.items.size(); ++i) {
    if (!sameIoEdit(udEditAssignIn.items[i], savedAssignIn_.items[i])) return true;
    if (!sameIoEdit(udEditAssignOut.items[i], savedAssignOut_.items[i])) return true;
    if (udEditLioIn.items[i].boInit != savedLioIn_.items[i].boInit) return true;
  }
  return false;
}

// The saved set is not touched here, so edited() can stay true until markSaved or takeCopies runs.
void IoAssignEditor::storeCopies() {
  io_.udIoAssignIn = udEditAssignIn;
  io_.udIoAssignOut = udEditAssignOut;
  io_.udLioInNames = udEditLioIn;
  const model::IoMapWords words = initialWords();
  io_.wIoInitMap1 = words.map1;
  io_.wIoInitMap2 = words.map2;
}

std::int32_t IoAssignEditor::bitCount(std::int32_t dir) const {
  // The clamp keeps every loop over the bits inside the blocks in use, whatever count the drive
  // reported; a negative count becomes 0.
  return std::clamp<std::int32_t>(dir == kDirIn ? io_.hInBitCount : io_.hOutBitCount, 0, kBitsInUse);
}

std::vector<ListEntry> IoAssignEditor::pageList() const {
  std::vector<ListEntry> list;
  if (io_.hInBitCount + io_.hOutBitCount > 0) list.push_back({services::csGetLangText(kTextPhysicalPage), kPagePhysical});
  if (io_.hLioInMaxBlock + io_.hLioOutMaxBlock > 0) {
    list.push_back({services::csGetLangText(kTextLogicalPage), kPageLogical});
  }
  return list;
}

std::vector<ListEntry> IoAssignEditor::blockList() {
  if (wPageMode == kPageLogical) {
    // This changes the editor's state: after a return to the physical page the direction is still
    // the inputs until wIoDir is set again.
    wIoDir = kDirIn;
    return logicalBlockList(std::clamp<std::int32_t>(io_.hLioInMaxBlock, 0, model::kIoBlocksInUse - 1));
  }
  return physicalBlockList(bitCount(wIoDir));
}

std::vector<ListEntry> IoAssignEditor::targetList(std::int32_t dir, const model::IoAssign& record,
                                                  std::int32_t language, int& selected) const {
  const model::BlockBitTable<model::IoName>& names = namesOf(dir);
  const std::size_t column = model::languageColumn(language);
  std::vector<ListEntry> list{{services::csGetLangText(kTextNotAssigned), kTargetNone}};
  // Index 0, "not assigned", also stands for a record whose target is an unnamed logical bit,
  // because such a bit gets no entry below.
  selected = 0;
  for (std::int32_t block = 0; block < model::kIoBlocksInUse; ++block) {
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      const model::IoName& name = names.at(block, bit);
      if (name.boNoName != 0) continue;
      if (record.boAssign != 0 && record.hLBlock == block && record.hLBit == bit) {
        // Taken before the push, the size is the index the entry is about to get. Unnamed bits are
        // skipped, so this index cannot be computed from block and bit.
        selected = static_cast<int>(list.size());
      }
      // The value packs block and bit in decimal: block 3, bit 5 is 35, which changeTarget splits
      // again. The highest, 77, stays clear of kTargetNone.
      list.push_back({std::to_string(block) + "-" + std::to_string(bit) + " " + name.csNames[column], block * 10 + bit});
    }
  }
  return list;
}

std::array<PhysicalRow, kPageRows> IoAssignEditor::physicalRows(std::int32_t language) const {
  std::array<PhysicalRow, kPageRows> rows{};
  const std::int32_t n = bitCount(wIoDir);
  const model::BlockBitTable<model::IoAssign>& copy = copyOf(wIoDir);
  for (int j = 0; j < kPageRows; ++j) {
    PhysicalRow& row = rows[static_cast<std::size_t>(j)];
    row.block = rowBlock(j);
    row.bit = j % 8;
    // A row past the last bit keeps its block and bit but stays hidden, with no target list.
    if (8 * row.block + row.bit >= n) continue;
    row.shown = true;
    const model::IoAssign& record = copy.at(row.block, row.bit);
    row.targets = targetList(wIoDir, record, language, row.selected);
    row.negative = record.boLogic == 0;
  }
  return rows;
}

std::array<LogicalRow, kPageRows> IoAssignEditor::logicalRows(std::int32_t language) const {
  std::array<LogicalRow, kPageRows> rows{};
  const std::int32_t maxBlock = std::min<std::int32_t>(io_.hLioInMaxBlock, model::kIoBlocksInUse - 1);
  const std::size_t column = model::languageColumn(language);
  for (int j = 0; j < kPageRows; ++j) {
    LogicalRow& row = rows[static_cast<std::size_t>(j)];
    row.block = rowBlock(j);
    row.bit = j % 8;
    if (row.block > maxBlock) continue;
    const model::IoName& name = udEditLioIn.at(row.block, row.bit);
    row.shown = true;
    row.name = name.csNames[column];
    row.initial = name.boInit != 0;
    row.initialEnabled = name.boNoName == 0;
  }
  return rows;
}

PageBlocks IoAssignEditor::pageBlocks() const {
  if (wPageMode == kPageLogical) return {hFirstBlock, hFirstBlock + 1 <= io_.hLioInMaxBlock};
  // Agrees with physicalBlockList: with first block 2 the second box needs more than 24 bits.
  return {hFirstBlock, bitCount(wIoDir) > 8 * (hFirstBlock + 1)};
}

bool IoAssignEditor::changeTarget(int row, std::int32_t value) {
  const std::int32_t block = rowBlock(row);
  const std::int32_t bit = row % 8;
  if (!model::BlockBitTable<model::IoAssign>::inRange(block, bit)) return false;
  model::IoAssign& record = copyOf(wIoDir).at(block, bit);
  if (value == kTargetNone) {
    // Only the flag is cleared; the old logical block and bit stay in the record, and readers must
    // test boAssign first.
    record.boAssign = model::kFlagOff;
    return true;
  }
  const auto logicalBlock = static_cast<std::int16_t>(value / 10);
  const auto logicalBit = static_cast<std::int16_t>(value % 10);
  // The check runs before the first write, so a refused target leaves the record whole.
  if (!checkIo(wIoDir, static_cast<std::int16_t>(block), static_cast<std::int16_t>(bit), logicalBlock, logicalBit)) {
    return false;
  }
  record.hLBlock = logicalBlock;
  record.hLBit = logicalBit;
  record.boAssign = model::kFlagOn;
  return true;
}

void IoAssignEditor::changeNegative(int row, std::int32_t targetValue, bool checked) {
  if (targetValue == kTargetNone) return;
  const std::int32_t block = rowBlock(row);
  if (!model::BlockBitTable<model::IoAssign>::inRange(block, row % 8)) return;
  // The box and the flag are opposites: a checked box stores the logic flag as off.
  copyOf(wIoDir).at(block, row % 8).boLogic = model::flagOf(!checked);
}

void IoAssignEditor::changeInitial(int row, bool checked) {
  const std::int32_t block = rowBlock(row);
  if (!model::BlockBitTable<model::IoName>::inRange(block, row % 8)) return;
  udEditLioIn.at(block, row % 8).boInit = model::flagOf(checked);
}

bool IoAssignEditor::checkIo(std::int32_t dir, std::int16_t hBlock, std::int16_t hBit, std::int16_t hLBlock,
                             std::int16_t hLBit) const {
  const model::BlockBitTable<model::IoAssign>& copy = copyOf(dir);
  const model::BlockBitTable<model::IoName>& names = namesOf(dir);
  const std::int32_t n = bitCount(dir);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t block = k / 8;
    const std::int32_t bit = k % 8;
    // The bit being edited is passed over, so choosing its present target again is no duplicate.
    if (block == hBlock && bit == hBit) continue;
    const model::IoAssign& record = copy.at(block, bit);
    // Unassigned records are dropped here, since their leftover block and bit could otherwise
    // match.
    if (record.boAssign == 0 || record.hLBlock != hLBlock || record.hLBit != hLBit) continue;
    // Held only when its target is a named logical bit.
    if (!model::BlockBitTable<model::IoName>::inRange(record.hLBlock, record.hLBit)) continue;
    if (names.at(record.hLBlock, record.hLBit).boNoName == 0) return false;
  }
  return true;
}

bool IoAssignEditor::CheckIOIn(std::int16_t hBlock, std::int16_t hBit, std::int16_t hLBlock,
                               std::int16_t hLBit) const {
  return checkIo(kDirIn, hBlock, hBit, hLBlock, hLBit);
}

bool IoAssignEditor::CheckIOOut(std::int16_t hBlock, std::int16_t hBit, std::int16_t hLBlock,
                                std::int16_t hLBit) const {
  return checkIo(kDirOut, hBlock, hBit, hLBlock, hLBit);
}

model::IoMapWords IoAssignEditor::logicWords(std::int32_t dir) const {
  const model::BlockBitTable<model::IoAssign>& copy = copyOf(dir);
  // The flag is packed as it stands, also for bits without a target.
  return model::ioMapWords([&](std::int32_t block, std::int32_t bit) { return copy.at(block, bit).boLogic != 0; });
}

model::IoMapWords IoAssignEditor::initialWords() const {
  return model::ioMapWords([&](std::int32_t block, std::int32_t bit) { return udEditLioIn.at(block, bit).boInit != 0; });
}

}  // namespace tev::tables
