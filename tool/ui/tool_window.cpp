#include "tool/ui/tool_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include "tool/services/qt/window_place.h"
#include "tool/ui/window_list.h"

namespace tev::ui {
namespace {
MenuHost* gMenuHost = nullptr;
}  // namespace

MenuHost* menuHost() { return gMenuHost; }
void setMenuHost(MenuHost* host) { gMenuHost = host; }

ToolWindow::ToolWindow(services::AppSettings& settings, const WindowSpec& spec, ToolWindowOptions options,
                       QWidget* owner)
    : QWidget(owner, Qt::Window), settings_(settings), options_(options) {
  if (options_.deleteOnClose) setAttribute(Qt::WA_DeleteOnClose);
  controls_ = buildWindow(*this, spec);
  WindowList::instance().add(this);
}

ToolWindow::~ToolWindow() { WindowList::instance().remove(this); }

bool ToolWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) runFirstActivation();
  return handled;
}

void ToolWindow::runFirstActivation() {
  if (activated_) return;
  activated_ = true;
  // UnlockMenu lets window events run; they may close this window.
  const QPointer<ToolWindow> self(this);
  MenuHost* host = menuHost();
  const bool unlocks = host && (options_.group != MenuGroup::None || options_.unlocksMenu);
  if (options_.unlockAfterFirstActivate) {
    firstActivate();
    if (self && unlocks && menuHost() == host) host->UnlockMenu(this);
    return;
  }
  if (unlocks) host->UnlockMenu(this);
  if (self) firstActivate();
}

void ToolWindow::showEvent(QShowEvent* event) {
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    if (options_.placementSlot >= 0) services::vRestoreWindowRect(this, settings_.udWindowRects, options_.placementSlot);
    // A window shown where nothing activates it (no window manager, or one
    // that keeps the focus elsewhere) still runs its first activation, so the
    // main menu it locked is unlocked again.
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) runFirstActivation();
    });
  }
  QWidget::showEvent(event);
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  if (!queryUnload()) {
    event->ignore();
    return;
  }
  unloading();
  if (options_.placementSlot >= 0) services::vSaveWindowRect(this, settings_.udWindowRects, options_.placementSlot);
  WindowList::instance().remove(this);
  event->accept();
  MenuHost* host = menuHost();
  if (host && options_.group != MenuGroup::None) {
    host->releaseSlot(options_.group);
    host->SetFocusForms(this);
  }
}

}  // namespace tev::ui
