#pragma once
// The main window frmMain: the port, channel and mode frames, the four menu
// groups with the Tools frame, the toolbar, and the one link control of the
// program. Its behaviour is the model's (main_model.h); the window shows the
// model, forwards its widgets' clicks and the link control's events, opens the
// tool windows of the menu groups and serves the menu window protocol
// (ui::MenuHost) to every window. Its tool bar, menu buttons and the dialogs
// its controls open are in main_window_buttons.cpp.
//
// A menu button whose window has not been registered (window_catalog.h) stays
// disabled whatever the rules say (the availability mask).

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "tool/shell/common/common_windows.h"
#include "tool/shell/common/progress_session.h"
#include "tool/shell/main/link_control_host.h"
#include "tool/shell/main/main_host.h"
#include "tool/shell/main/main_model.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

class QAction;
class QLabel;
class QToolBar;

namespace tev::windows {
class ShellAccess;
}

namespace tev::shell {

class MainWindow : public ui::ToolWindow, public MainHost, public ui::MenuHost {
  Q_OBJECT
 public:
  struct Setup {
    // A control made elsewhere (tests); without one the window creates the
    // control by ProgID.
    std::shared_ptr<automation::IDispatch> control;
    MainModel::Options model;
  };

  // The window works on `context`, the program's state, which outlives it.
  explicit MainWindow(ProgramContext& context, Setup setup = {});
  ~MainWindow() override;

  MainModel& model() { return model_; }
  ProgramContext& context() { return context_; }
  LinkControlHost& link() { return *link_; }
  QToolBar* toolBar() const { return toolbar_; }
  // The note beside the toolbar's buttons that says what the window waits
  // for while drive work ends (hidden otherwise).
  QLabel* waitNote() const { return waitNote_; }
  QAction* toolAction(std::string_view key) const;  // "Exit", "Option", "DrvType"

  // The load handler; false when the program must end.
  bool Load();
  // Runs an activation now (the window manager's activation does the same).
  void runActivation();
  // A menu button was pressed.
  void pressButton(MainControl button);
  // The toolbar's actions.
  void ExitProgram();
  void ShowOption();
  void reloadAfterOptions();
  void ShowDrvType();
  // The splash window shown at start-up, closed by the first activation.
  void setSplash(QWidget* splash) { splash_ = splash; }
  // Whether the program was ended (a fatal file failure, or the exit button).
  bool programEnded() const { return ended_; }
  // Whether control `c` is enabled after the rules and the availability mask.
  bool controlEnabled(MainControl c) const;
  bool controlVisible(MainControl c) const;

  // ui::MenuHost, the protocol of every tool window.
  void LockMenu() override;
  void UnlockMenu(QWidget* window) override;
  void SetFocusForms(QWidget* window) override;
  void ChangeMousePointer(std::int16_t hCursor) override;
  void StopAction() override;
  void RebootForm() override;
  bool IsRebootForm() override;
  std::vector<std::string> driveWorkBesides(const void* owner) override;
  bool linkFailed() override;
  bool linkEventsHeld() const override;
  bool linkGivenUp() const override;
  void ChangeMenu() override;
  void RedrawMotorStatus() override;
  void releaseSlot(ui::MenuGroup group) override;

  // The main window receives the connection sequence's uploads.
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;

  // MainHost.
  void render() override;
  void focusMain() override;
  void changeMousePointer(std::int16_t hCursor) override { ChangeMousePointer(hCursor); }
  bool minimized() const override { return isMinimized(); }
  void saveWindowRect() override;
  void restoreWindowRect() override;
  ui::DriveReceiver& receiver() override { return *this; }
  void showProgress(std::int32_t captionId, double max) override;
  void stepProgress() override;
  void fillProgress() override;
  void closeProgress() override;
  bool progressShown() override;
  void focusProgress() override;
  void showConnectionError(const std::string& text) override;
  void showMessage(const std::string& text) override;
  void closeSplash() override;
  void loadVariantFile() override;
  void stopAction() override { StopAction(); }
  void rebootForm() override { RebootForm(); }
  void unloadOtherWindows() override;
  bool closeEditedWindows() override;
  void unloadLinkLostWindows() override;
  bool monitorRunning() override;
  void checkScopeMode() override;
  bool setParamShown() override;
  void startQuitTimer() override { quitTimer_->start(); }
  void stopQuitTimer() override { quitTimer_->stop(); }
  void startSequenceTicks() override { tickTimer_->start(); }
  void closeMain() override { close(); }
  void endProgram() override;

 protected:
  bool event(QEvent* event) override;
  bool queryUnload() override;

 private:
  // Closes a drive's window by force; a failed link names it as cut off.
  void closeDriveWindow(QWidget* window);
  void buildToolBar();
  // The tool bar's captions and tool tips in the current language.
  void localizeToolBar();
  static constexpr std::int32_t kTextToolExit = 1090;
  static constexpr std::int32_t kTextToolOption = 1092;
  static constexpr std::int32_t kTextToolOptionTip = 1091;
  static constexpr std::int32_t kTextToolDrvType = 1094;
  static constexpr std::int32_t kTextToolDrvTypeTip = 1093;
  void connectControls();
  QWidget* widgetOf(MainControl c) const;
  bool available(MainControl c) const;
  void showModalWindow(std::string_view name);
  // Shows the model's wait note right of the toolbar's last button.
  void showWaitNote(const std::string& note);

  ProgramContext& context_;
  MainModel model_;
  LinkControlHost* link_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAction* actExit_ = nullptr;
  QAction* actOption_ = nullptr;
  QAction* actDrvType_ = nullptr;
  QLabel* waitNote_ = nullptr;
  // The options dialog waits to open until no handler waits with events
  // running (ShowOption).
  bool optionPending_ = false;
  std::shared_ptr<windows::ShellAccess> shellAccess_;
  // frmMainStatus over the window while the connection sequence or the line
  // scan runs: the caption before the window shows, one window set again.
  ProgressSession progress_;
  QPointer<QWidget> splash_;
  QTimer* quitTimer_ = nullptr;
  QTimer* tickTimer_ = nullptr;
  bool ended_ = false;
  bool rendering_ = false;
};

// The one main window (objMainForm), or null before it exists.
MainWindow* objMainForm();

// Whether Escape, left Ctrl and Shift are all held: the chord of the
// oscilloscope and drive-type buttons. Without a probe nothing is held.
void setKeyChordProbe(std::function<bool()> probe);

// The menu button that opens the window `name` (a window of the four menu
// groups or the wizard); nothing for any other window.
std::optional<MainControl> menuButtonOpening(std::string_view name);

}  // namespace tev::shell
