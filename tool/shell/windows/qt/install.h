#pragma once
// Puts the common windows in place in the program: the program's message box
// serves wShowMessage, the key-state source watches the keyboard, and the
// windows reach the shell (its state, the link wrappers and the main window
// through `hooks`). The program calls it once after creating its
// QApplication; it then installs makeCommonWindows() and registers
// commonWindowFactories() (shell_windows.h).

#include "tool/shell/windows/link/link_shell_access.h"

namespace tev::windows {

void installCommonWindows(MainWindowHooks hooks);

}  // namespace tev::windows
