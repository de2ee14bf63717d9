#pragma once
// frmMainStatus as the windows that show it see it: a progress bar with a
// caption by text id; while boGet is set the window refuses to close. Made by
// the program's common windows (common_windows.h); a window shows it through
// a ProgressSession (progress_session.h).

#include <cstdint>

class QWidget;

namespace tev::shell {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void SetCaption(std::int32_t id) = 0;
  virtual void setMaximum(double max) = 0;
  virtual void setValue(double value) = 0;
  virtual double value() const = 0;
  virtual double maximum() const = 0;
  virtual void setBoGet(bool get) = 0;
  // Shown without modality over `owner`.
  virtual void showOver(QWidget* owner) = 0;
  virtual bool shown() const = 0;
  virtual void focus() = 0;
  // Unloads the window (after boGet was cleared).
  virtual void unload() = 0;
};

}  // namespace tev::shell
