#pragma once
// The operation panel frmOpe: operation right, jog, homing, table start,
// stop, abort, servo, reset and the parameter store, window 1 of the
// operation menu group. Its behaviour is the model of ope_panel_model.h, its
// drive ProgramOpeLink; the window wires its widgets, the progress windows,
// the 500 ms status timer and the messages to it and shows its state.
//
// A close by the operator is judged on a fresh status read and refused while
// the motor may move (a message says to stop the motion first). While the
// panel holds the operation right or its own motion may run it holds the
// program's drive work: the main window's Stop, its close and its port and
// connection changes wait for it, and the panel ends it as its own stop
// does (the motion stopped, the right given back) and says so. A forced
// close (a link failure) cannot be refused: the panel first sends the stop
// of its own motion and gives the right back, or reports that the motion
// may still run. At shut-down the same stop runs from the program's
// beforeLinkClose, while the link is still open.

#include <QTimer>

#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/write_log.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/terminal/ope_panel_model.h"
#include "tool/terminal/program_ope_link.h"
#include "tool/ui/tool_window.h"

class QComboBox;
class QPushButton;
class QTabBar;

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class OperationPanelWindow : public ui::ToolWindow, private OpeView {
  Q_OBJECT
 public:
  static constexpr std::int32_t kTimerMs = 500;
  // The message of a refused close while the motor may move.
  static constexpr std::int32_t kMsgStopFirst = 130;

  explicit OperationPanelWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  const OpePanelModel& model() const { return model_; }
  // The shut-down's stop (beforeLinkClose).
  void stopForShutdown() { model_.stopForClose(); }

  // The widgets (for tests and the screenshots).
  QPushButton* button(const char* name, int func) const;
  QComboBox* tableList(int func) const;
  QTabBar* tabStrip() const;
  bool statusTimerActive() const { return timer_.isActive(); }
  // The shown home-dog value and bounds.
  QString homeDogText(int index) const;

  void RecvData(std::int32_t hCh, std::int32_t hKeyCode, const ui::DriveAnswer& answer) override;
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  void unloading() override;

 private:
  // OpeView
  void render() override;
  void setTimer(bool on) override;
  bool askMessage(std::int32_t id) override;
  void showMessage(std::int32_t id) override;
  void showStopFirst() override;
  void showMotionWarning(const std::string& text) override;
  shell::JobRegistry::Job holdDrive(std::function<void()> interrupt) override;
  void postStep(std::function<void()> step) override;
  void showHomeDog(std::int32_t d, std::int32_t lower, std::int32_t upper) override;
  void loggerStop(bool mode) override;
  void refreshServoData() override;
  void stopAction() override;
  void uploadShown() override;
  void uploadStep(bool last) override;
  void uploadEnded() override;
  bool writeShown() override;
  void writeEnded(bool ok) override;
  void storeTableEntry(std::int32_t no, std::int32_t reg, std::int32_t param0, std::int32_t param1) override;
  void fillTableLists() override;
  std::int32_t chosenTable() override;
  bool jogAllowed() override;
  void selectTab(std::int32_t func) override;
  bool closed() override { return ToolWindow::closing(); }

  void addTabs();
  void wire();
  void changePointer(std::int16_t pointer);

  shell::ProgramContext& context_;
  ProgramOpeLink link_;
  OpePanelModel model_;
  QTimer timer_;
  shell::ProgressSession progress_;
  shell::WriteLog write_;
  bool listsFilled_ = false;
};

}  // namespace tev::terminal
