#pragma once
// The names of the logical I/O bits and registers (LIO_IN, LIO_OUT, REG_IN,
// REG_OUT files) and the drive's I/O settings as read from it: the assignment
// of each physical bit to a logical bit, the negative-logic flags and the
// initial values of the logical inputs.
//
// A 32-bit map covers four blocks, one byte each, the first block in the most
// significant byte: bit i of block b (0..3) is map bit 8 * (3 - b) + i; map 2
// holds blocks 4..7 the same way.
//
// Indexes from files or from the drive outside 0..8 are skipped and counted
// (`wRejectedEntries`); a bit count above 64 is clamped to the table.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "tool/services/model/drive_reader.h"
#include "tool/services/model/model_types.h"

namespace tev::model {

// The map bit of block 0..7, bit 0..7 within its map word.
constexpr std::int32_t ioMapBit(std::int32_t block, std::int32_t bit) { return 8 * (3 - (block % 4)) + bit; }
constexpr bool ioMapHasBit(std::int32_t map1, std::int32_t map2, std::int32_t block, std::int32_t bit) {
  const auto word = static_cast<std::uint32_t>(block < 4 ? map1 : map2);
  return ((word >> ioMapBit(block, bit)) & 1u) != 0;
}

// The two map words of blocks 0..7, a bit set where `hasBit(block, bit)`.
struct IoMapWords {
  std::int32_t map1 = 0;
  std::int32_t map2 = 0;
  bool operator==(const IoMapWords&) const = default;
};
template <class HasBit>
IoMapWords ioMapWords(HasBit hasBit) {
  std::uint32_t words[2] = {0, 0};
  for (std::int32_t block = 0; block < 8; ++block) {
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      if (hasBit(block, bit)) words[block / 4] |= 1u << ioMapBit(block, bit);
    }
  }
  return {static_cast<std::int32_t>(words[0]), static_cast<std::int32_t>(words[1])};
}

class IoModel {
 public:
  BlockBitTable<IoName> udLioInNames{};
  BlockBitTable<IoName> udLioOutNames{};
  std::array<IoName, kIoDim> udRegInNames{};
  std::array<IoName, kIoDim> udRegOutNames{};
  std::int16_t hLioInMaxBlock = 0;
  std::int16_t hLioInMaxBit = 0;
  std::int16_t hLioOutMaxBlock = 0;
  std::int16_t hLioOutMaxBit = 0;
  std::int32_t wRegInMax = 0;
  std::int32_t wRegOutMax = 0;

  BlockBitTable<IoAssign> udIoAssignIn{};
  BlockBitTable<IoAssign> udIoAssignOut{};
  std::array<RegAssign, kIoDim> udRegAssignIn{};
  std::array<RegAssign, kIoDim> udRegAssignOut{};
  std::int16_t hInBitCount = 0;
  std::int16_t hOutBitCount = 0;
  std::int16_t hInRegCount = 0;
  std::int16_t hOutRegCount = 0;

  // The bit counts a drive that reports none gets, and the largest counts the
  // tables hold: 64 bits a direction (blocks 0-7) and 8 registers.
  static constexpr std::int16_t kDefaultInBitCount = 12;
  static constexpr std::int16_t kDefaultOutBitCount = 6;
  static constexpr std::int16_t kMaxBitCount = kIoBlocksInUse * 8;
  static constexpr std::int16_t kMaxRegCount = kIoDim - 1;
  // A count held to what the tables hold: 0-64 bits, 0-8 registers, so that
  // no window sizes a bar or a loop by a negative or oversized count.
  static constexpr std::int16_t heldBitCount(std::int32_t count) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, kMaxBitCount));
  }
  static constexpr std::int16_t heldRegCount(std::int32_t count) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, kMaxRegCount));
  }
  // Takes the four counts a drive reported, each held to its valid range: a
  // bit count below 1 becomes the default, one above 64 becomes 64; a
  // register count is held to 0-8.
  void vTakeDriveIoCounts(std::int16_t inBits, std::int16_t outBits, std::int16_t inRegs, std::int16_t outRegs);
  std::int32_t wIoInitMap1 = 0;
  std::int32_t wIoInitMap2 = 0;

  std::int32_t wRejectedEntries = 0;

  void vResetIoTables();
  // "block,bit,code,J,E,C,T": 0, or -1 on a conversion fault.
  std::int32_t loadLioInText(std::string_view text) { return loadLioText(text, udLioInNames, hLioInMaxBlock, hLioInMaxBit); }
  std::int32_t loadLioOutText(std::string_view text) {
    return loadLioText(text, udLioOutNames, hLioOutMaxBlock, hLioOutMaxBit);
  }
  // "register,code,J,E,C,T": 0, or -1 on a conversion fault.
  std::int32_t loadRegInText(std::string_view text) { return loadRegText(text, udRegInNames, wRegInMax); }
  std::int32_t loadRegOutText(std::string_view text) { return loadRegText(text, udRegOutNames, wRegOutMax); }

  // Reads from the drive; `language` picks the name each assignment record
  // keeps. Each returns the number of reads that failed (a failed bit keeps
  // its old record, a failed logic read the old flags).
  std::int32_t vReadIoAssignIn(DriveReader& drive, const ProgressStep& step, std::int32_t language);
  std::int32_t vReadIoAssignOut(DriveReader& drive, const ProgressStep& step, std::int32_t language);
  std::int32_t vReadIoLogicIn(DriveReader& drive, const ProgressStep& step);
  std::int32_t vReadIoLogicOut(DriveReader& drive, const ProgressStep& step);
  // 0, or -1 when the read failed.
  std::int32_t wReadIoInit(DriveReader& drive);

  // One read of the above, for callers that take a step at a time: the
  // assignment of physical bit `k` (block k / 8, bit k % 8) of direction
  // `io`, and the logic maps of direction `io`. 0, or -1 when the read failed
  // or named a logical bit outside the name table (the record stays as it was).
  std::int32_t wReadIoAssignBit(DriveReader& drive, std::int16_t io, std::int32_t k, std::int32_t language);
  std::int32_t wReadIoLogic(DriveReader& drive, std::int16_t io);

 private:
  std::int32_t loadLioText(std::string_view text, BlockBitTable<IoName>& table, std::int16_t& maxBlock,
                           std::int16_t& maxBit);
  std::int32_t loadRegText(std::string_view text, std::array<IoName, kIoDim>& table, std::int32_t& maxReg);
  std::int32_t readAssign(DriveReader& drive, const ProgressStep& step, std::int32_t language, std::int16_t io);
  std::int32_t readLogic(DriveReader& drive, const ProgressStep& step, std::int16_t io);
};

}  // namespace tev::model
