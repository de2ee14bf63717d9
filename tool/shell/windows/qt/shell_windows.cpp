/*
 * Connects the shell's interfaces to the concrete windows. makeCommonWindows() supplies the
 * progress view, the error window, the splash and the definition file load;
 * commonWindowFactories() supplies windows by name. Both keep the access source rather than a
 * ShellAccess, and call it when a window is made or the file is loaded.
 */
#include "tool/shell/windows/qt/shell_windows.h"

#include <QGuiApplication>
#include <QPointer>

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/model/drive_type_model.h"
#include "tool/shell/windows/qt/about_window.h"
#include "tool/shell/windows/qt/connection_error_window.h"
#include "tool/shell/windows/qt/drive_type_dialog.h"
#include "tool/shell/windows/qt/experiment_window.h"
#include "tool/shell/windows/qt/listing_window.h"
#include "tool/shell/windows/qt/motor_dialog.h"
#include "tool/shell/windows/qt/options_dialog.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/shell/windows/qt/splash_window.h"

namespace tev::windows {
namespace {

// frmMainStatus for its owner: the owner's settings are kept until the window
// is shown over it.
class MainStatusView : public shell::ProgressView {
 public:
  // The window belongs to its owner widget and could outlive this view, so it is closed here.
  ~MainStatusView() override { unload(); }

  // An id of 0 means no caption was set, and showOver() then leaves the window's own title.
  void SetCaption(std::int32_t id) override {
    captionId_ = static_cast<std::int16_t>(id);
    if (window_) window_->SetCaption(captionId_);
  }
  void setMaximum(double max) override {
    max_ = max;
    if (window_) window_->pgConnect().setMax(max);
  }
  void setValue(double value) override {
    value_ = value;
    if (window_) window_->pgConnect().setValue(value);
  }
  // Answered from the stored copy, so it works before the window exists and after it has gone.
  double value() const override { return value_; }
  double maximum() const override { return max_; }
  void setBoGet(bool get) override {
    boGet_ = get;
    if (window_) window_->setBoGet(get);
  }
  void showOver(QWidget* owner) override {
    if (!window_) {
      window_ = new MainStatusWindow(owner);
      // The window deletes itself on closing and the QPointer becomes null, so the next showOver()
      // builds a new one from the stored settings.
      window_->setAttribute(Qt::WA_DeleteOnClose);
      if (captionId_ != 0) window_->SetCaption(captionId_);
      // The maximum goes before the value, because FractionBar limits the value to the maximum it
      // has at that moment.
      window_->pgConnect().setMax(max_);
      window_->pgConnect().setValue(value_);
    }
    // Set before show(), so that the closing rule holds from the moment the window is visible.
    window_->setBoGet(boGet_);
    window_->show();
    // The offscreen platform has no stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
  }
  bool shown() const override { return window_ && window_->isVisible(); }
  void focus() override {
    if (window_) window_->activateWindow();
  }
  // boGet has to be cleared before close(), as the window refuses to close while it is set. Qt
  // defers the deletion, so the pointer is reset by hand; otherwise a showOver() straight
  // afterwards would reuse the closing window. Caption, maximum and value are kept for the next
  // show.
  void unload() override {
    if (!window_) return;
    boGet_ = false;
    window_->setBoGet(false);
    window_->close();
    window_ = nullptr;
  }

 private:
  QPointer<MainStatusWindow> window_;
  std::int16_t captionId_ = 0;
  double max_ = 0.0;
  double value_ = 0.0;
  bool boGet_ = false;
};

class ProgramCommonWindows : public shell::CommonWindows {
 public:
  explicit ProgramCommonWindows(ShellAccessSource access) : access_(std::move(access)) {}
  std::unique_ptr<shell::ProgressView> makeProgress() override { return std::make_unique<MainStatusView>(); }
  void showConnectionError(const std::string& errorText, QWidget* owner) override {
    ConnectionErrorWindow::showModal(access_(), errorText, owner);
  }
  QWidget* showSplash(QWidget* owner) override {
    auto* splash = new SplashWindow(owner, access_().settings().wCorp);
    splash->show();
    return splash;
  }
  void loadDefFile() override {
    ShellAccess& access = access_();
    vLoadDefFile(access.driveModel().params, access.drive().wDriveFamily);
  }

 private:
  ShellAccessSource access_;
};

}  // namespace

std::shared_ptr<shell::CommonWindows> makeCommonWindows(ShellAccessSource access) {
  return std::make_shared<ProgramCommonWindows>(std::move(access));
}

// Each entry holds its own copy of the source, so the list may outlive the argument. The names are
// views of string literals and stay valid too. A factory only constructs the window; showing it is
// left to the caller.
std::vector<WindowFactoryEntry> commonWindowFactories(const ShellAccessSource& access) {
  return {
      {"frmAbout", [access](QWidget* owner) -> QWidget* { return new AboutWindow(access(), owner); }},
      {"frmConfigMotor", [access](QWidget* owner) -> QWidget* { return new ConfigMotorDialog(access(), owner); }},
      {"frmConfigOptions", [access](QWidget* owner) -> QWidget* { return new ConfigOptionsDialog(access(), owner); }},
      {"frmDrvType", [access](QWidget* owner) -> QWidget* { return new DrvTypeDialog(access(), owner); }},
      {"frmListing", [access](QWidget* owner) -> QWidget* { return new ListingWindow(access(), owner); }},
      {"frmTest", [access](QWidget* owner) -> QWidget* { return new ExperimentWindow(access(), owner); }},
  };
}

}  // namespace tev::windows
