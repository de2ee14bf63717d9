/*
 * Builds a frameless dialog from a table of control rows, fills it with the title picture, the
 * version text and the brand pictures, and closes it on a key that gives a character. The corp
 * number goes through splashLayout, which decides the visible brands and the window height. Key
 * presses arrive through the filter on the child widgets or at the window itself; both paths end
 * in closeOnCharacter.
 */
#include "tool/shell/windows/qt/splash_window.h"

#include <QKeyEvent>
#include <QLabel>

#include "tool/services/qt/localize.h"
#include "tool/shell/windows/model/program_version.h"
#include "tool/shell/windows/qt/pictures.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

// The version label starts at 1560, where picT ends (60 + 1500). picBrand0 spans 300 to 5700 and
// picBrand1 3420 to 5670 on the same row, so the two overlap when both are visible.
constexpr ui::ControlRow kSplashWindowControls[] = {
    {.name = "picT", .kind = ControlKind::PictureBox, .left = 60, .top = 60, .width = 5700, .height = 1500},
    {.name = "lbVersion", .kind = ControlKind::Label, .left = 3360, .top = 1560, .width = 2295, .height = 195},
    {.name = "picBrand0", .kind = ControlKind::PictureBox, .left = 300, .top = 1860, .width = 5400,
     .height = kSplashBrandHeight},
    {.name = "picBrand1", .kind = ControlKind::PictureBox, .left = 3420, .top = 1860, .width = 2250,
     .height = kSplashBrandHeight},
};
constexpr ui::WindowLayout kSplashWindowLayout = {
    .name = "frmSplash", .width = kSplashWidth, .height = kSplashHeight, .controls = kSplashWindowControls};

}  // namespace

SplashWindow::SplashWindow(QWidget* owner, std::int32_t corp)
    : CommonDialog(kSplashWindowLayout, owner, {.deleteOnClose = true}) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0, 0, 160));
  setPalette(palette);
  setAutoFillBackground(true);

  auto* title = controls().get<QLabel>("picT");
  title->setPixmap(titlePicture(title->size()));
  auto* version = controls().get<QLabel>("lbVersion");
  version->setText(QString::fromStdString(splashVersionText(programVersion())));
  version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette white = version->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  version->setPalette(white);
  version->setAttribute(Qt::WA_TranslucentBackground);

  const SplashLayout layout = splashLayout(corp);
  auto* brand0 = controls().get<QLabel>("picBrand0");
  auto* brand1 = controls().get<QLabel>("picBrand1");
  brand0->setPixmap(brandPicture(0, brand0->size()));
  brand1->setPixmap(brandPicture(1, brand1->size()));
  brand0->setVisible(layout.brand0);
  brand1->setVisible(layout.brand1);
  // The layout gives the height in twips, so it is converted before it fixes the window's height
  // in pixels.
  setFixedHeight(ui::twipsToPixels(layout.height));

  // Key presses reach the window before its controls.
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true ends the press here, so the control does not act on it and it does not travel
  // up to keyPressEvent as well.
  if (event->type() == QEvent::KeyPress && closeOnCharacter(static_cast<QKeyEvent*>(event))) return true;
  return CommonDialog::eventFilter(watched, event);
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
  if (!closeOnCharacter(event)) CommonDialog::keyPressEvent(event);
}

bool SplashWindow::closeOnCharacter(QKeyEvent* event) {
  // A key that gives a character: any text, also Esc, Enter and Backspace;
  // not a modifier or a function key alone.
  const int key = event->key();
  // Shift or F5 alone has an empty text and is refused, while "a" passes by its text. The named
  // keys count even when their event carries no text.
  const bool character = !event->text().isEmpty() || key == Qt::Key_Escape || key == Qt::Key_Return ||
                         key == Qt::Key_Enter || key == Qt::Key_Backspace;
  if (!character) return false;
  close();
  return true;
}

}  // namespace tev::windows
