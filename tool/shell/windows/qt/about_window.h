#pragma once
// frmAbout, the version window (about_model.h): the program's title and
// version, the support contacts of the brand, a disclaimer, and the identity
// of the connected drive in a Unicode text box. Modal over the main window;
// Enter and Esc close it.
//
// A click on the e-mail or the web label opens its text through the
// desktop's opener, and only when the text is an e-mail address (as a mailto:
// address) or an http or https address; nothing is ever run.

#include <QUrl>
#include <functional>
#include <memory>

#include "tool/shell/windows/model/about_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

class QPlainTextEdit;

namespace tev::ui {
class RichTextBox;
}

namespace tev::windows {

class ShellAccess;

class AboutWindow : public CommonDialog {
  Q_OBJECT
 public:
  AboutWindow(ShellAccess& access, QWidget* owner);
  ~AboutWindow() override;

  // The drive box's text as shown.
  QString driveText() const;
  // The drive box is the Unicode text box control (false: a plain text box
  // stands in because the control could not be created).
  bool driveBoxIsControl() const { return driveBox_ != nullptr; }
  QWidget* driveBoxWidget() const;

  // How the labels open an address (the desktop's opener by default).
  using UrlOpener = std::function<bool(const QUrl&)>;
  static void setUrlOpener(UrlOpener opener);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ShellAccess& access_;
  void applyBrand(std::int32_t corp);
  void openContact(QObject* label);

  std::unique_ptr<ui::RichTextBox> driveBox_;
  QPlainTextEdit* plainDriveBox_ = nullptr;
};

}  // namespace tev::windows
