#include "tool/shell/link/link_drive_reader.h"

#include "tool/services/config/app_settings.h"
#include "tool/shell/link/amp_wrappers.h"

namespace tev::shell {

namespace {
std::int32_t channelInUse() { return services::appSettings().wActiveCh; }
}  // namespace

std::int32_t LinkDriveReader::getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                                          std::int16_t& assign, std::int16_t& logicalBlock,
                                          std::int16_t& logicalBit) {
  return wAmpGetIOAssign(channelInUse(), io, mode, block, bit, assign, logicalBlock, logicalBit);
}

std::int32_t LinkDriveReader::getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) {
  return wAmpGetIOLogic(channelInUse(), io, map1, map2);
}

std::int32_t LinkDriveReader::getIoInit(std::int32_t& map1, std::int32_t& map2) { return wAmpGetIOInit(map1, map2); }

}  // namespace tev::shell
