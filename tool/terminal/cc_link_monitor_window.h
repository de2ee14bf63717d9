#pragma once
// The CC-Link monitor frmMonCC: the CC-Link state of a drive with the CC-Link
// interface, decoded from its fieldbus monitor 50 (cc_link_word.h). The I/O
// monitor opens it by name and switches its refresh timer timCC and the
// enabling of its Close button through ui::CoupledTimerWindow; nothing else
// starts or stops it (it is not an action window). It reads once at its first
// activation; each tick of timCC disables the window, reads and enables it.
// A failed read turns every lamp off and empties the boxes, without a message.
// The read is CCLinkMonitorModel's, through ProgramMonitorLink (the link
// wrappers on the channel in use).

#include <QTimer>
#include <cstdint>

#include "tool/terminal/cc_link_monitor_model.h"
#include "tool/terminal/program_monitor_link.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class CCLinkMonitorWindow : public ui::ToolWindow, public ui::CoupledTimerWindow {
  Q_OBJECT
 public:
  static constexpr std::int32_t kCaptionText = 4900;
  static constexpr std::int32_t kTimerMs = 1000;

  explicit CCLinkMonitorWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  // ui::CoupledTimerWindow.
  void setRefreshTimer(bool on) override;
  void setCloseEnabled(bool enabled) override;

  // vReadCCLinkStatus: reads monitor 50 and redraws.
  void vReadCCLinkStatus();
  // One tick of timCC.
  void tick();

  bool timerActive() const { return timCC_.isActive(); }
  // What the window shows, and how many reads it made.
  const CCLinkState& shown() const { return model_.shown(); }
  int reads() const { return model_.reads(); }

 protected:
  void firstActivate() override;

 private:
  void draw();

  ProgramMonitorLink link_;
  CCLinkMonitorModel model_;
  QTimer timCC_;
};

}  // namespace tev::terminal
