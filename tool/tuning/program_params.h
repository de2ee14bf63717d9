#pragma once
// Parameter reads and writes of the tuning windows' links over the program's
// link wrappers.

#include <cstdint>

namespace tev::shell {
class ProgramContext;
}

namespace tev::tuning {

// Reads parameter `no` of the drive on channel `ch`. On success the value goes
// to `value` and to the program's value table; returns the link's result.
std::int32_t readProgramParam(shell::ProgramContext& context, std::int32_t ch, std::int32_t no, std::int32_t& value);

// Writes `value` to parameter `no` of the drive on channel `ch` without the
// option flags; returns the link's result (-1 when it gave none).
std::int32_t writeProgramParam(shell::ProgramContext& context, std::int32_t ch, std::int32_t no, std::int32_t value);

}  // namespace tev::tuning
