#pragma once
// The drive's I/O settings (model::IoDrive) over the link wrappers, on the
// channel in use: the reads of LinkDriveReader and the writes of the I/O
// assignment window, the I/O transfer and the restore.

#include "tool/services/model/io_drive.h"
#include "tool/shell/link/link_drive_reader.h"

namespace tev::shell {

class ProgramContext;

class LinkIoDrive : public model::IoDrive {
 public:
  explicit LinkIoDrive(ProgramContext& context) : context_(context), reader_(context) {}

  std::int32_t getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                           std::int16_t& assign, std::int16_t& logicalBlock, std::int16_t& logicalBit) override;
  std::int32_t getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) override;
  std::int32_t getIoInit(std::int32_t& map1, std::int32_t& map2) override;

  std::int32_t startAssign() override;
  std::int32_t setAssign(std::int16_t io, std::int16_t assign, std::int16_t block, std::int16_t bit,
                         std::int16_t logicalBlock, std::int16_t logicalBit, std::string& prompt) override;
  std::int32_t registAssign() override;
  std::int32_t setLogic(std::int16_t io, const model::IoMapWords& words, std::string& prompt) override;
  std::int32_t setInit(const model::IoMapWords& words, std::string& prompt) override;
  std::int32_t registParam(std::string& prompt) override;

 private:
  std::int32_t channel() const;

  ProgramContext& context_;
  LinkDriveReader reader_;
};

}  // namespace tev::shell
