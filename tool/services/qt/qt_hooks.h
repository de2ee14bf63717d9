#pragma once
// Connects the Qt-free services to Qt: pending events run through the event
// loop (waits, busy locks, window queries), and system messages such as the
// refusal of an EUC file show as a real message box. The program calls this
// once after creating its QApplication.

namespace tev::services {

void installQtServiceHooks();

}  // namespace tev::services
