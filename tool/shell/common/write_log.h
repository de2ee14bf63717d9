#pragma once
// One window's write-progress window (frmViewStatus) for its writes to the
// drive: opened with the bar's maximum and the write caption, it shows the
// step under way, advances the bar and logs what failed; at the end it
// closes, or after a failed step keeps its OK button for the user (see
// windows::ViewStatusWindow). The window lives on its own once opened: the
// log only follows it while it is open.

#include <QPointer>
#include <QString>
#include <string>

#include "tool/shell/windows/qt/progress_windows.h"

class QWidget;

namespace tev::shell {

class WriteLog {
 public:
  explicit WriteLog(QWidget* owner) : owner_(owner) {}

  // Opens the window over the owner: the bar at 0 of `maximum`, shown, the
  // write caption. A window kept after its close (`keepWhenClosed`, read
  // afterwards) replaces the one an earlier write kept.
  void start(double maximum, bool keepWhenClosed = false);
  // The step under way.
  void label(const std::string& text);
  void label(const QString& text);
  QString labelText() const;
  // One step further, or the bar at `value`.
  void step();
  void set(double value);
  // Log text as the drive's texts come: every "\r\n" a line break, added at
  // the end of what the log holds.
  void log(const std::string& text);
  // One log line, a paragraph of its own (a "\r\n" in it a line break).
  void logLine(const std::string& line);
  // The step under way failed: the window will stay open at the end.
  void failed();
  // The writer is done: the normal pointer, then the window closes or
  // shows its OK button.
  void end();
  // The window is open (not closed; shown() also visible).
  bool open() const { return window_ && !window_->unloaded(); }
  bool shown() const;
  // Raised and given the focus.
  void focus();
  windows::ViewStatusWindow* window() const { return window_.data(); }

 private:
  QWidget* owner_;
  QPointer<windows::ViewStatusWindow> window_;
};

}  // namespace tev::shell
