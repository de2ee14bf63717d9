#include "tool/shell/rules/main_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/shell/rules/change_enable.h"
#include "tool/shell/rules/menu_rules.h"

namespace tev::shell {
namespace {

using C = MainControl;

// Switching the whole window (the lock while a window opens, a line scan or
// the connection sequence runs, and the unlock after it) reaches every
// control and the toolbar, never the state the toolbar buttons' own rules
// gave them; a toolbar button takes clicks while both are on.
TEST(MainControlsRecord, TheWholeWindowSwitchedReachesTheToolbarButNotItsButtonsOwnState) {
  const struct {
    const char* name;
    bool own;
    bool window;
    bool usable;
  } cases[] = {
      {"switched on by its rule, window unlocked", true, true, true},
      {"switched on by its rule, window locked", true, false, false},
      {"switched off by its rule, window unlocked", false, true, false},
      {"switched off by its rule, window locked", false, false, false},
  };
  for (const auto& c : cases) {
    for (C button : {C::tbOption, C::tbDrvType}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::string(mainControlName(button)));
      MainControls controls;
      controls.enable(button, c.own);
      controls.enableWindow(!c.window);
      controls.enableWindow(c.window);
      EXPECT_EQ(controls[button].enabled, c.own) << "the button keeps its own state";
      EXPECT_EQ(controls[C::tbToolBar].enabled, c.window);
      EXPECT_EQ(controls.usable(button), c.usable);
    }
  }
  MainControls controls;
  controls.enableWindow(false);
  for (std::size_t i = 0; i < kMainControlCount; ++i) {
    const auto control = static_cast<C>(i);
    if (isToolbarButton(control)) continue;
    EXPECT_FALSE(controls.usable(control)) << mainControlName(control) << " after the lock";
  }
  controls.enableWindow(true);
  for (std::size_t i = 0; i < kMainControlCount; ++i) {
    const auto control = static_cast<C>(i);
    EXPECT_TRUE(controls.usable(control)) << mainControlName(control) << " after the unlock";
  }
}

// The drive-type button that the setting rule switched off when the port
// opened stays off through every lock and unlock of the window while the
// port is open: connected (the rules leave it unchanged), restricted,
// between scans of a multi-drop line, and after a link failure.
TEST(MainControlsRecord, TheDriveTypeButtonStaysOffWhileThePortIsOpenWhateverUnlocksTheWindow) {
  const struct {
    const char* name;
    EnableInputs enable;
    MenuSlots slots;
  } cases[] = {
      {"port open, not connected", {.boPortOpen = true}, {}},
      {"port open, ten drives on the line", {.boPortOpen = true, .singleDrive = false, .optCh1On = true}, {}},
      {"connected", {.boPortOpen = true, .boChActive = true}, {}},
      {"connected on a multi-drop channel", {.boPortOpen = true, .boChActive = true, .singleDrive = false}, {}},
      {"connected, the operation panel open", {.boPortOpen = true, .boChActive = true}, {.wSlotOpe = 1}},
      {"connected, the table list open", {.boPortOpen = true, .boChActive = true}, {.wSlotSet = 2}},
      {"connected, the wizard open", {.boPortOpen = true, .boChActive = true}, {.wSlotTools = 1}},
      {"connected, a link failure", {.boPortOpen = true, .boChActive = true, .boReinitNeeded = true}, {}},
      {"restricted operation", {.boPortOpen = true, .boChActive = true, .boTermOnly = true}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainControls controls;
    MenuSlots slots;
    // The port opens: the rules of the open port switch the button off.
    MenuInputs portOpen;
    portOpen.boPortOpen = true;
    ChangeMenu(portOpen, slots, controls);
    ChangeEnable(EnableInputs{.boPortOpen = true}, controls);
    ASSERT_FALSE(controls.usable(C::tbDrvType));
    // Then the state of the case, with a window's lock and unlock as the
    // program runs them: everything on, then the enable and menu rules.
    MenuInputs in;
    in.boPortOpen = c.enable.boPortOpen;
    in.boChActive = c.enable.boChActive;
    in.boTermOnly = c.enable.boTermOnly;
    in.freshStatusReg1 = [] { return 0x21; };
    slots = c.slots;
    for (int round = 0; round < 2; ++round) {
      controls.enableWindow(false);
      EXPECT_FALSE(controls.usable(C::tbDrvType)) << "locked";
      controls.enableWindow(true);
      EXPECT_FALSE(controls.usable(C::tbDrvType)) << "unlocked, before the rules";
      ChangeEnable(c.enable, controls);
      ChangeMenu(in, slots, controls);
      EXPECT_FALSE(controls.usable(C::tbDrvType)) << "after the rules";
      EXPECT_TRUE(controls.usable(C::tbOption)) << "the options button is offered";
    }
  }
}

}  // namespace
}  // namespace tev::shell
