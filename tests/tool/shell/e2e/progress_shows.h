#pragma once
// Counts the progress windows (frmMainStatus) that show while it lives, all
// of them or those of one bar maximum, so that a case can tell that a window
// never showed, not even for a moment.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <optional>

#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::shell::testing {

class ProgressShows : public QObject {
 public:
  explicit ProgressShows(std::optional<double> maximum = std::nullopt) : maximum_(maximum) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~ProgressShows() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* progress = dynamic_cast<windows::MainStatusWindow*>(watched)) {
      count += !maximum_ || progress->pgConnect().max() == *maximum_;
    }
    return false;
  }
  // A progress window is up.
  static bool anyShown() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (dynamic_cast<windows::MainStatusWindow*>(top) && top->isVisible()) return true;
    }
    return false;
  }

 private:
  std::optional<double> maximum_;
};

}  // namespace tev::shell::testing
