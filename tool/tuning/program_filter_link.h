#pragma once
// The filter panel's and filter tools' surroundings in the program: the link
// wrappers, connection flag and drive model of the program context on the
// channel in use; and, while the parameters are read, the window's frame
// disabled, the context's progress window (frmMainStatus), the main window's
// hourglass and the window's focus.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "tool/shell/common/progress_session.h"
#include "tool/tuning/filter_panel.h"

namespace tev::shell {
class ProgramContext;
}  // namespace tev::shell

namespace tev::tuning {

class ProgramFilterLink : public FilterLink {
 public:
  explicit ProgramFilterLink(shell::ProgramContext& context) : context_(context) {}

  bool portOpen() const override;
  // The value read is also kept in the model's parameter value table.
  std::int32_t getParam(std::int32_t no, std::int32_t& value) override;
  std::int32_t setParam(std::int32_t no, std::int32_t value) override;
  std::int32_t registParam() override;
  void pumpEvents() override;
  bool linkLost() const override;

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
};

class ProgramFilterBusy : public FilterBusyView {
 public:
  // `window` owns the progress window and gets the focus back; `frame` is
  // disabled while the parameters are read (either may be null).
  ProgramFilterBusy(shell::ProgramContext& context, QWidget* window, QWidget* frame);

  void setFrameEnabled(bool enabled) override;
  void showProgress(std::int32_t max, std::int32_t captionId) override;
  void setProgressValue(std::int32_t value) override;
  void closeProgress() override;
  void setPointer(std::int16_t pointer) override;
  void focusWindow() override;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> frame_;
  shell::ProgressSession progress_;
};

}  // namespace tev::tuning
