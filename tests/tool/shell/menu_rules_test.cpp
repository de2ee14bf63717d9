/*
 * Runs the menu rules on hand-made inputs and checks which main-window buttons end up enabled or
 * shown. Each case fills a MenuInputs with the connection state, a MenuSlots with the open windows
 * and a MainControls with the starting button states, then calls ChangeMenu or a single group's
 * rule. The rules change slots and controls in place, so a second call on the same objects starts
 * from what the first one left. A fresh MainControls has its buttons enabled, so a case that must
 * prove a button was turned on starts from allOff() instead.
 */
#include "tool/shell/rules/menu_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace tev::shell {
namespace {

using C = MainControl;

// The buttons of the four slot groups, kept in group order because enabledOf() reports in this
// order and its result is compared as a whole vector. The wizard button belongs to no group and is
// checked on its own.
constexpr C kGroupButtons[] = {C::cmdOpeOpe,   C::cmdOpeTerm,  C::cmdSetParam,  C::cmdSetTable, C::cmdSetIO,
                               C::cmdDspOscillo, C::cmdDspParam, C::cmdDspIO,   C::cmdDspAxis,  C::cmdDspAlarm,
                               C::cmdDspFFT,   C::cmdDspFRA,   C::cmdMntParam,  C::cmdMntTable, C::cmdMntIO,
                               C::cmdMntBackup, C::cmdMntVersion};

// A connection needs both the port and the channel flag. The default register value 0x21 has bit 5
// (0x20) set, so together with the two feature flags the Tools frame and the frequency-response
// button show. lastStatusReg1 stays unset here; a case that depends on it sets it itself.
MenuInputs connectedInputs(std::int32_t reg1 = 0x21) {
  MenuInputs in;
  in.boPortOpen = true;
  in.boChActive = true;
  in.boFeatureTools = true;
  in.boFeatureFRA = true;
  in.wDriveInterface = 0;
  in.freshStatusReg1 = [reg1] { return reg1; };
  return in;
}

// The channel is active but the port flag is left alone, which is what makes these inputs offline.
// No register reader is installed, so a case that wants to count reads adds its own.
MenuInputs offlineInputs(bool variant) {
  MenuInputs in;
  in.boChActive = true;
  in.boFeatureFRA = true;
  in.variantChosen = variant;
  return in;
}

// Looks at the enabled flag only; a hidden button that is enabled is still listed.
std::vector<C> enabledOf(const MainControls& controls) {
  std::vector<C> on;
  for (C c : kGroupButtons) {
    if (controls[c].enabled) on.push_back(c);
  }
  return on;
}

std::vector<C> allGroupButtons() { return {std::begin(kGroupButtons), std::end(kGroupButtons)}; }

// Clears the enabled flags and leaves visibility as it was.
MainControls allOff() {
  MainControls controls;
  for (auto& s : controls.states) s.enabled = false;
  return controls;
}

TEST(MenuRules, ConnectedWithNoWindowOpenEverythingIsOn) {
  MenuSlots slots;
  MainControls controls = allOff();
  ChangeMenu(connectedInputs(), slots, controls);
  EXPECT_EQ(enabledOf(controls), allGroupButtons());
  EXPECT_TRUE(controls[C::cmdServoWiz].enabled);
  EXPECT_TRUE(controls[C::fmTools].visible);
  EXPECT_TRUE(controls[C::cmdDspFRA].visible);
}

TEST(MenuRules, AnOpenWindowKeepsOnlyItsOwnButtonOfItsGroupAndTurnsTheWizardOff) {
  // A slot value is the one-based place of the open window's button in its group: display slot 7
  // is cmdDspFRA, the seventh display button. offInGroup is a selection of the other buttons, not
  // the full rest of the group.
  struct Case {
    const char* name;
    MenuSlots slots;
    C own;
    std::vector<C> offInGroup;
  };
  const Case cases[] = {
      {"terminal", {.wSlotOpe = 2}, C::cmdOpeTerm, {C::cmdOpeOpe}},
      {"operation panel", {.wSlotOpe = 1}, C::cmdOpeOpe, {C::cmdOpeTerm}},
      {"parameter editor", {.wSlotSet = 1}, C::cmdSetParam, {C::cmdSetTable, C::cmdSetIO}},
      {"I/O assignment", {.wSlotSet = 3}, C::cmdSetIO, {C::cmdSetParam, C::cmdSetTable}},
      {"I/O monitor", {.wSlotDsp = 3}, C::cmdDspIO, {C::cmdDspOscillo, C::cmdDspParam, C::cmdDspFRA}},
      {"frequency response", {.wSlotDsp = 7}, C::cmdDspFRA, {C::cmdDspFFT, C::cmdDspAlarm}},
      {"backup", {.wSlotMnt = 4}, C::cmdMntBackup, {C::cmdMntParam, C::cmdMntTable, C::cmdMntIO}},
  };
  for (const auto& c : cases) {
    // A copy, because the rules take the slots by reference and may write to them, while the table
    // is const.
    MenuSlots slots = c.slots;
    MainControls controls = allOff();
    // Turned on first; after allOff() the check that the wizard is off would pass even if the rule
    // did nothing.
    controls.enable(C::cmdServoWiz, true);
    ChangeMenu(connectedInputs(), slots, controls);
    EXPECT_TRUE(controls[c.own].enabled) << c.name;
    for (C off : c.offInGroup) EXPECT_FALSE(controls[off].enabled) << c.name << ": " << mainControlName(off);
    EXPECT_FALSE(controls[C::cmdServoWiz].enabled) << c.name;
    // The version button is the exception to the group rule: it stays on even in the backup row,
    // where the maintenance slot is taken.
    EXPECT_TRUE(controls[C::cmdMntVersion].enabled) << c.name;
  }
}

TEST(MenuRules, TheWizardBlocksAllFourGroupsAndFreesThemWhenItCloses) {
  MenuSlots slots{.wSlotTools = 1};
  MainControls controls;
  ChangeMenu(connectedInputs(), slots, controls);
  // The blocking value is one more than the number of buttons in the group, so it matches no
  // button: two operation buttons give 3, three setting buttons 4, seven display buttons 8 and
  // five maintenance buttons 6.
  EXPECT_EQ(slots.wSlotOpe, 3);
  EXPECT_EQ(slots.wSlotSet, 4);
  EXPECT_EQ(slots.wSlotDsp, 8);
  EXPECT_EQ(slots.wSlotMnt, 6);
  EXPECT_TRUE(enabledOf(controls).empty()) << "every group button is off";
  EXPECT_TRUE(controls[C::cmdServoWiz].enabled);

  // Only the wizard's slot is cleared by hand. The other four still hold 3, 4, 8 and 6, and the
  // rule itself must turn them back to 0 before the buttons can come on again.
  slots.wSlotTools = 0;
  ChangeMenu(connectedInputs(), slots, controls);
  EXPECT_EQ(slots.wSlotOpe, 0);
  EXPECT_EQ(slots.wSlotSet, 0);
  EXPECT_EQ(slots.wSlotDsp, 0);
  EXPECT_EQ(slots.wSlotMnt, 0);
  EXPECT_EQ(enabledOf(controls), allGroupButtons());
  EXPECT_TRUE(controls[C::cmdServoWiz].enabled);
}

TEST(MenuRules, AWindowOpenedFromTheWizardKeepsItsGroupBlocked) {
  // The plot window opened by the wizard wrote 0 into the display slot when it
  // closed; the next rule run blocks the group again.
  MenuSlots slots{.wSlotOpe = 3, .wSlotSet = 4, .wSlotDsp = 0, .wSlotMnt = 6, .wSlotTools = 1};
  MainControls controls;
  ChangeMenu(connectedInputs(), slots, controls);
  EXPECT_EQ(slots.wSlotDsp, 8);
}

TEST(MenuRules, RestrictedOperationLeavesOnlyTheTerminal) {
  MenuInputs in = connectedInputs();
  in.boTermOnly = true;
  MenuSlots slots;
  MainControls controls;
  controls.enable(C::cmdServoWiz, true);  // as a former connection left it
  ChangeMenu(in, slots, controls);
  EXPECT_EQ(enabledOf(controls), std::vector<C>{C::cmdOpeTerm});
  EXPECT_FALSE(controls[C::cmdServoWiz].enabled) << "the wizard button of a former connection is not offered";
}

// In restricted operation the Tools frame and the frequency-response button
// show as the drive in use's status register 1 says, without a fresh read of
// a drive that may not answer; a register never read shows them hidden.
TEST(MenuRules, RestrictedOperationShowsTheToolsFrameByTheRegisterOfTheDriveInUse) {
  const struct {
    const char* name;
    std::int32_t lastStatusReg1;
    bool shown;
  } rows[] = {{"register never read", 0, false}, {"bit 5 clear", 0x01, false}, {"bit 5 set", 0x21, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MenuInputs in = connectedInputs();
    in.boTermOnly = true;
    in.lastStatusReg1 = row.lastStatusReg1;
    int freshReads = 0;
    // Answers with bit 5 set, so a rule that used this reader instead of lastStatusReg1 would show
    // the frame in the first two rows too; the counter also catches a needless read in the third.
    in.freshStatusReg1 = [&freshReads] {
      ++freshReads;
      return 0x21;
    };
    MenuSlots slots;
    MainControls controls;
    // As a former connection to a drive with bit 5 set left them.
    controls.show(C::fmTools, true);
    controls.show(C::cmdDspFRA, true);
    controls.show(C::cmdDspFFT, false);  // hidden as the window is drawn
    ChangeMenu(in, slots, controls);
    EXPECT_EQ(controls[C::fmTools].visible, row.shown);
    EXPECT_EQ(controls[C::cmdDspFRA].visible, row.shown);
    EXPECT_FALSE(controls[C::cmdDspFFT].visible);
    EXPECT_EQ(freshReads, 0) << "the drive is not asked again";
    EXPECT_EQ(enabledOf(controls), std::vector<C>{C::cmdOpeTerm});
  }
}

TEST(MenuRules, OfflineWithoutADriveVariant) {
  MenuSlots slots;
  MainControls controls;
  ChangeMenu(offlineInputs(false), slots, controls);
  EXPECT_FALSE(controls[C::cmdSetParam].enabled);
  EXPECT_FALSE(controls[C::cmdSetIO].enabled);
  EXPECT_TRUE(controls[C::cmdSetTable].enabled);
  EXPECT_TRUE(controls[C::cmdDspOscillo].enabled);
  EXPECT_TRUE(controls[C::cmdDspFRA].enabled);
  EXPECT_TRUE(controls[C::cmdDspFRA].visible);
  for (C off : {C::cmdDspParam, C::cmdDspIO, C::cmdDspAxis, C::cmdDspAlarm, C::cmdDspFFT}) {
    EXPECT_FALSE(controls[off].enabled) << mainControlName(off);
  }
  EXPECT_TRUE(controls[C::tbDrvType].enabled);
  EXPECT_FALSE(controls[C::cmdServoWiz].enabled);
}

TEST(MenuRules, OfflineWithTheParameterEditorOpenTheTableButtonComesBackOn) {
  MenuInputs in = offlineInputs(true);
  in.setParamShown = true;
  MenuSlots slots{.wSlotSet = 1};
  MainControls controls;
  ChangeMenuSet(in, slots, controls);
  EXPECT_FALSE(controls[C::cmdSetTable].enabled) << "the setting rule turns it off";
  EXPECT_FALSE(controls[C::tbDrvType].enabled);
  // Works on the controls the setting rule has just written, so the later call decides the table
  // button; in the opposite order it would end up off.
  ChangeMenuDsp(in, slots, controls);
  EXPECT_TRUE(controls[C::cmdSetTable].enabled) << "the display rule turns it on again";
}

TEST(MenuRules, PortOpenWithoutConnectionOnlyTurnsTheDriveTypeButtonOffInTheSettingRule) {
  MenuInputs in;
  in.boPortOpen = true;
  MenuSlots slots;
  MainControls controls;
  ChangeMenuSet(in, slots, controls);
  EXPECT_FALSE(controls[C::tbDrvType].enabled);
  // Still on from the fresh controls: with the port open but no active channel, the setting rule
  // leaves this button untouched.
  EXPECT_TRUE(controls[C::cmdSetParam].enabled);
}

TEST(MenuRules, IdleTurnsTheSettingAndDisplayGroupsOff) {
  MenuSlots slots;
  MainControls controls;
  ChangeMenu(MenuInputs{}, slots, controls);
  for (C c : {C::cmdSetParam, C::cmdSetTable, C::cmdSetIO, C::cmdDspOscillo, C::cmdDspFRA, C::cmdServoWiz,
              C::cmdOpeTerm}) {
    EXPECT_FALSE(controls[c].enabled) << mainControlName(c);
  }
  EXPECT_TRUE(controls[C::cmdMntParam].enabled) << "the maintenance rule leaves them to ChangeEnable";
}

TEST(MenuRules, TheInterfaceDecidesWhetherTheIOAssignmentButtonShows) {
  // Only 2 and 3 hide the button; the negative value counts as showing it.
  for (const auto& [iface, shown] : std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {3, false}, {-1, true}}) {
    MenuInputs in = connectedInputs();
    in.wDriveInterface = iface;
    MenuSlots slots;
    MainControls controls;
    ChangeMenuSet(in, slots, controls);
    EXPECT_EQ(controls[C::cmdSetIO].visible, shown) << "interface " << iface;
  }
}

TEST(MenuRules, StatusBitFiveShowsTheToolsFrameAndTheFrequencyResponseButton) {
  MenuSlots slots;
  MainControls controls;
  ChangeMenuDsp(connectedInputs(0x01), slots, controls);
  EXPECT_FALSE(controls[C::fmTools].visible);
  EXPECT_FALSE(controls[C::cmdDspFFT].visible);
  EXPECT_FALSE(controls[C::cmdDspFRA].visible);

  // Bit 5 alone is not enough. With the feature flags off the Tools frame stays hidden, and
  // cmdDspFFT shows in place of cmdDspFRA. The controls are reused, so cmdDspFFT was hidden by the
  // run before and must be shown by this one.
  MenuInputs plain = connectedInputs(0x20);
  plain.boFeatureFRA = false;
  plain.boFeatureTools = false;
  ChangeMenuDsp(plain, slots, controls);
  EXPECT_TRUE(controls[C::cmdDspFFT].visible);
  EXPECT_FALSE(controls[C::cmdDspFRA].visible);
  EXPECT_FALSE(controls[C::fmTools].visible);
}

TEST(MenuRules, TheDisplayRuleReadsStatusRegisterOneOnlyWhileConnected) {
  int reads = 0;
  MenuInputs in = offlineInputs(false);
  in.freshStatusReg1 = [&] { return ++reads; };
  MenuSlots slots;
  MainControls controls;
  ChangeMenuDsp(in, slots, controls);
  EXPECT_EQ(reads, 0);
  // The channel is already active, so opening the port completes the connection, and one run of
  // the rule then reads the register exactly once.
  in.boPortOpen = true;
  ChangeMenuDsp(in, slots, controls);
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace tev::shell
