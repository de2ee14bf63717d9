#pragma once
// What the I/O monitor frmMonIO shows, without widgets: the block lists, the
// 16 rows of each side and the lamps that follow the drive's four I/O words.
//
// Block lists. From the side's bit count n: for i = 0, 1, ... while
// 16i + 8 <= n, a line "IN Block<2i>-<2i+1>" (or "IN Block<2i>" alone when
// 16i + 8 == n) whose first block is 2i; a pair is listed only when its first
// block is complete. With n < 8 the list holds "IN Block0". The output side
// says "OUT Block".
//
// Rows. Row k (0-15) of a side shows block first + k / 8, bit k % 8 (physical
// bit 8 * block + bit); rows 0-7 are the left column, 8-15 the right. A row
// beyond the side's bit count is hidden. The assignment record decides the
// rest: a logical bit without code greys the row and hides its name and lamp;
// an assigned bit shows its name, its logic and its lamp; an unassigned bit
// shows only its greyed number. The logic reads "N" (negative) when the bit is
// clear in the drive's logic map, as the I/O assignment editor ticks its
// negative-logic box, and "P" when it is set.
//
// Lamps. Blocks 0-3 are the bytes of the low word (monitor 310 inputs, 312
// outputs), blocks 4-7 of the high word (311, 313); bit n of block b is bit
// 8 * (b % 4) + n of its word, a set bit lights the lamp, a block above 7 is
// all off. The lamp state of each row is kept, and an update reports only the
// rows whose state changed, so that only those are repainted.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"

namespace tev::tables {

enum class IoSide { In, Out };

inline constexpr std::int32_t kIoRows = 16;
// The monitors of the four words: inputs low and high, outputs low and high.
inline constexpr std::array<std::int32_t, 4> kIoWordMonitors = {310, 311, 312, 313};

struct IoBlockLine {
  std::string text;
  std::int32_t firstBlock = 0;  // the line's item data
  bool operator==(const IoBlockLine&) const = default;
};

// vFillBlockLists for one side.
std::vector<IoBlockLine> ioBlockLines(IoSide side, std::int32_t bitCount);

// How one row looks after the row layout.
struct IoRowLook {
  bool shown = false;        // number, logic and name labels visible
  bool enabled = false;      // the three labels enabled (not greyed)
  bool lampShown = false;
  std::string number;        // "b-n"
  std::string logic;         // "P", "N" or empty
  std::string name;
  bool operator==(const IoRowLook&) const = default;
};

using IoRowLooks = std::array<IoRowLook, kIoRows>;

// vLayoutIoRows for one side; no first block: no selection, every row hidden.
IoRowLooks ioRowLooks(std::optional<std::int32_t> firstBlock, std::int32_t bitCount,
                      const model::BlockBitTable<model::IoAssign>& assign);

// Whether bit `bit` of block `block` is set in the side's low/high words.
constexpr bool ioLampLit(std::uint32_t low, std::uint32_t high, std::int32_t block, std::int32_t bit) {
  if (block < 0 || block > 7 || bit < 0 || bit > 7) return false;
  const std::uint32_t word = block < 4 ? low : high;
  return ((word >> (8 * (block % 4) + bit)) & 1U) != 0;
}

// A lamp whose state changed: the side and the row.
struct IoLampChange {
  IoSide side = IoSide::In;
  std::int32_t row = 0;
  bool lit = false;
  bool operator==(const IoLampChange&) const = default;
};

// The four words and the lamp state last drawn in each row.
class IoLampModel {
 public:
  // wInWordLow, wInWordHigh, wOutWordLow, wOutWordHigh.
  std::array<std::uint32_t, 4> words{};

  void setWords(std::uint32_t inLow, std::uint32_t inHigh, std::uint32_t outLow, std::uint32_t outHigh) {
    words = {inLow, inHigh, outLow, outHigh};
  }
  // The lamps of both sides from the words, for the sides' first blocks (no
  // value: no selection, that side is left alone); returns the rows whose
  // state changed, each stored.
  std::vector<IoLampChange> update(std::optional<std::int32_t> firstIn, std::optional<std::int32_t> firstOut);
  // vSetLamp: stores the state of one row; true when it changed.
  bool setLamp(IoSide side, std::int32_t row, bool lit);
  // The state of a row's lamp as last drawn.
  bool lit(IoSide side, std::int32_t row) const;
  // Clears the lamp states of a side (rows without a selection).
  void clear(IoSide side);

 private:
  void updateSide(IoSide side, std::int32_t first, std::vector<IoLampChange>& changes);

  // boInLamp(0..16) and boOutLamp(0..16).
  std::array<bool, kIoRows + 1> inLamps_{};
  std::array<bool, kIoRows + 1> outLamps_{};
};

}  // namespace tev::tables
