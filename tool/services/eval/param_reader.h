#pragma once
// What the token replacement of the calculator and the converted monitors
// needs of the drive: one read of a parameter or monitor, or of a base
// parameter, on the channel in use. The shell installs a reader over its link
// wrappers at program start; tests install a fake.

#include <cstdint>
#include <memory>

namespace tev::services {

class ParamReader {
 public:
  virtual ~ParamReader() = default;
  // Parameter or monitor `number`, with the option flag of the read set or
  // clear. Returns the link's result code (0 success; -1 while the channel is
  // busy); `value` is meaningful only on success.
  virtual std::int32_t readParam(std::int32_t number, bool optionFlag, std::int32_t& value) = 0;
  // Base parameter `number`, the same way.
  virtual std::int32_t readBaseParam(std::int32_t number, std::int32_t& value) = 0;
};

// The result code of every read while no reader is installed.
inline constexpr std::int32_t kNoParamReader = -1;

// The installed reader; while none is, one whose every read fails. A caller
// holds it for the length of its pass, since a read lets window events run.
std::shared_ptr<ParamReader> paramReader();
// Installs `reader` (null: none) and gives back the one installed before.
std::shared_ptr<ParamReader> setParamReader(std::shared_ptr<ParamReader> reader);

}  // namespace tev::services
