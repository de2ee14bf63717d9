#pragma once
// How the data model reads the drive's I/O settings: three reads on the channel
// in use, each returning 0 on success. The shell implements it over the link
// wrappers; tests use a fake.

#include <cstdint>
#include <functional>

namespace tev::model {

// Direction values of the I/O reads.
inline constexpr std::int16_t kIoDirOut = 0;
inline constexpr std::int16_t kIoDirIn = 1;

class DriveReader {
 public:
  virtual ~DriveReader() = default;
  // The logical block and bit that physical bit (block, bit) of direction `io`
  // is assigned to, in mode `mode`.
  virtual std::int32_t getIoAssign(std::int16_t io, std::int16_t mode, std::int16_t block, std::int16_t bit,
                                   std::int16_t& assign, std::int16_t& logicalBlock, std::int16_t& logicalBit) = 0;
  // The negative-logic maps of direction `io` (map 1 blocks 0-3, map 2 blocks 4-7).
  virtual std::int32_t getIoLogic(std::int16_t io, std::int32_t& map1, std::int32_t& map2) = 0;
  // The initial-value maps of the logical inputs.
  virtual std::int32_t getIoInit(std::int32_t& map1, std::int32_t& map2) = 0;
};

// Called once per step of a drive read: the shell advances the visible
// progress window by one and lets pending window messages run.
using ProgressStep = std::function<void()>;

}  // namespace tev::model
