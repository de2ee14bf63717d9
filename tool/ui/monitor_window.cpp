#include "tool/ui/monitor_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/localize.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/menu_host.h"

namespace tev::ui {
namespace {

ToolWindowOptions monitorOptions(ToolWindowOptions options) {
  options.unlockAfterFirstActivate = true;
  return options;
}

}  // namespace

MonitorWindow::MonitorWindow(services::AppSettings& settings, const WindowLayout& layout, ToolWindowOptions options,
                             QWidget* owner)
    : ToolWindow(settings, layout, monitorOptions(options), owner) {
  cmdAction_ = controls().get<QPushButton>("cmdAction");
  picAction_ = controls().get<QLabel>("picAction");
  connect(cmdAction_, &QPushButton::clicked, this, [this] { pressAction(); });
  showAction();
}

void MonitorWindow::pressAction() {
  if (boClosing_) return;
  clickAction();
}

void MonitorWindow::clickAction() {
  if (!boAction_) {
    // The start lets the link's events run while it waits: the stream may
    // end (a failed link) before it returns, and then stays ended.
    boStarting_ = true;
    boEndedInStart_ = false;
    const std::int32_t started = startStream();
    boStarting_ = false;
    if (started != 0 || boEndedInStart_) return;
    if (boClosing_) {
      // The window closed while the start waited: a stream it began has
      // no receiver and is stopped by the program's keeper, unless the
      // failed link that closed the window has already ended it.
      if (!linkGivenUp()) keepRefusedStop();
      return;
    }
    boAction_ = true;
  } else {
    if (stopStream() != 0) return;
    boAction_ = false;
  }
  showAction();
  actionChanged();
}

void MonitorWindow::showAction() {
  cmdAction_->setText(services::uiText(services::csGetLangText(boAction_ ? kTextStop : kTextStart)));
  const int size = std::max(1, std::min(picAction_->width(), picAction_->height()));
  picAction_->setPixmap(runningPicture(boAction_, size));
}

void MonitorWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t wCount, std::int16_t hFinal,
                              const DriveAnswer& answer) {
  if (boClosing_ || answer.wComNo != streamCommand()) return;
  if (hFinal == -1) {
    if (!boAction_ && !boStarting_) return;
    boEndedInStart_ = boStarting_;
    // Nothing comes any more: the window no longer shows its values as live,
    // whether or not the drive answers the stop.
    boAction_ = false;
    showAction();
    actionChanged();
    stopEndedStream(jobName(this));
    // The user did not stop it: the window says so, and what to do. A
    // failed link's own end comes next and closes the window (the main
    // window tells that one).
    whenLinkFailureKnown(this, [this](bool linkFailed) {
      if (boClosing_ || linkFailed) return;
      services::wShowMessage(
          services::uiText(services::csGetMsgTextFilled(kMsgStreamEnded, {jobName(this)})),
          services::kMbOk, windowTitle(), this);
    });
    return;
  }
  // Records still on their way when the stream was stopped are stale.
  if (!boAction_ || !recordDrawn(wCount)) return;
  drawRecord(answer);
}

void MonitorWindow::unloading() {
  boClosing_ = true;
  if ((boAction_ || boStarting_) && linkGivenUp()) {
    // A failed link closes the window while its stream runs or starts: the
    // stream is cut off, and the main window's one message names its job.
    boAction_ = false;
    stopEndedStream(jobName(this));
  } else if (boAction_) {
    clickAction();
    if (boAction_) keepRefusedStop();
  }
  saveOwnFile();
}

}  // namespace tev::ui
