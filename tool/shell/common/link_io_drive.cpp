/*
 * Passes the I/O calls on to two helpers: the three reads go to the reader member, the writes to
 * the context's link wrappers. The channel is taken from the settings at each write that needs
 * one, so a changed channel counts from the next such call. Wrappers that produce a prompt return
 * the text and give the code through their last argument; the methods here turn that round,
 * returning the code and filling `prompt`.
 */
#include "tool/shell/common/link_io_drive.h"

#include "tool/shell/context/program_context.h"

namespace tev::shell {

std::int32_t LinkIoDrive::channel() const { return context_.settings.wActiveCh; }

std::int32_t LinkIoDrive::getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                                      std::int16_t& assign, std::int16_t& logicalBlock, std::int16_t& logicalBit) {
  return reader_.getIoAssign(io, mode, block, bit, assign, logicalBlock, logicalBit);
}

std::int32_t LinkIoDrive::getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) {
  return reader_.getIoLogic(io, map1, map2);
}

std::int32_t LinkIoDrive::getIoInit(std::int32_t& map1, std::int32_t& map2) { return reader_.getIoInit(map1, map2); }

std::int32_t LinkIoDrive::startAssign() { return context_.wrappers.wAmpStartIOAssign(channel()); }

std::int32_t LinkIoDrive::setAssign(std::int16_t io, std::int16_t assign, std::int16_t block, std::int16_t bit,
                                    std::int16_t logicalBlock, std::int16_t logicalBit, std::string& prompt) {
  // Preset to -1, so that a wrapper which leaves the code untouched does not yield 0.
  std::int32_t rc = -1;
  prompt = context_.wrappers.csAmpSetIOAssign(channel(), io, 1, assign, block, bit, logicalBlock, logicalBit, rc);
  return rc;
}

std::int32_t LinkIoDrive::registAssign() { return context_.wrappers.wAmpRegistIOAssign(channel()); }

std::int32_t LinkIoDrive::setLogic(std::int16_t io, const model::IoMapWords& words, std::string& prompt) {
  std::int32_t rc = -1;
  prompt = context_.wrappers.csAmpSetIOLogic(channel(), io, words.map1, words.map2, rc);
  return rc;
}

std::int32_t LinkIoDrive::setInit(const model::IoMapWords& words, std::string& prompt) {
  std::int32_t rc = -1;
  // Unlike the other writes, this one passes no channel.
  prompt = context_.wrappers.csAmpSetIOInit(words.map1, words.map2, rc);
  return rc;
}

std::int32_t LinkIoDrive::registParam(std::string& prompt) {
  std::int32_t rc = -1;
  prompt = context_.wrappers.csAmpRegistParam(channel(), rc);
  return rc;
}

}  // namespace tev::shell
