/*
 * Keeps at most one progress window, made when a show needs it and owned by the session until it
 * is released. Both the explicit close and the destructor go through release(), but only the close
 * runs the owner's callback.
 */
#include "tool/shell/common/progress_session.h"

#include "tool/shell/common/common_windows.h"

namespace tev::shell {

ProgressSession::ProgressSession(const std::shared_ptr<CommonWindows>& windows, QWidget* owner, ProgressLook look)
    : windows_(windows), owner_(owner), look_(look) {}

ProgressSession::~ProgressSession() { release(); }

void ProgressSession::release() {
  // With view_ already null, a call that comes back into the session during the unload finds no
  // window and cannot unload it twice.
  if (!view_) return;
  // Out of the session before the window goes, as every window did it.
  std::unique_ptr<ProgressView> view = std::move(view_);
  view->setBoGet(false);
  view->unload();
}

bool ProgressSession::show(std::int32_t captionId, double maximum, bool boGet) {
  if (!windows_) return false;
  // close() rather than release(), so the owner's onClosed also runs for a window that is being
  // replaced.
  if (view_ && !look_.reuseWindow) close();
  if (!view_) view_ = windows_->makeProgress();
  if (!view_) return false;
  const bool captionFirst = look_.caption == ProgressLook::Caption::BeforeShow;
  if (captionFirst) view_->SetCaption(captionId);
  view_->setMaximum(maximum);
  view_->setValue(0);
  view_->setBoGet(boGet);
  view_->showOver(owner_);
  if (!captionFirst) view_->SetCaption(captionId);
  return true;
}

void ProgressSession::set(double value) {
  if (view_) view_->setValue(value);
}

void ProgressSession::step() {
  // The session sets no limit here: a step at the maximum asks for maximum + 1.
  if (view_) view_->setValue(view_->value() + 1);
}

void ProgressSession::fill() {
  if (view_) view_->setValue(view_->maximum());
}

double ProgressSession::value() const { return view_ ? view_->value() : 0.0; }

double ProgressSession::maximum() const { return view_ ? view_->maximum() : 0.0; }

void ProgressSession::focus() {
  if (view_) view_->focus();
}

bool ProgressSession::shown() const { return view_ && view_->shown(); }

void ProgressSession::close() {
  if (!view_) return;
  release();
  if (onClosed) onClosed();
}

}  // namespace tev::shell
