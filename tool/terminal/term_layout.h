#pragma once
// Where the terminal's resized controls go for a client size, in twips: the
// button column keeps its distance from the right edge; Send ends one column
// gap (the gap between the result pane and the column at the design size)
// left of the column and Re-send half a gap left of Send; the entry field
// keeps its distance to Send; the result pane reaches one gap before the
// column and a fixed margin above the bottom. Never smaller than the design.

#include <array>
#include <cstdint>

#include "tool/services/config/window_rect.h"

namespace tev::terminal {

struct TermLayout {
  services::TwipsGeometry window;  // client width and height (left/top unused)
  services::TwipsGeometry entry, reSend, send, pane;
  // Close, Clear and the three list buttons.
  std::array<services::TwipsGeometry, 5> column;
  friend bool operator==(const TermLayout&, const TermLayout&) = default;
};

// The layout at the design size.
const TermLayout& termDesignLayout();
// The layout for a client area of `width` x `height` twips.
TermLayout termLayoutFor(std::int32_t width, std::int32_t height);

}  // namespace tev::terminal
