#pragma once
// One window's progress window (frmMainStatus) for its long operations:
// shown over the window with a caption and a maximum, advanced, and closed
// again (boGet cleared, then unloaded). The window keeps the session as a
// member and hands it to its model; a progress window still up when the
// session ends closes with it. Without the program's common windows (a test
// of a model or a single window) nothing is shown and every call is skipped.

#include <cstdint>
#include <functional>
#include <memory>

#include "tool/shell/common/progress_view.h"

class QWidget;

namespace tev::shell {

class CommonWindows;

// How a window shows its progress window.
struct ProgressLook {
  // The caption is given before the window shows, or once it is shown.
  enum class Caption { BeforeShow, AfterShow } caption = Caption::BeforeShow;
  // A show while the progress window is up: the window is closed and a new
  // one shown (false), or the same window is set again (true).
  bool reuseWindow = false;
};

class ProgressSession {
 public:
  // `windows` is read at each show (the context's member, which a test may
  // set after the window was made); `owner` is the window shown over.
  ProgressSession(const std::shared_ptr<CommonWindows>& windows, QWidget* owner, ProgressLook look = {});
  ~ProgressSession();
  ProgressSession(const ProgressSession&) = delete;
  ProgressSession& operator=(const ProgressSession&) = delete;

  // Shows the progress window with the caption of text `captionId`, the bar
  // at 0 of `maximum` and boGet as given (set: the window refuses to close).
  // False when there are no common windows to show it.
  bool show(std::int32_t captionId, double maximum, bool boGet = true);
  void set(double value);
  // One step further.
  void step();
  // The bar full.
  void fill();
  double value() const;
  double maximum() const;
  void focus();
  // The progress window is up and visible.
  bool shown() const;
  // The progress window as shown, null while none is.
  ProgressView* view() const { return view_.get(); }
  // Clears boGet and unloads the window, then runs `onClosed`.
  void close();
  // What the window does after each close() (not at the session's end).
  std::function<void()> onClosed;

 private:
  // Clears boGet and unloads the window, if one is up.
  void release();

  const std::shared_ptr<CommonWindows>& windows_;
  QWidget* owner_;
  ProgressLook look_;
  std::unique_ptr<ProgressView> view_;
};

}  // namespace tev::shell
