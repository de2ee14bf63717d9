#pragma once
// The command terminal frmTerm: the Ope group's window in slot 2. The user
// types a line of the link's text command language (or one of the
// terminal's own commands) into the entry field; the window hands it to the
// link on the channel in use without waiting and appends each answer, which
// arrives as a raw answer through the router, to the read-only result pane.
// The behaviour lives in TermCore (term_core.h), the drive in ProgramTermLink;
// this window wires its controls and the main window's calls to it.
//
// While the restricted state (context.connection.boTermOnly) is set when the
// window first activates, its parameter and monitor list buttons stay
// disabled until it is opened again. Closing it writes the history file and
// closes the parameter and monitor lists and the status register window;
// the command list stays open. A close asked while a line is being handed to
// the link happens right after the hand-over.

#include <QWidget>
#include <memory>

#include "tool/terminal/program_term_link.h"
#include "tool/terminal/term_core.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/tool_window.h"

class QComboBox;
class QPushButton;

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class TermWindow final : public ui::ToolWindow, private TermHost {
  Q_OBJECT
 public:
  explicit TermWindow(shell::ProgramContext& context, QWidget* owner = nullptr);
  ~TermWindow() override;

  // Redraws the axis monitor and the status register window, each only
  // while it is shown, from the stored status words.
  void RefreshStatus();

  void RecvData(std::int32_t hCh, std::int32_t hKeyCode, const ui::DriveAnswer& answer) override;
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

  const TermCore& core() const { return core_; }
  QComboBox* entry() const { return entry_; }
  QPushButton* button(const char* name, int index = -1) const;
  // The result pane's text.
  QString resultText() const;
  ui::RichTextBox* resultPane() const { return result_.get(); }

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  void unloading() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // TermHost
  std::string entryText() override;
  void setEntryText(const std::string& text) override;
  void setEntryEnabled(bool enabled, bool focus) override;
  void showDropDown(const std::vector<std::string>& entries) override;
  void selectDropDown(std::int32_t index) override;
  void appendResult(const std::string& line) override;
  void refreshStatus() override { RefreshStatus(); }
  void toggleStatusWindow() override;
  void liftRestriction() override;
  std::string calculate(std::string_view expr) override;
  std::string extMonitorLine(std::int32_t number) override;
  void stopAction() override;
  void redrawMotorStatus() override;
  void setBusyPointer(bool busy) override;
  void unloadNow() override;

  void openList(const char* name);
  void place();

  shell::ProgramContext& context_;
  ProgramTermLink link_;
  TermCore core_{*this, link_};
  QComboBox* entry_ = nullptr;
  std::unique_ptr<ui::RichTextBox> result_;
};

}  // namespace tev::terminal
