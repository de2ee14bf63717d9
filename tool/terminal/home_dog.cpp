#include "tool/terminal/home_dog.h"

#include <cmath>

namespace tev::terminal {

HomeDogCheck classifyHomeDog(std::int32_t d, std::int32_t r, bool baseParam12NonZero) {
  // The band tops as their own constants: 0.4 + 0.05 in double precision is
  // a little above 0.45, which would put d = 0.45 r into the yellow band.
  const double k = baseParam12NonZero ? 0.4 : 0.7;
  const double top = baseParam12NonZero ? 0.45 : 0.75;
  const double rr = r;
  const double dd = d;
  HomeDogCheck out;
  out.lower = static_cast<std::int32_t>(std::floor(0.1 * rr + 0.5));
  out.upper = static_cast<std::int32_t>(std::floor(k * rr + 0.5));
  if (dd < 0.05 * rr) {
    out.mark = DogMark::Red;
  } else if (dd < 0.1 * rr) {
    out.mark = DogMark::Yellow;
  } else if (dd < k * rr) {
    out.mark = DogMark::None;
  } else if (dd < top * rr) {
    out.mark = DogMark::Yellow;
  } else if (dd == top * rr) {
    out.mark = DogMark::None;
  } else {
    out.mark = DogMark::Red;
  }
  return out;
}

}  // namespace tev::terminal
