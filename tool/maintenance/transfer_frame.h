#pragma once
// The frame the transfer windows share (backup, parameters, tables, I/O),
// without widgets: the busy flags that keep the window from unloading, the
// enabling of the five buttons, the recovery rules of every activation and
// the layout when the window is resized.

#include <cstdint>
#include <string>

namespace tev::maintenance {

enum class TransferButton { Download, Upload, Open, Save, Close };

// What the frame reads and sets on its window.
class TransferButtons {
 public:
  virtual ~TransferButtons() = default;
  virtual void enableButton(TransferButton button, bool enabled) = 0;
  virtual bool textEmpty() const = 0;
};

// What the activation rules need of the window and the progress windows.
class ActivationHost {
 public:
  virtual ~ActivationHost() = default;
  // The write-progress window of a download is on the screen.
  virtual bool writeProgressShown() const = 0;
  virtual void focusWriteProgress() = 0;
  // The progress window of an upload is on the screen.
  virtual bool progressShown() const = 0;
  virtual void focusProgress() = 0;
  // Starts an upload as the Upload button does.
  virtual void startUpload() = 0;
};

class TransferFrame {
 public:
  explicit TransferFrame(TransferButtons& buttons) : buttons_(buttons) {}

  bool boFirstActivate = true;
  bool boUploading = false;
  bool boDownloading = false;
  std::string csLastFile;

  // False disables all five buttons. True: with no text, Download and Save
  // are disabled and, with the port open, Upload is enabled; with text and
  // the port open, Download, Upload and Save are enabled (with the port
  // closed they stay as they are); then Open and Close are enabled.
  void vSetButtons(bool enable, bool portOpen);
  // The window may unload: no upload or download runs.
  bool queryUnload() const { return !boUploading && !boDownloading; }
  // The rules of every activation, in order: a download whose write-progress
  // window is gone ends and an upload starts (else that window takes the
  // focus); an upload whose progress window is gone is cleared (else that
  // window takes the focus).
  void recover(ActivationHost& host);

 private:
  TransferButtons& buttons_;
};

// Sizes in any one unit (the window uses pixels).
struct FrameRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// What the window measures at load.
struct FrameMeasure {
  int minWidth = 0;
  int minHeight = 0;
  int closeOffset = 0;       // window width - cmdClose's left edge
  int frameOffset = 0;       // window width - fFile's left edge (fDriver too)
  int textBottomMargin = 0;  // height - (txtView's top + height)
  int textLeft = 0;
};

struct FrameLayout {
  int width = 0;  // the window's size, at least the minimum
  int height = 0;
  int closeLeft = 0;
  int framesLeft = 0;  // fDriver and fFile
  int textWidth = 0;
  int textHeight = 0;
  friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

FrameMeasure measureFrame(int width, int height, const FrameRect& close, const FrameRect& fileFrame,
                          const FrameRect& text);
// The layout for a window of `width` × `height`: sizes below the minimum are
// set back to it, the close button and the frames keep their distance from
// the right edge, and the text fills the rest.
FrameLayout layoutFrame(const FrameMeasure& measure, int width, int height, int textTop);

}  // namespace tev::maintenance
