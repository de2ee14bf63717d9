#pragma once
// frmSetParam, the parameter editor window: a thin view over ParamEditor
// (param_editor.h). The frame holds the tab strip tbParam with five tabs, the
// five page frames fParam(1..5), the buttons cmdClose, cmdParam, cmdList(0,
// 1), cmdLoad and cmdSave, the hidden text buffer txtView and the servo
// page's re-read timer timSrvRedraw. The pages are made on their frames by
// the page makers the window is given; until a page exists its tab stays
// disabled.

#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "tool/params/editor_view.h"
#include "tool/params/param_editor.h"
#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/write_log.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"
#include "tool/ui/window_opener.h"

class QPushButton;
class QTabBar;

namespace tev::shell {
class ProgramContext;
}  // namespace tev::shell
namespace tev::ui {
class RichTextBox;
}  // namespace tev::ui

namespace tev::params {

class SetParamWindow;

// Makes page n on its frame; the page's own Regist buttons are handed to the
// window with addRegistButton.
using PageMaker = std::function<std::unique_ptr<EditorPage>(SetParamWindow& window, QWidget* frame)>;
using PageMakers = std::array<PageMaker, kPageColumns>;

// The main window's window catalog as the editor uses it (the reference
// lists frmTermParam and frmTermMon).
using WindowOpener = ui::WindowOpener;

// The message of a refused RegistParam at close (message table).
inline constexpr std::int32_t kMsgRegistFailed = 45;

// Texts of the frame.
inline constexpr std::int32_t kTextCaption = 4000;
inline constexpr std::int32_t kTextRead = 4191;
inline constexpr std::array<std::int32_t, kPageCount> kTabTextIds = {4006, 4007, 4084, 4700, 4500};

class SetParamWindow : public ui::ToolWindow, public ui::ServoDataWindow, public ui::UnsavedChangesWindow,
                       private EditorView {
  Q_OBJECT
 public:
  SetParamWindow(shell::ProgramContext& context, QWidget* owner, WindowOpener opener = {}, PageMakers pages = {});
  ~SetParamWindow() override;

  ParamEditor& editor() { return editor_; }
  bool unsavedChanges() const override { return editor_.unsavedChanges(); }
  shell::ProgramContext& context() { return context_; }
  QTabBar* tabStrip() const;
  QWidget* pageFrame(std::int32_t page) const;
  QTimer& servoRedrawTimer() { return timSrvRedraw_; }
  // A start while the re-read is pending keeps it pending (it is not pushed back).
  void startServoRedraw() override {
    if (!timSrvRedraw_.isActive()) timSrvRedraw_.start();
  }
  ui::RichTextBox* textView() const { return txtView_.get(); }
  windows::ViewStatusWindow* writeWindow() const { return write_.window(); }

  // A page's Regist button cmdRegist(index) (0..5).
  void addRegistButton(std::int32_t index, QPushButton* button);
  QPushButton* registButton(std::int32_t index) const;
  // Offline: a parameter set was loaded (true), or none is (false); cmdSave
  // follows. A refused load leaves it as it was.
  void markSetLoaded(bool loaded);

  void RefreshServoData() override { editor_.RefreshServoData(); }

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  bool event(QEvent* event) override;

 private:
  // EditorView.
  bool editorVisible() const override;
  void enableControls(bool enable) override;
  void lockUntilLoaded() override;
  bool setLoaded() const override { return setLoaded_; }
  void focusEditor() override;
  void changeMousePointer(std::int16_t pointer) override;
  void showWorkButtons(bool online) override;
  void setReadCaption() override;
  void showFrame(std::int32_t page, bool shown) override;
  void selectTab(std::int32_t index) override;
  void enableRegistButtons(const std::array<bool, kPageColumns>& enabled) override;
  void writeStart(std::int32_t maximum) override;
  void writeLabel(const std::string& text) override;
  void writeLog(const std::string& text) override;
  void writeStep() override;
  void writeFailed() override;
  void writeEnd() override;
  bool writeShown() const override;
  void focusWrite() override;
  bool clearDriveWindows() override;
  std::int32_t ask(std::int32_t id, std::int32_t buttons) override;
  void reportRegistFailure(const std::string& prompt, bool linkLost) override;
  shell::JobRegistry::Job holdDrive(const std::string& what) override;
  bool driveAnswered() const override;
  void unload() override;

  void addTabs();
  void drawTabPanel();
  void connectControls();
  void openList(std::string_view name);
  void enableListButtons();

  shell::ProgramContext& context_;
  WindowOpener opener_;
  // The page reads' progress window, shown by the editor.
  shell::ProgressSession progress_;
  ParamEditor editor_;
  std::array<std::unique_ptr<EditorPage>, kPageColumns> pages_;
  std::array<QPointer<QPushButton>, kPageColumns> regist_{};
  std::unique_ptr<ui::RichTextBox> txtView_;
  QTimer timSrvRedraw_;
  shell::WriteLog write_{this};
  bool setLoaded_ = false;
};

}  // namespace tev::params
