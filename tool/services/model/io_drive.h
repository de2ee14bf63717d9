#pragma once
// The drive's I/O settings as the windows that write them see it: the reads
// of DriveReader and the writes, each on the channel in use and 0 on success;
// `prompt` gets the drive's text of a refused write. The shell implements it
// over the link wrappers (shell::LinkIoDrive); tests use a fake.

#include <cstdint>
#include <string>

#include "tool/services/model/drive_reader.h"
#include "tool/services/model/io_model.h"

namespace tev::model {

class IoDrive : public DriveReader {
 public:
  // StartIOAssign: the drive takes assignment writes until RegistIOAssign.
  virtual std::int32_t startAssign() = 0;
  // Physical bit (block, bit) of direction `io` to logical (logicalBlock,
  // logicalBit), assigned or not (`assign` 1 or 0).
  virtual std::int32_t setAssign(std::int16_t io, std::int16_t assign, std::int16_t block, std::int16_t bit,
                                 std::int16_t logicalBlock, std::int16_t logicalBit, std::string& prompt) = 0;
  virtual std::int32_t registAssign() = 0;
  // The negative-logic maps of direction `io`.
  virtual std::int32_t setLogic(std::int16_t io, const IoMapWords& words, std::string& prompt) = 0;
  // The initial-value maps of the logical inputs, stored by registParam.
  virtual std::int32_t setInit(const IoMapWords& words, std::string& prompt) = 0;
  virtual std::int32_t registParam(std::string& prompt) = 0;
};

}  // namespace tev::model
