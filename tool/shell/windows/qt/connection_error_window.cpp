/*
 * Builds a modal error dialog whose text lives in a ConnectionErrorModel: each change goes to the
 * model first, and showText then copies the model's text into the read-only box. The constructor
 * disables the owner's controls and unloading enables them again, so every construction relies on
 * a later close through done(). In showModal the caller's text is set before exec, and the first
 * activation then lets the model work on it and shows the result.
 */
#include "tool/shell/windows/qt/connection_error_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tool/services/qt/localize.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/pictures.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

constexpr ui::ControlRow kConnectionErrorWindowControls[] = {
    {.name = "picErr", .kind = ControlKind::PictureBox, .left = 120, .top = 60, .width = 480, .height = 480},
    {.name = "Label1", .kind = ControlKind::Label, .left = 660, .top = 120, .width = 3915, .height = 435,
     .textId = kTextConnectionFailed},
    {.name = "txtErr", .kind = ControlKind::MultiLineText, .left = 60, .top = 660, .width = 4515, .height = 1995},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 1620, .top = 2760, .width = 1455, .height = 315,
     .caption = "OK"},
};
constexpr ui::WindowLayout kConnectionErrorWindowLayout = {
    .name = "frmMainErr", .width = 4680, .height = 3135, .controls = kConnectionErrorWindowControls, .title = "ERROR"};

}  // namespace

ConnectionErrorWindow::ConnectionErrorWindow(ShellAccess& access, QWidget* owner)
    : CommonDialog(kConnectionErrorWindowLayout, owner), access_(access), model_(access) {
  auto* picture = controls().get<QLabel>("picErr");
  picture->setPixmap(messagePicture(MsgIcon::Error, ui::twipsSize(480, 480)));
  controls().get<QLabel>("Label1")->setWordWrap(true);
  QPlainTextEdit* text = txtErr();
  text->setReadOnly(true);
  // Unwrapped lines keep each error on its own row; a long one is reached with the horizontal
  // scroll bar, which is therefore kept on.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = text->palette();
  // Base is the colour behind the text, so the button colour makes the box look like a display and
  // not an input field.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  text->setPalette(palette);
  model_.setText({});
  showText();
  // The owner is disabled from construction on, not from the showing.
  services::vEnableFormCtrls(owner, false);
  connect(controls().get<QPushButton>("cmdOK"), &QPushButton::clicked, this, &QDialog::accept);
}

QPlainTextEdit* ConnectionErrorWindow::txtErr() const { return controls().get<QPlainTextEdit>("txtErr"); }

void ConnectionErrorWindow::setErrorText(const std::string& text) {
  model_.setText(text);
  showText();
}

// The window lives on the stack, so it must not be given deleteOnClose; exec returns only after
// done() has run unloading().
void ConnectionErrorWindow::showModal(ShellAccess& access, const std::string& errorText, QWidget* owner) {
  ConnectionErrorWindow window(access, owner);
  window.setErrorText(errorText);
  window.exec();
}

void ConnectionErrorWindow::firstActivate() {
  model_.activate();
  showText();
}

// Runs once, from CommonDialog::done(). The controls are enabled before the refresh, so that the
// main window has the last word on their state.
void ConnectionErrorWindow::unloading() {
  services::vEnableFormCtrls(parentWidget(), true);
  access_.refreshMainWindow();
}

void ConnectionErrorWindow::showText() { txtErr()->setPlainText(services::uiText(model_.text())); }

}  // namespace tev::windows
