#pragma once
// The Qt program's pumping wait (pumping_wait.h): the UI thread's waits run
// the Qt event loop until their time is up. The program installs it at start;
// a test with windows may install it too.

namespace tev::shell {

void installEventLoopWait();

}  // namespace tev::shell
