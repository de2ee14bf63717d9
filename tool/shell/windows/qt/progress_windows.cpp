/*
 * Implements the two progress windows and the load report that drives one of them for the file
 * reader. FractionBar turns fractional progress into the whole numbers a QProgressBar takes. A
 * ViewStatusWindow puts the hourglass on all windows as soon as it is constructed, and only
 * EnableOK() or showReport() brings the normal pointer back, so each use has to end in one of
 * them.
 */
#include "tool/shell/windows/qt/progress_windows.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

constexpr ui::ControlRow kMainStatusControls[] = {
    {.name = "pgConnect", .kind = ControlKind::ProgressBar, .left = 60, .top = 60, .width = 4515, .height = 315},
};
constexpr ui::WindowLayout kMainStatusLayout = {.name = "frmMainStatus",
                                            .titleTextId = kTextConnecting,
                                            .width = kMainStatusWidth,
                                            .height = kMainStatusHeight,
                                            .controls = kMainStatusControls};

constexpr ui::ControlRow kViewStatusControls[] = {
    {.name = "lblDownload", .kind = ControlKind::Label, .left = 60, .top = 60, .width = 4515, .height = 315},
    {.name = "pgDownload", .kind = ControlKind::ProgressBar, .left = 60, .top = 420, .width = 4515, .height = 315},
    {.name = "txtDownload", .kind = ControlKind::MultiLineText, .left = 60, .top = 840, .width = 4515,
     .height = 1215},
    // Below the window's designed height: out of sight until shown.
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 1620, .top = 2160, .width = 1455, .height = 315,
     .caption = "OK", .visible = false, .enabled = false},
};
constexpr ui::WindowLayout kViewStatusLayout = {.name = "frmViewStatus",
                                            .width = kViewStatusWidth,
                                            .height = kViewStatusHeight,
                                            .controls = kViewStatusControls};

// Hundredths, so that fractional steps show.
constexpr double kBarScale = 100.0;

// Does nothing when there is no menu host.
void setPointerOfAllWindows(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

}  // namespace

// A maximum of 2.5 becomes 250 on the bar. A negative maximum counts as 0 there, while max() still
// returns the number as given.
void FractionBar::setMax(double max) {
  max_ = max;
  bar_->setMaximum(static_cast<int>(std::lround(std::max(0.0, max) * kBarScale)));
}

// Set the maximum first, because the bar is limited to it: with a maximum of 10, a value of 12
// shows as 1000, though value() returns 12. The inner max() keeps the upper bound from falling
// below 0, which std::clamp requires.
void FractionBar::setValue(double value) {
  value_ = value;
  bar_->setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, std::max(0.0, max_)) * kBarScale)));
}

MainStatusWindow::MainStatusWindow(QWidget* owner)
    : CommonDialog(kMainStatusLayout, owner), bar_(controls().get<QProgressBar>("pgConnect")) {
  // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, so the window has
  // something to show until its owner sets a real maximum.
  bar_.setMax(0);
  bar_.setValue(0);
}

void MainStatusWindow::SetCaption(std::int16_t id) {
  setWindowTitle(services::uiText(services::windowTitleText(id)));
}

ViewStatusWindow::ViewStatusWindow(QWidget* owner, bool deleteOnClose)
    : CommonDialog(kViewStatusLayout, owner, {.deleteOnClose = deleteOnClose}),
      bar_(controls().get<QProgressBar>("pgDownload")) {
  services::vSetListFont(txtDownload());
  txtDownload()->setReadOnly(true);
  setPointerOfAllWindows(ui::kPointerHourglass);
  lblDownload()->clear();
  txtDownload()->clear();
  cmdOK()->setEnabled(false);
  connect(cmdOK(), &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* ViewStatusWindow::lblDownload() const { return controls().get<QLabel>("lblDownload"); }
QPlainTextEdit* ViewStatusWindow::txtDownload() const { return controls().get<QPlainTextEdit>("txtDownload"); }
QPushButton* ViewStatusWindow::cmdOK() const { return controls().get<QPushButton>("cmdOK"); }

void ViewStatusWindow::setWriteCaption() {
  setWindowTitle(services::uiText(services::csGetLangTextIn(services::kLanguageEnglish, kTextWriteCaption)));
}

void ViewStatusWindow::appendLog(const QString& line) { txtDownload()->appendPlainText(line); }

// The model is told before close(), since queryUnload() answers from the same model. The window
// may delete itself on closing, so nothing here touches it after close(), and callers should not
// either.
void ViewStatusWindow::EnableOK() {
  cmdOK()->setEnabled(true);
  setPointerOfAllWindows(ui::kPointerDefault);
  if (model_.EnableOK() == ViewStatusModel::Finish::Close) {
    close();
  } else {
    showOk();
  }
}

void ViewStatusWindow::showReport(const QString& label, const QString& report) {
  lblDownload()->setText(label);
  txtDownload()->setPlainText(report);
  // Must come before showOk(), which takes the button's enabled state from the model.
  model_.showReport();
  showOk();
  setPointerOfAllWindows(ui::kPointerDefault);
}

void ViewStatusWindow::showOk() {
  // The window grows to its report height (outer), so that OK shows below
  // the log.
  const int frame = std::max(0, frameGeometry().height() - geometry().height());
  setFixedHeight(ui::twipsToPixels(kViewStatusReportHeight) - frame);
  cmdOK()->setEnabled(model_.okEnabled());
  cmdOK()->setVisible(true);
  // Focus comes after enabling, because Qt ignores setFocus() on a disabled widget.
  cmdOK()->setFocus();
}

void ViewStatusLoadReport::pumpMessages() { services::pumpEvents(); }

bool ViewStatusLoadReport::askYesNo(const std::string& message) {
  // Any answer other than Yes counts as no.
  return services::wShowMessage(services::uiText(message), services::kMbYesNo, {}, owner_) == services::kIdYes;
}

void ViewStatusLoadReport::showLoadStatus() {
  window_ = new ViewStatusWindow(owner_);
  window_->setWindowTitle(QStringLiteral("Loading..."));
  // Maximum and value are equal, so the bar is full from the start.
  window_->pgDownload().setMax(10);
  window_->pgDownload().setValue(10);
  window_->show();
}

void ViewStatusLoadReport::showLoadRemarks(const std::string& label, const std::string& report) {
  // Remarks can arrive with no window open, either because none was shown or because it has
  // deleted itself and the QPointer has become null.
  if (!window_) showLoadStatus();
  window_->showReport(services::uiText(label), services::uiText(report));
}

void ViewStatusLoadReport::closeLoadStatus() {
  if (window_) window_->EnableOK();
}

}  // namespace tev::windows
