#pragma once
// Registers the frequency-response windows in the main window's window
// catalog: frmFFT, the plain window, and frmFRA, the full one. The main
// window shows the button of one of them, as the start-up switch for the full
// window says. Called once at program start.

#include <QWidget>

#include "tool/shell/main/window_catalog.h"
#include "tool/shell/program/program_context.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/plain_fra_window.h"

namespace tev::tuning {

inline void installTuningWindows(shell::ProgramContext& context) {
  shell::registerWindow("frmFFT", [&context](QWidget* owner) -> QWidget* { return new PlainFraWindow(context, owner); });
  shell::registerWindow("frmFRA", [&context](QWidget* owner) -> QWidget* { return new FraWindow(context, owner); });
}

}  // namespace tev::tuning
