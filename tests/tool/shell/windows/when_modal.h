#pragma once
// Runs a test's action on the modal window that a call is about to open and
// wait for: the action runs from the event loop of that window, once the
// window is shown.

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

}  // namespace tev::windows
