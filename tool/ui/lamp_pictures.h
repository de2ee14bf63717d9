#pragma once
// The program's lamp pictures: the main window's two image lists, drawn in one
// place so that every window shows the same lamps.
//
//   SigImage  (imlSig):  "Green", "Yellow", "Red", "Black" - running and status
//                        marks (the main window's mode lamps, a monitor's
//                        running lamp, the oscilloscope's trigger lamp);
//   LampImage (imlLamp): "Hide", "Green", "Yellow", "Red" - small lamps of the
//                        monitors; "Hide" draws nothing;
//   imlArrow:            frames 1, 2 and 3 of the servo tuning wizard's advice
//                        arrow, which points left at the button of the next
//                        step and moves a little further left in each frame.
//
// A picture is a transparent square of `size` pixels with the lamp as a
// filled circle; a window draws it into its picture box at the top left.

#include <QColor>
#include <QPixmap>

namespace tev::ui {

enum class SigImage { Green, Yellow, Red, Black };
enum class LampImage { Hide, Green, Yellow, Red };

// The fill colour of each lit picture (one green for every lamp of the program).
QColor lampColor(SigImage image);

QPixmap sigPicture(SigImage image, int size);
QPixmap lampPicture(LampImage image, int size);

inline constexpr int kArrowFrames = 3;
// Frame 1..3 of the advice arrow, a transparent square of `size` pixels.
QPixmap arrowPicture(int frame, int size);

// The running lamp of a monitor or measurement window: "Green" while running,
// else "Black".
inline QPixmap runningPicture(bool running, int size) {
  return sigPicture(running ? SigImage::Green : SigImage::Black, size);
}

}  // namespace tev::ui
