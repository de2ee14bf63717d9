/*
 * Passes the data model's I/O reads to the link wrappers and returns their codes unchanged. The
 * channel is looked up at each call, so a changed setting applies to the next read.
 */
#include "tool/shell/link/link_drive_reader.h"

#include "tool/shell/context/program_context.h"

namespace tev::shell {

std::int32_t LinkDriveReader::getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                                          std::int16_t& assign, std::int16_t& logicalBlock,
                                          std::int16_t& logicalBit) {
  return context_.wrappers.wAmpGetIOAssign(context_.settings.wActiveCh, io, mode, block, bit, assign, logicalBlock, logicalBit);
}

std::int32_t LinkDriveReader::getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) {
  return context_.wrappers.wAmpGetIOLogic(context_.settings.wActiveCh, io, map1, map2);
}

// Takes no channel from the settings, unlike the two reads above.
std::int32_t LinkDriveReader::getIoInit(std::int32_t& map1, std::int32_t& map2) { return context_.wrappers.wAmpGetIOInit(map1, map2); }

}  // namespace tev::shell
