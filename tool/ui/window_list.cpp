/*
 * Keeps the loaded windows in load order behind one shared instance. The entries are QPointers,
 * which turn null when a window is destroyed, so every lookup skips dead entries and none hands
 * out a dangling pointer.
 */
#include "tool/ui/window_list.h"

#include <algorithm>

namespace tev::ui {

WindowList& WindowList::instance() {
  static WindowList list;
  return list;
}

void WindowList::add(QWidget* window) {
  // Adding a window twice keeps its first place in the order.
  if (!window || contains(window)) return;
  windows_.emplace_back(window);
}

void WindowList::remove(QWidget* window) {
  // Dead entries are swept out as well. Removing a window that is no longer listed does nothing,
  // so both the close and the destructor may call this.
  std::erase_if(windows_, [window](const QPointer<QWidget>& w) { return w.isNull() || w.data() == window; });
}

std::vector<QWidget*> WindowList::windows() const {
  std::vector<QWidget*> live;
  for (const QPointer<QWidget>& w : windows_) {
    if (w) live.push_back(w.data());
  }
  return live;
}

QWidget* WindowList::find(std::string_view name) const {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (const QPointer<QWidget>& w : windows_) {
    if (w && w->objectName() == wanted) return w.data();
  }
  return nullptr;
}

bool WindowList::contains(const QWidget* window) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [window](const QPointer<QWidget>& w) { return !w.isNull() && w.data() == window; });
}

bool WindowList::isShown(std::string_view name) const {
  const QWidget* window = find(name);
  return window && window->isVisible();
}

}  // namespace tev::ui
