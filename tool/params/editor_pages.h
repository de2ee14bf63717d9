#pragma once
// The pages of the parameter editor that exist, and the editor window made
// with them and with its parameter files (Load, Save, drop). The window
// catalog's factory and the tests make the editor through this.

#include <QWidget>

#include "tool/params/set_param_window.h"

namespace tev::params {

class ParamFiles;

// The makers of the built pages (2, 3 and 4); the other tabs stay disabled.
PageMakers editorPages();

// frmSetParam with the built pages and its parameter files.
SetParamWindow* makeSetParamWindow(shell::ProgramContext& context, QWidget* owner, WindowOpener opener = {});

// The parameter files attached to an editor window made above.
ParamFiles* paramFilesOf(SetParamWindow& window);

}  // namespace tev::params
