#pragma once
// The status register window frmTermST: the drive's three status words bit by
// bit, every status bit a check box and every multi-bit field a number, in
// three disabled frames; it only displays. A fixed tool window titled
// "STATUS", without a close box and not in the task bar. The terminal opens
// it, hides and shows it again (showing does not redraw) and redraws it after
// its normal output lines.
//
// Load reads the three words from the drive (GetStatusRegAll on the active
// channel; a failed read is not reported) and draws them; RedrawData draws
// the words as last stored (context.registers), reading nothing. The words
// are a StatusWordsModel's, read through ProgramMonitorLink.

#include <QWidget>

#include "tool/terminal/program_monitor_link.h"
#include "tool/terminal/status_words_model.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class StatusRegisterWindow final : public ui::ToolWindow, public ui::StatusWindow {
  Q_OBJECT
 public:
  explicit StatusRegisterWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  void RedrawData() override;
  // The words the window shows now.
  const StatusWords& shownWords() const { return model_.words(); }
  // How many times the window has drawn its fields.
  int redraws() const { return redraws_; }

 private:
  ProgramMonitorLink link_;
  StatusWordsModel model_;
  int redraws_ = 0;
};

}  // namespace tev::terminal
