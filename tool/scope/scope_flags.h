#pragma once
// The oscilloscope settings keep their switches as bytes (0 off, else on).

#include <cstdint>

namespace tev::scope {

inline bool isOn(std::uint8_t flag) { return flag != 0; }

}  // namespace tev::scope
