#pragma once
// Reaching into windows from a test: the action run on the modal window a
// call is about to open and wait for (from that window's event loop, once it
// is shown), and a window's control by name and control-array index.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tev::windows {

inline void whenModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer(QApplication::instance());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

// The control `name` of `window` (the member `index` of a control array), or
// null.
template <class T>
T* childOf(QWidget* window, const char* name, int index = -1) {
  for (T* control : window->findChildren<T*>(name)) {
    if (index < 0 || control->property("tevIndex").toInt() == index) return control;
  }
  return nullptr;
}

}  // namespace tev::windows
