#pragma once
// The driver's receive error counters. A port reports a line error when any of
// them moved since it last looked.

#include <cstdint>

namespace tev::serial {

struct LineErrorCounts {
  std::uint32_t frame = 0;
  std::uint32_t overrun = 0;
  std::uint32_t parity = 0;
  std::uint32_t breaks = 0;
  std::uint32_t bufferOverrun = 0;

  friend bool operator==(const LineErrorCounts&, const LineErrorCounts&) = default;
};

// The counters only grow (and wrap), so any difference is a new error.
inline bool newLineErrors(const LineErrorCounts& before, const LineErrorCounts& now) { return before != now; }

}  // namespace tev::serial
