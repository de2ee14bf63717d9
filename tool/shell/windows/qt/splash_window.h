#pragma once
// frmSplash, shown while the program starts: the title picture, the
// program's version and the brand picture of the Corp setting
// (splash_model.h), on a blue ground, centred on the screen. A key that gives
// a character closes it; the main window's first activation closes it too.

#include "tool/shell/windows/model/splash_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::windows {

class SplashWindow : public CommonDialog {
  Q_OBJECT
 public:
  // Shown without modality over `owner` (the main window); it deletes itself
  // when it closes.
  explicit SplashWindow(QWidget* owner, std::int32_t corp);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool closeOnCharacter(QKeyEvent* event);
};

}  // namespace tev::windows
