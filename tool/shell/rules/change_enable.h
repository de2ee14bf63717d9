#pragma once
// ChangeEnable: which controls of the port, channel and mode frames are
// enabled or visible, the start/stop button's caption and, in the two states
// without a connection or offline work, the menu-group buttons. One table over
// the four states of the port and the connection, then the fixed overrides.

#include "tool/shell/rules/main_controls.h"

namespace tev::shell {

// The four states, the table's columns.
enum class LinkState { Connected, PortOpen, Offline, Idle };

LinkState linkStateOf(bool boPortOpen, bool boChActive);

struct EnableInputs {
  bool boPortOpen = false;
  bool boChActive = false;
  bool singleDrive = true;  // wConnectMode 1
  bool boNoDrive = false;
  bool boReinitNeeded = false;
  bool boTermOnly = false;
  bool optCh1On = false;    // the several-drives option is on
};

// Applies the rules to `controls`; the result is boNoDriveOnline (false only
// while connected).
bool ChangeEnable(const EnableInputs& in, MainControls& controls);

}  // namespace tev::shell
