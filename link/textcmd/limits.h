#pragma once
// Bounds of a text command line's parts.

#include <cstddef>

namespace tev::link::textcmd {

// The word, each argument and each field of a parameter expression hold at
// most this many bytes; a longer one refuses the line with RET_PARAM_ERR.
inline constexpr std::size_t kPartLimit = 254;

}  // namespace tev::link::textcmd
