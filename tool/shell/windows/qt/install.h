#pragma once
// Puts the common windows in place in the program: the program's message box
// serves wShowMessage, and the key-state source watches the keyboard. The
// program calls it once after creating its QApplication.

namespace tev::windows {

void installCommonWindows();

}  // namespace tev::windows
