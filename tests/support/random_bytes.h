#pragma once
// Bytes that are not a text file: a fixed pseudo-random sequence, the same
// on every machine (the engine's output is defined by the standard).

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace tev::testing {

inline std::string pseudoRandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::string bytes;
  bytes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(engine() & 0xFF));
  return bytes;
}

}  // namespace tev::testing
