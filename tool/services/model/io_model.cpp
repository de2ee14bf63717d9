/*
 * Fills the I/O name tables from definition text and the assignment, logic and initial-value
 * records from the drive. Each assignment record copies its code and name out of the name tables
 * at the moment of the read, so the names must be loaded first, and a later load or another
 * language shows only after a new read. The bit counts start at 0 and bound the assignment loops,
 * so they have to be set before vReadIoAssignIn or vReadIoAssignOut reads anything.
 */
#include "tool/services/model/io_model.h"

#include <algorithm>

#include "tool/services/model/definition_text.h"
#include "tool/services/model/field_number.h"

namespace tev::model {
namespace {

// Fields a line must have: block, bit, code and four names in the logical-bit
// files; register, code and four names in the register files.
constexpr std::size_t kLioFields = 7;
constexpr std::size_t kRegFields = 6;

void resetName(IoName& name) {
  name.boNoName = kFlagOn;
  name.csCode.clear();
  for (auto& text : name.csNames) text.clear();
}

// Fields `first` .. `first + 4`: the code and the four names.
void fillName(IoName& name, const Fields& fields, std::size_t first) {
  // The code field alone decides the flag; the four names may be empty without setting it.
  name.boNoName = flagOf(fields[first].empty());
  name.csCode = cleanField(fields[first]);
  for (std::size_t i = 0; i < kLanguages; ++i) name.csNames[i] = cleanField(fields[first + 1 + i]);
}

}  // namespace

void IoModel::vTakeDriveIoCounts(std::int16_t inBits, std::int16_t outBits, std::int16_t inRegs,
                                 std::int16_t outRegs) {
  const auto bits = [](std::int16_t count, std::int16_t fallback) {
    // A reported 0 input bits becomes 12 and 70 becomes 64. Registers have no such default, so a
    // register count of 0 stays 0.
    return count < 1 ? fallback : heldBitCount(count);
  };
  hInBitCount = bits(inBits, kDefaultInBitCount);
  hOutBitCount = bits(outBits, kDefaultOutBitCount);
  hInRegCount = heldRegCount(inRegs);
  hOutRegCount = heldRegCount(outRegs);
}

// Clears the names, their maxima and the initial values. The assignment records, the four drive
// counts and wRejectedEntries keep their contents.
void IoModel::vResetIoTables() {
  for (auto* table : {&udLioInNames, &udLioOutNames}) {
    for (IoName& name : table->items) resetName(name);
  }
  // fillName leaves boInit alone, so loading names does not disturb the initial values; they are
  // cleared here for the inputs only.
  for (IoName& name : udLioInNames.items) name.boInit = kFlagOff;
  for (auto* table : {&udRegInNames, &udRegOutNames}) {
    for (IoName& name : *table) resetName(name);
  }
  hLioInMaxBlock = hLioInMaxBit = hLioOutMaxBlock = hLioOutMaxBit = 0;
  wRegInMax = wRegOutMax = 0;
  wIoInitMap1 = wIoInitMap2 = 0;
}

std::int32_t IoModel::loadLioText(std::string_view text, BlockBitTable<IoName>& table, std::int16_t& maxBlock,
                                  std::int16_t& maxBit) {
  // The maxima restart with each load, but names from an earlier load stay in the table unless a
  // row overwrites them or vResetIoTables runs first.
  maxBlock = 0;
  maxBit = 0;
  return walkDefinitionRows(text, kLioFields, wRejectedEntries, [&](const Fields& fields) {
    auto block = fieldToInt16(fields[0]);
    auto bit = fieldToInt16(fields[1]);
    if (!block || !bit) return RowOutcome::Fault;
    // This has to come before `table.at`, as the position is taken straight from the file. A
    // repeated position is no error: the later row replaces the earlier one.
    if (!BlockBitTable<IoName>::inRange(*block, *bit)) return RowOutcome::Refused;
    fillName(table.at(*block, *bit), fields, 2);
    // A higher block restarts the bit maximum: rows for 0,7 and then 1,3 leave maxBlock 1 and
    // maxBit 3.
    if (*block > maxBlock) {
      maxBlock = *block;
      maxBit = 0;
    }
    if (*bit > maxBit) maxBit = *bit;
    return RowOutcome::Stored;
  });
}

std::int32_t IoModel::loadRegText(std::string_view text, std::array<IoName, kIoDim>& table, std::int32_t& maxReg) {
  maxReg = 0;
  return walkDefinitionRows(text, kRegFields, wRejectedEntries, [&](const Fields& fields) {
    auto reg = fieldToInt16(fields[0]);
    if (!reg) return RowOutcome::Fault;
    if (*reg < 0 || *reg >= kIoDim) return RowOutcome::Refused;
    fillName(table[static_cast<std::size_t>(*reg)], fields, 1);
    if (*reg > maxReg) maxReg = *reg;
    return RowOutcome::Stored;
  });
}

std::int32_t IoModel::wReadIoAssignBit(DriveReader& drive, std::int16_t io, std::int32_t k, std::int32_t language) {
  // Keeps block and bit inside the blocks in use; k = 13 is block 1, bit 5.
  if (k < 0 || k >= kIoBlocksInUse * 8) return -1;
  // Any direction other than kIoDirIn is handled as output.
  const bool input = io == kIoDirIn;
  BlockBitTable<IoAssign>& table = input ? udIoAssignIn : udIoAssignOut;
  const BlockBitTable<IoName>& names = input ? udLioInNames : udLioOutNames;
  const auto block = static_cast<std::int16_t>(k / 8);
  const auto bit = static_cast<std::int16_t>(k % 8);
  std::int16_t assign = 0;
  std::int16_t logicalBlock = 0;
  std::int16_t logicalBit = 0;
  if (drive.getIoAssign(io, 1, block, bit, assign, logicalBlock, logicalBit) != 0) return -1;
  // The logical position comes from the drive and indexes the name table next. Checking it before
  // the first write means a record is either wholly updated or left as it was.
  if (!BlockBitTable<IoName>::inRange(logicalBlock, logicalBit)) {
    ++wRejectedEntries;
    return -1;
  }
  IoAssign& record = table.at(block, bit);
  const IoName& name = names.at(logicalBlock, logicalBit);
  // boLogic is not written here; it belongs to wReadIoLogic, so the two reads can run in either
  // order.
  record.hLBlock = logicalBlock;
  record.hLBit = logicalBit;
  record.boAssign = static_cast<std::uint8_t>(assign);
  record.boNoName = name.boNoName;
  record.csCode = name.csCode;
  record.csName = name.csNames[languageColumn(language)];
  return 0;
}

std::int32_t IoModel::readAssign(DriveReader& drive, const ProgressStep& step, std::int32_t language,
                                 std::int16_t io) {
  const std::int16_t bitCount = io == kIoDirIn ? hInBitCount : hOutBitCount;
  // The counts are public fields and may be set without heldBitCount, so the loop clamps them
  // again.
  const std::int32_t count = std::clamp<std::int32_t>(bitCount, 0, kIoBlocksInUse * 8);
  std::int32_t failed = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    // The step runs before the read, so progress advances for failed bits too. An empty
    // std::function would throw when called, hence the test.
    if (step) step();
    if (wReadIoAssignBit(drive, io, k, language) != 0) ++failed;
  }
  return failed;
}

