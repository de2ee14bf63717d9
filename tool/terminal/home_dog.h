#pragma once
// The operation panel's home-dog check: the measured home-dog position d
// (drive value 392) against the recommended window, a fraction of the
// reference r (drive value 306). The window is 0.1 r to k r, with k 0.4 when
// base parameter 12 is non-zero and 0.7 when it is zero; within 0.05 r below
// it and 0.05 r above it the value is near a limit (yellow), beyond those
// bands out of range (red). A value exactly on the upper band's top has no
// mark. The comparisons are made on the unrounded products; the bounds shown
// are rounded half up.

#include <cstdint>

namespace tev::terminal {

enum class DogMark { None, Yellow, Red };

struct HomeDogCheck {
  std::int32_t lower = 0;  // shown lower bound, Int(0.1 r + 0.5)
  std::int32_t upper = 0;  // shown upper bound, Int(k r + 0.5)
  DogMark mark = DogMark::None;
};

HomeDogCheck classifyHomeDog(std::int32_t d, std::int32_t r, bool baseParam12NonZero);

}  // namespace tev::terminal
