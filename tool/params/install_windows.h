#pragma once
// Registers the parameter editor in the main window's window catalog, with
// the program context it works on. Called once at program start.

#include <QWidget>

#include "tool/params/editor_pages.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"

namespace tev::params {

inline void installParamsWindows(shell::ProgramContext& context) {
  ui::registerWindow("frmSetParam", [&context](QWidget* owner) -> QWidget* {
    return makeSetParamWindow(context, owner, WindowOpener{&ui::windowAvailable, &ui::createWindow});
  });
}

}  // namespace tev::params
