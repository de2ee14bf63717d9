#include "tool/ui/tool_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include "tool/services/lang/language.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/window_place.h"
#include "tool/ui/window_list.h"

namespace tev::ui {
namespace {
MenuHost* gMenuHost = nullptr;
}  // namespace

void forceCloseWindow(QWidget* window) {
  if (!window) return;
  if (auto tool = qobject_cast<ToolWindow*>(window)) {
    tool->forceClose();
  } else {
    window->close();
  }
}

MenuHost* menuHost() { return gMenuHost; }
void setMenuHost(MenuHost* host) { gMenuHost = host; }
bool linkGivenUp() { return gMenuHost != nullptr && gMenuHost->linkGivenUp(); }

std::string jobName(const QWidget* window) {
  if (!window) return {};
  if (const std::optional<int> id = services::tagNumber(window); id && *id > 0) return services::csGetLangText(*id);
  return window->windowTitle().toStdString();
}

void whenLinkFailureKnown(QObject* receiver, std::function<void(bool failed)> then) {
  // Asked again while a handler of the link's events runs: its event ends
  // first, then the events queued behind it come in order.
  constexpr int kAskAgainMs = 5;
  QTimer::singleShot(0, receiver, [receiver, then = std::move(then)]() mutable {
    MenuHost* host = menuHost();
    if (host && host->linkEventsHeld()) {
      QTimer::singleShot(kAskAgainMs, receiver, [receiver, then = std::move(then)]() mutable {
        whenLinkFailureKnown(receiver, std::move(then));
      });
      return;
    }
    then(host && host->linkFailed());
  });
}

ToolWindow::ToolWindow(services::AppSettings& settings, const WindowLayout& layout, ToolWindowOptions options,
                       QWidget* owner)
    : QWidget(owner, Qt::Window), settings_(settings), options_(options) {
  if (options_.deleteOnClose) setAttribute(Qt::WA_DeleteOnClose);
  controls_ = buildWindow(*this, layout);
  WindowList::instance().add(this);
}

ToolWindow::~ToolWindow() { WindowList::instance().remove(this); }

bool ToolWindow::destroyableNow() const { return destroyGuard_.destroyableNow(); }

void ToolWindow::forceClose() {
  if (closing_) return;
  forced_ = true;
  close();
  forced_ = false;
}

bool ToolWindow::event(QEvent* event) {
  // The deletion of a closed window (deleteLater, the close of a window that
  // deletes itself) waits until no handler waits with events running.
  if (destroyGuard_.postponed(*this, *event)) return true;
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
  if (self && !closing_) firstActivate();
}

void ToolWindow::showEvent(QShowEvent* event) {
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    if (options_.placementSlot >= 0) services::vRestoreWindowRect(this, settings_.udWindowRects, options_.placementSlot);
    // A window shown where nothing activates it (no window manager, or one
    // that keeps the focus elsewhere) still runs its first activation, so the
    // main menu it locked is unlocked again.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && !closing_) runFirstActivation();
    });
  }
  QWidget::showEvent(event);
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  if (!queryUnload() && !forced_) {
    event->ignore();
    return;
  }
  // The window still gets its answers while it unloads (a stop it sends).
  unloading();
  closing_ = true;
  if (options_.placementSlot >= 0) services::vSaveWindowRect(this, settings_.udWindowRects, options_.placementSlot);
  WindowList::instance().remove(this);
  event->accept();
  // Hidden at once: the hand-over of the focus below lets events run, and a
  // closing window must not be activated again.
  hide();
  MenuHost* host = menuHost();
  if (host && options_.group != MenuGroup::None) {
    host->releaseSlot(options_.group);
    host->SetFocusForms(this);
  }
}

}  // namespace tev::ui
