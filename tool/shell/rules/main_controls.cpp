/*
 * Holds the name lookup and the window-wide lock for the control record. Toolbar buttons are kept
 * apart: locking the window leaves their own flags alone, and whether they take clicks is worked
 * out from the toolbar's flag as well.
 */
#include "tool/shell/rules/main_controls.h"

namespace tev::shell {

std::string_view mainControlName(MainControl control) {
  // Indexed by the enum value, so a control added to MainControl needs its name at the same
  // position here; a missing one would compile and leave the last name empty.
  static constexpr std::array<std::string_view, kMainControlCount> names = {
      "fPort",        "optPortOff",  "optPortOn",    "cmbPort",     "fCh",         "optCh0",       "optCh1",
      "cmbCh",        "lblDriver",   "lblDriver2",   "cmdChOpe",    "cmdInit",     "fMode",        "picMode1",
      "txtMode0",     "picMode2",    "txtMode1",     "cmdMode",     "cmdOpeOpe",   "cmdOpeTerm",   "cmdSetParam",
      "cmdSetTable",  "cmdSetIO",    "cmdDspOscillo", "cmdDspParam", "cmdDspIO",   "cmdDspAxis",   "cmdDspAlarm",
      "cmdDspFFT",    "cmdDspFRA",   "cmdMntParam",  "cmdMntTable", "cmdMntIO",    "cmdMntBackup", "cmdMntVersion",
      "fmTools",      "cmdServoWiz", "tbToolBar",    "tbOption",    "tbDrvType",   "cmdTest2",
  };
  const auto i = static_cast<std::size_t>(control);
  // MainControl::Count is past the end and gives an empty name.
  return i < names.size() ? names[i] : std::string_view();
}

bool isToolbarButton(MainControl c) { return c == MainControl::tbOption || c == MainControl::tbDrvType; }

void MainControls::enableWindow(bool on) {
  for (std::size_t i = 0; i < kMainControlCount; ++i) {
    if (!isToolbarButton(static_cast<MainControl>(i))) states[i].enabled = on;
  }
}

bool MainControls::usable(MainControl c) const {
  return (*this)[c].enabled && (!isToolbarButton(c) || (*this)[MainControl::tbToolBar].enabled);
}

}  // namespace tev::shell
