#include "tool/shell/windows/qt/common_dialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "tool/services/qt/window_place.h"
#include "tool/ui/window_list.h"

namespace tev::windows {

CommonDialog::CommonDialog(const ui::WindowLayout& layout, QWidget* owner, DialogOptions options)
    : QDialog(owner), options_(options) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (options_.controlBox) flags |= Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  if (options_.deleteOnClose) setAttribute(Qt::WA_DeleteOnClose);
  controls_ = ui::buildWindow(*this, layout, {.localize = options_.localize});
  ui::WindowList::instance().add(this);
}

CommonDialog::~CommonDialog() { ui::WindowList::instance().remove(this); }

void CommonDialog::done(int result) {
  if (!queryUnload()) return;
  if (!unloaded_) {
    unloaded_ = true;
    unloading();
    ui::WindowList::instance().remove(this);
  }
  QDialog::done(result);
}

bool CommonDialog::event(QEvent* event) {
  if (destroyGuard_.postponed(*this, *event)) return true;
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate) runFirstActivation();
  return handled;
}

void CommonDialog::runFirstActivation() {
  if (activated_ || unloaded_) return;
  activated_ = true;
  firstActivate();
}

void CommonDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !options_.escapeCloses) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CommonDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    centreOver(this, parentWidget());
    // A platform that does not activate the shown window (no window manager,
    // focus kept elsewhere) still gets the first activation, once the events
    // of the showing have run.
    QTimer::singleShot(0, this, &CommonDialog::runFirstActivation);
  }
  QDialog::showEvent(event);
}

void centreOver(QWidget* window, QWidget* owner) {
  QRect area;
  if (owner && owner->isVisible()) {
    area = owner->window()->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isEmpty()) return;
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  // Wholly on the screen that holds most of the owner, also when the owner
  // lies near the screen's edge or is smaller than the window.
  const QRect centred(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
  window->move(services::keptOnOwnersScreen(centred, owner && owner->isVisible() ? owner->window() : nullptr).topLeft());
}

}  // namespace tev::windows
