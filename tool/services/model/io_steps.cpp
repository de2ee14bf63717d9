/*
 * Splits the transfer of the drive's I/O settings into single steps that a caller runs one by one.
 * ioReads lays out the list, readIo carries out one entry of it, and ioReadName words an entry
 * that failed. Nothing is remembered between steps, so writeIoAssignBit relies on the caller to
 * say which bit is the last.
 */
#include "tool/services/model/io_steps.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::model {

std::vector<IoRead> ioReads(std::int32_t inBits, std::int32_t outBits, bool withInit) {
  std::vector<IoRead> reads;
  for (const std::int16_t io : {kIoDirIn, kIoDirOut}) {
    // A negative count yields no bit reads and 70 is cut to 64, so k / 8 stays within blocks 0..7.
    const std::int32_t count = std::clamp<std::int32_t>(io == kIoDirIn ? inBits : outBits, 0, kIoBlocksInUse * 8);
    for (std::int32_t k = 0; k < count; ++k) reads.push_back({IoRead::Kind::AssignBit, io, k});
  }
  reads.push_back({IoRead::Kind::Logic, kIoDirIn, 0});
  reads.push_back({IoRead::Kind::Logic, kIoDirOut, 0});
  if (withInit) reads.push_back({IoRead::Kind::Init, kIoDirIn, 0});
  return reads;
}

std::int32_t readIo(IoModel& io, DriveReader& drive, const IoRead& read, std::int32_t language) {
  switch (read.kind) {
    case IoRead::Kind::AssignBit: return io.wReadIoAssignBit(drive, read.io, read.bit, language);
    case IoRead::Kind::Logic: return io.wReadIoLogic(drive, read.io);
    case IoRead::Kind::Init: return io.wReadIoInit(drive);
  }
  return -1;
}

std::string ioBitName(bool input, std::int32_t k) {
  // Bit 13 fills the text with 13, 1 and 5: block 13 / 8, bit 13 % 8.
  return services::csGetLangTextFilled(input ? kTextInputBit : kTextOutputBit,
                                     {std::to_string(k), std::to_string(k / 8), std::to_string(k % 8)});
}

std::string ioReadName(const IoRead& read) {
  switch (read.kind) {
    case IoRead::Kind::AssignBit:
      return services::csGetLangTextFilled(kTextAssignmentOf, {ioBitName(read.input(), read.bit)});
    case IoRead::Kind::Logic: return services::csGetLangText(read.input() ? kTextInputLogic : kTextOutputLogic);
    case IoRead::Kind::Init: break;
  }
  return services::csGetLangText(kTextInitialValues);
}

IoBitWrite writeIoAssignBit(IoDrive& drive, std::int16_t io, std::int16_t block, std::int16_t bit,
                            const IoAssign& record, bool last, std::string& prompt) {
  // Flags hold 255 for true, so the value is brought to 0 or 1 before it is sent or compared with
  // the drive's.
  const std::int16_t assign = record.boAssign != 0 ? 1 : 0;
  if (last) {
    std::int16_t held = 0;
    std::int16_t heldBlock = 0;
    std::int16_t heldBit = 0;
    if (drive.getIoAssign(io, 1, block, bit, held, heldBlock, heldBit) != 0) return IoBitWrite::ReadBackFailed;
    // Block and bit count even when neither side is assigned, so a difference there still causes a
    // write.
    if (held == assign && heldBlock == record.hLBlock && heldBit == record.hLBit) return IoBitWrite::Held;
  }
  if (drive.setAssign(io, assign, block, bit, record.hLBlock, record.hLBit, prompt) != 0) return IoBitWrite::Refused;
  return IoBitWrite::Written;
}

}  // namespace tev::model
