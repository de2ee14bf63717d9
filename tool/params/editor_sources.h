// The parameter editor's sources, taken from the program context: the same
// for the window and each of its pages.
#pragma once

#include "tool/params/param_editor.h"
#include "tool/shell/context/program_context.h"

namespace tev::params {

inline EditorSources editorSourcesOf(shell::ProgramContext& context) {
  return EditorSources{context.wrappers, context.cAmp(), context.registers, context.settings, context.driveModel()};
}

}  // namespace tev::params