std::int32_t IoModel::vReadIoAssignIn(DriveReader& drive, const ProgressStep& step, std::int32_t language) {
  return readAssign(drive, step, language, kIoDirIn);
}

std::int32_t IoModel::vReadIoAssignOut(DriveReader& drive, const ProgressStep& step, std::int32_t language) {
  return readAssign(drive, step, language, kIoDirOut);
}

std::int32_t IoModel::wReadIoLogic(DriveReader& drive, std::int16_t io) {
  std::int32_t map1 = 0;
  std::int32_t map2 = 0;
  if (drive.getIoLogic(io, map1, map2) != 0) return -1;
  BlockBitTable<IoAssign>& table = io == kIoDirIn ? udIoAssignIn : udIoAssignOut;
  for (std::int32_t block = 0; block < kIoBlocksInUse; ++block) {
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      // Every bit of the blocks in use is rewritten, whatever the bit count says. With map1 =
      // 0x00020000, map bit 17 is 8 * (3 - 1) + 1, so block 1, bit 1 gets the flag.
      table.at(block, bit).boLogic = flagOf(ioMapHasBit(map1, map2, block, bit));
    }
  }
  return 0;
}

std::int32_t IoModel::readLogic(DriveReader& drive, const ProgressStep& step, std::int16_t io) {
  if (step) step();
  // Turns the 0 or -1 of a single read into a number of failures, matching what readAssign
  // returns.
  return wReadIoLogic(drive, io) != 0 ? 1 : 0;
}

std::int32_t IoModel::vReadIoLogicIn(DriveReader& drive, const ProgressStep& step) {
  return readLogic(drive, step, kIoDirIn);
}

std::int32_t IoModel::vReadIoLogicOut(DriveReader& drive, const ProgressStep& step) {
  return readLogic(drive, step, kIoDirOut);
}

std::int32_t IoModel::wReadIoInit(DriveReader& drive) {
  std::int32_t map1 = 0;
  std::int32_t map2 = 0;
  if (drive.getIoInit(map1, map2) != 0) return -1;
  for (std::int32_t block = 0; block < kIoBlocksInUse; ++block) {
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      // The flags are kept with the logical input names, not with the physical assignment records.
      // With map2 = 0x80, map bit 7 belongs to block 7, bit 7.
      udLioInNames.at(block, bit).boInit = flagOf(ioMapHasBit(map1, map2, block, bit));
    }
  }
  // The raw words are stored beside the flags made from them; both change only after a successful
  // read, so they stay in step.
  wIoInitMap1 = map1;
  wIoInitMap2 = map2;
  return 0;
}

}  // namespace tev::model
