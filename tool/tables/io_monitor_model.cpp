/*
 * Works out what each side of the I/O monitor shows, from bit counts, assignment records and four
 * status words. ioBlockLines gives the choices, whose first block then feeds both ioRowLooks and
 * IoLampModel::update. The lamp model remembers the state of each row, so the caller must paint
 * every change it returns; the next update will not report it again.
 */
#include "tool/tables/io_monitor_model.h"

namespace tev::tables {

std::vector<IoBlockLine> ioBlockLines(IoSide side, std::int32_t bitCount) {
  const std::string prefix = side == IoSide::In ? "IN Block" : "OUT Block";
  std::vector<IoBlockLine> lines;
  for (std::int32_t i = 0; i <= bitCount / 16; ++i) {
    // Stops at an incomplete first block: 20 bits give only "IN Block0-1", since block 2 would
    // need 24. physicalBlockList does list such a block.
    if (16 * i + 8 > bitCount) break;
    std::string text = prefix + std::to_string(2 * i);
    if (16 * i + 8 != bitCount) text += "-" + std::to_string(2 * i + 1);
    lines.push_back({std::move(text), 2 * i});
  }
  if (bitCount < 8) lines.push_back({prefix + "0", 0});
  return lines;
}

IoRowLooks ioRowLooks(std::optional<std::int32_t> firstBlock, std::int32_t bitCount,
                      const model::BlockBitTable<model::IoAssign>& assign) {
  IoRowLooks rows{};
  if (!firstBlock) return rows;
  for (std::int32_t k = 0; k < kIoRows; ++k) {
    IoRowLook& row = rows[static_cast<std::size_t>(k)];
    const std::int32_t block = *firstBlock + k / 8;
    const std::int32_t bit = k % 8;
    // Set before the range test, so hidden rows carry their number too.
    row.number = std::to_string(block) + "-" + std::to_string(bit);
    if (8 * block + bit >= bitCount || !model::BlockBitTable<model::IoAssign>::inRange(block, bit)) continue;
    row.shown = true;
    row.logic = "P";
    const model::IoAssign& r = assign.at(block, bit);
    // The row stays visible but greyed, with "P" and an empty name.
    if (r.boNoName != 0) continue;
    if (r.boAssign != 0) {
      row.enabled = true;
      row.name = r.csName;
      // The I/O assignment editor sets and writes the logic: a bit clear in the
      // drive's logic map is negative logic there, so it is "N" here too.
      if (r.boLogic == 0) row.logic = "N";
      row.lampShown = true;
    } else {
      row.logic.clear();
    }
  }
  return rows;
}

std::vector<IoLampChange> IoLampModel::update(std::optional<std::int32_t> firstIn,
                                              std::optional<std::int32_t> firstOut) {
  std::vector<IoLampChange> changes;
  if (firstIn) updateSide(IoSide::In, *firstIn, changes);
  if (firstOut) updateSide(IoSide::Out, *firstOut, changes);
  return changes;
}

void IoLampModel::updateSide(IoSide side, std::int32_t first, std::vector<IoLampChange>& changes) {
  const std::size_t w = side == IoSide::In ? 0 : 2;
  for (std::int32_t row = 0; row < kIoRows; ++row) {
    // With first block 4, row 11 is block 5, bit 3, which is bit 8 * 1 + 3 = 11 of the high word.
    const bool on = ioLampLit(words[w], words[w + 1], first + row / 8, row % 8);
    if (setLamp(side, row, on)) changes.push_back({side, row, on});
  }
}

bool IoLampModel::setLamp(IoSide side, std::int32_t row, bool on) {
  auto& lamps = side == IoSide::In ? inLamps_ : outLamps_;
  bool& state = lamps.at(static_cast<std::size_t>(row));
  if (state == on) return false;
  state = on;
  return true;
}

bool IoLampModel::lit(IoSide side, std::int32_t row) const {
  const auto& lamps = side == IoSide::In ? inLamps_ : outLamps_;
  return lamps.at(static_cast<std::size_t>(row));
}

void IoLampModel::clear(IoSide side) { (side == IoSide::In ? inLamps_ : outLamps_).fill(false); }

}  // namespace tev::tables
