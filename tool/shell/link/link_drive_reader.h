#pragma once
// The data model's reads of the drive's I/O settings (model::DriveReader) over
// the link wrappers, on the channel in use: busy checks, error codes and
// message passes as every wrapper has them.

#include "tool/services/model/drive_reader.h"

namespace tev::shell {

class ProgramContext;

class LinkDriveReader : public model::DriveReader {
 public:
  explicit LinkDriveReader(ProgramContext& context) : context_(context) {}

  std::int32_t getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                           std::int16_t& assign, std::int16_t& logicalBlock, std::int16_t& logicalBit) override;
  std::int32_t getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) override;
  std::int32_t getIoInit(std::int32_t& map1, std::int32_t& map2) override;

 private:
  ProgramContext& context_;
};

}  // namespace tev::shell
