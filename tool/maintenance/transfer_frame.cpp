/*
 * Decides which transfer buttons are enabled, what an activation does about a busy flag whose
 * progress window is gone, and where the controls go after a resize. The button and activation
 * rules reach the window only through the two interfaces, so no widget is needed here.
 * measureFrame turns the loaded window into fixed distances, and layoutFrame derives later
 * placements from them.
 */
#include "tool/maintenance/transfer_frame.h"

#include <algorithm>

namespace tev::maintenance {

void TransferFrame::vSetButtons(bool enable, bool portOpen) {
  if (!enable) {
    for (TransferButton b : {TransferButton::Download, TransferButton::Upload, TransferButton::Open,
                             TransferButton::Save, TransferButton::Close}) {
      buttons_.enableButton(b, false);
    }
    return;
  }
  if (buttons_.textEmpty()) {
    buttons_.enableButton(TransferButton::Download, false);
    buttons_.enableButton(TransferButton::Save, false);
    // An upload that failed before any text was shown can be tried again:
    // the first activation left Upload on with the port open, and so does
    // every end of a run.
    if (portOpen) buttons_.enableButton(TransferButton::Upload, true);
  } else if (portOpen) {
    buttons_.enableButton(TransferButton::Download, true);
    buttons_.enableButton(TransferButton::Upload, true);
    buttons_.enableButton(TransferButton::Save, true);
  }
  buttons_.enableButton(TransferButton::Open, true);
  buttons_.enableButton(TransferButton::Close, true);
}

void TransferFrame::recover(ActivationHost& host) {
  // Tested before boUploading: if startUpload sets that flag before it returns, the check below
  // already sees it in this same activation.
  if (boDownloading) {
    if (host.writeProgressShown()) {
      host.focusWriteProgress();
    } else {
      boDownloading = false;
      host.startUpload();
    }
  }
  if (boUploading) {
    if (host.progressShown()) {
      host.focusProgress();
    } else {
      boUploading = false;
    }
  }
}

FrameMeasure measureFrame(int width, int height, const FrameRect& close, const FrameRect& fileFrame,
                          const FrameRect& text) {
  FrameMeasure m;
  m.minWidth = width;
  m.minHeight = height;
  m.closeOffset = width - close.left;
  m.frameOffset = width - fileFrame.left;
  m.textBottomMargin = height - (text.top + text.height);
  m.textLeft = text.left;
  return m;
}

FrameLayout layoutFrame(const FrameMeasure& m, int width, int height, int textTop) {
  FrameLayout l;
  l.width = std::max(width, m.minWidth);
  l.height = std::max(height, m.minHeight);
  // With a load width of 1000 and cmdClose at 900 the offset is 100, so a width of 1200 puts the
  // button at 1100.
  l.closeLeft = l.width - m.closeOffset;
  l.framesLeft = l.width - m.frameOffset;
  // The left margin is taken off twice, once for each side of the text: frames at 1000 and
  // textLeft 10 give 980. The floor of 0 prevents a negative size.
  l.textWidth = std::max(0, l.framesLeft - 2 * m.textLeft);
  l.textHeight = std::max(0, l.height - m.textBottomMargin - textTop);
  return l;
}

}  // namespace tev::maintenance
