#pragma once
// The oscilloscope test window frmOscEasy without widgets: the rubber-band
// line from the point where a mouse button went down to the pointer, the
// six-line coordinate listing, and the picture's size from the window's.
// UI thread only.

#include <cstdint>
#include <string>

namespace tev::scope {

struct OscTestPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const OscTestPoint&) const = default;
};

struct OscTestSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const OscTestSize&) const = default;
};

class OscTestModel {
 public:
  // The load: the margins are the window's size minus the picture's.
  void Load(OscTestSize window, OscTestSize picture);
  // The picture's size for a window of `window`; a size that would be
  // negative (a window smaller than its margins, or minimised) is 0.
  OscTestSize Resize(OscTestSize window) const;

  // Mouse events on the picture, in its own coordinates. Down and up always
  // rewrite the listing; a move only while a button is down, and then the
  // picture is to be repainted (true).
  void mouseDown(OscTestPoint at);
  bool mouseMove(OscTestPoint at);
  void mouseUp(OscTestPoint at);

  // The line the paint draws: from the mouse-down point to the current point.
  OscTestPoint lineFrom() const { return down_; }
  OscTestPoint lineTo() const { return current_; }
  // txtDebugMsg: six lines, each ended by CR LF.
  const std::string& txtDebugMsg() const { return listing_; }
  bool buttonDown() const { return pressed_; }

 private:
  void list(const char* xLabel, const char* yLabel, OscTestPoint middle);

  OscTestSize margin_;
  bool pressed_ = false;
  OscTestPoint down_;
  OscTestPoint up_;
  OscTestPoint current_;
  std::string listing_;
};

}  // namespace tev::scope
