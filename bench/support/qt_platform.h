#pragma once
// The Qt platform a benchmark's windows use: Qt's offscreen platform when the
// environment names none and no display is set, as the tests run, so that a
// benchmark that makes a window also runs on a machine without a display.

#include <QByteArray>
#include <QtGlobal>

namespace tev::bench {

// Call before the QApplication is made.
inline void useOffscreenWithoutDisplay() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

}  // namespace tev::bench
