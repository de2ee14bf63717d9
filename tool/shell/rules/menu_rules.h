#pragma once
// The menu rules (ChangeMenu): which buttons of the four menu groups and of the
// Tools frame are enabled or visible, from the connection state and the group
// slots. While the servo wizard is open the Tools rule writes the blocked
// values into the four group slots; when it has closed it frees them again.
// A rule leaves every control it does not name as it was.
//
// Restricted operation (boTermOnly) offers the terminal button alone: the
// wizard button is off too, and the Tools frame and the frequency-response
// button show as the status register of the drive in use says, so that
// nothing of a former connection stays offered or shown.

#include <cstdint>
#include <functional>

#include "tool/shell/rules/main_controls.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

struct MenuInputs {
  bool boTermOnly = false;
  bool boPortOpen = false;
  bool boChActive = false;
  std::int32_t wDriveInterface = -1;
  bool variantChosen = false;  // the drive-type dialog's szParamDefName is not empty
  bool setParamShown = false;  // frmSetParam is loaded and visible
  bool boFeatureTools = false;
  bool boFeatureFRA = false;
  // Reads status register 1 again and gives it (the display rule's bit 5).
  std::function<std::int32_t()> freshStatusReg1;
  // Status register 1 as last read from the drive in use, 0 while unread:
  // in restricted operation the display rule takes bit 5 from it without
  // asking a drive that may not answer.
  std::int32_t lastStatusReg1 = 0;

  bool connected() const { return boPortOpen && boChActive; }
  bool offline() const { return boChActive && !boPortOpen; }
};

void ChangeMenuTools(const MenuInputs& in, MenuSlots& slots, MainControls& controls);
void ChangeMenuOpe(const MenuInputs& in, const MenuSlots& slots, MainControls& controls);
void ChangeMenuSet(const MenuInputs& in, const MenuSlots& slots, MainControls& controls);
void ChangeMenuDsp(const MenuInputs& in, const MenuSlots& slots, MainControls& controls);
void ChangeMenuMnt(const MenuInputs& in, const MenuSlots& slots, MainControls& controls);
// The five in order: Tools, operation, setting, display, maintenance.
void ChangeMenu(const MenuInputs& in, MenuSlots& slots, MainControls& controls);

// The button that opens slot value `slot` of the display group (1..7).
MainControl displayButton(std::int32_t slot);

}  // namespace tev::shell
