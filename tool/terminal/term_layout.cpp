/*
 * Holds the terminal's design layout and derives the layout for a larger window from it: distances
 * are measured on the design rectangles and carried over, so a changed design rectangle takes the
 * derived ones with it.
 */
#include "tool/terminal/term_layout.h"

#include <algorithm>

namespace tev::terminal {

const TermLayout& termDesignLayout() {
  static const TermLayout design = {
      .window = {0, 0, 7740, 4800},
      .entry = {120, 150, 3840, 315},
      .reSend = {4080, 120, 1080, 375},
      .send = {5220, 120, 1080, 375},
      .pane = {120, 600, 6180, 4080},
      .column = {{{6420, 120, 1200, 375},
                  {6420, 555, 1200, 375},
                  {6420, 1320, 1200, 375},
                  {6420, 1755, 1200, 375},
                  {6420, 2190, 1200, 375}}},
  };
  return design;
}

TermLayout termLayoutFor(std::int32_t width, std::int32_t height) {
  const TermLayout& d = termDesignLayout();
  TermLayout l = d;
  l.window.width = std::max(width, d.window.width);
  l.window.height = std::max(height, d.window.height);
  const std::int32_t shift = l.window.width - d.window.width;
  // The column moves first, because the positions and widths below are reckoned from its new left
  // edge. A width of 9240 shifts it by 1500 to 7920; Send then starts at 6720, Re-send at 5580,
  // and the pane is 7680 wide.
  for (auto& button : l.column) button.left += shift;
  const std::int32_t columnLeft = l.column[0].left;
  const std::int32_t gap = d.column[0].left - (d.pane.left + d.pane.width);
  l.send.left = columnLeft - gap - d.send.width;
  l.reSend.left = l.send.left - gap / 2 - d.reSend.width;
  const std::int32_t entryToSend = d.send.left - (d.entry.left + d.entry.width);
  l.entry.width = l.send.left - entryToSend - d.entry.left;
  l.pane.width = columnLeft - gap - d.pane.left;
  const std::int32_t bottomMargin = d.window.height - (d.pane.top + d.pane.height);
  l.pane.height = l.window.height - bottomMargin - d.pane.top;
  return l;
}

}  // namespace tev::terminal
