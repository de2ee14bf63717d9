#pragma once
// Puts the common windows in place in the program: the program's message box
// serves wShowMessage. The
// program calls it once after creating its QApplication; it then installs
// makeCommonWindows() and registers commonWindowFactories()
// (shell_windows.h). The main window gives the windows its view of the shell
// (link/link_shell_access.h).

namespace tev::windows {

void installCommonWindows();

}  // namespace tev::windows
