/*
 * Decides the buttons of the four menu groups, the wizard button and the Tools frame from the
 * connection state and the slot that each group holds. The Tools rule adjusts the slots first; the
 * operation, setting, display and maintenance rules then read them and write to the same control
 * record. Several rules write the wizard button, and a later one overrides an earlier one, so the
 * order of the calls is part of the result. Small tables drive the operation and setting groups,
 * while the other two compute the button from the slot number.
 */
#include "tool/shell/rules/menu_rules.h"

#include <array>
#include <optional>

namespace tev::shell {
namespace {

using C = MainControl;

// One row of a group's table: the enable state of each button of the group
// and of the wizard button (nullopt: unchanged).
struct GroupRow {
  std::int32_t slot;  // the slot value the row applies to
  // Sized for the largest group that uses rows; the operation group has two buttons and leaves the
  // third value false and unread.
  std::array<bool, 3> buttons;
  std::optional<bool> wizard;
  std::optional<bool> drvType;
};

constexpr std::array<C, 2> kOpeButtons = {C::cmdOpeOpe, C::cmdOpeTerm};
constexpr std::array<C, 3> kSetButtons = {C::cmdSetParam, C::cmdSetTable, C::cmdSetIO};
// The position is the slot value less one, which displayButton relies on: slot 3 is cmdDspIO.
constexpr std::array<C, 7> kDspButtons = {C::cmdDspOscillo, C::cmdDspParam, C::cmdDspIO, C::cmdDspAxis,
                                          C::cmdDspAlarm,   C::cmdDspFFT,   C::cmdDspFRA};
// cmdMntVersion is left out because it has no slot of its own and stays enabled while another
// maintenance view is open.
constexpr std::array<C, 4> kMntViews = {C::cmdMntParam, C::cmdMntTable, C::cmdMntIO, C::cmdMntBackup};

// Operation group while connected, by wSlotOpe (other values: both on).
constexpr GroupRow kOpeRows[] = {
    {1, {true, false}, false, std::nullopt},
    {2, {false, true}, false, std::nullopt},
    {kBlockedOpe, {false, false}, true, std::nullopt},
};

// Setting group while connected (and in offline work with a variant), by
// wSlotSet (other values: all three on).
constexpr GroupRow kSetRows[] = {
    {1, {true, false, false}, false, false},
    {2, {false, true, false}, false, std::nullopt},
    {3, {false, false, true}, false, std::nullopt},
    {kBlockedSet, {false, false, false}, true, std::nullopt},
};

template <std::size_t N>
void setAll(MainControls& controls, const std::array<C, N>& buttons, bool on) {
  for (C c : buttons) controls.enable(c, on);
}

// The first row that matches the slot decides everything. With no match, as for slot 0, all the
// group's buttons go on and the wizard and drive-type buttons are left as they were.
template <std::size_t N, std::size_t R>
void applyRows(MainControls& controls, const std::array<C, N>& buttons, const GroupRow (&rows)[R],
               std::int32_t slot) {
  for (const GroupRow& row : rows) {
    if (row.slot != slot) continue;
    for (std::size_t i = 0; i < N; ++i) controls.enable(buttons[i], row.buttons[i]);
    if (row.wizard) controls.enable(C::cmdServoWiz, *row.wizard);
    if (row.drvType) controls.enable(C::tbDrvType, *row.drvType);
    return;
  }
  setAll(controls, buttons, true);
}

// The Tools frame and the frequency-response button by bit 5 of status
// register 1.
void showToolsByStatus(const MenuInputs& in, std::int32_t reg1, MainControls& controls) {
  if ((reg1 & 0x20) != 0) {
    if (in.boFeatureTools) controls.show(C::fmTools, true);
    // Only the chosen button is made visible; the other keeps its state until bit 5 is clear, when
    // both are hidden.
    controls.show(in.boFeatureFRA ? C::cmdDspFRA : C::cmdDspFFT, true);
  } else {
    controls.show(C::fmTools, false);
    controls.show(C::cmdDspFFT, false);
    controls.show(C::cmdDspFRA, false);
  }
}

}  // namespace

MainControl displayButton(std::int32_t slot) {
  // Count stands for no button and must not be used to index the control record, as it lies one
  // past its end.
  return slot >= 1 && slot <= 7 ? kDspButtons[static_cast<std::size_t>(slot - 1)] : C::Count;
}

void ChangeMenuTools(const MenuInputs& in, MenuSlots& slots, MainControls& controls) {
  if (in.boTermOnly) {
    // Only the terminal is usable; the slots are left as they are.
    controls.enable(C::cmdServoWiz, false);
    return;
  }
  if (!in.connected()) {
    controls.enable(C::cmdServoWiz, false);
    return;
  }
  if (slots.wSlotTools == 1) {
    controls.enable(C::cmdServoWiz, true);
    // The blocked values make the rules that run next switch their groups off: the operation rule,
    // for example, finds its kBlockedOpe row and disables both buttons.
    slots.wSlotOpe = kBlockedOpe;
    slots.wSlotSet = kBlockedSet;
    slots.wSlotDsp = kBlockedDsp;
    slots.wSlotMnt = kBlockedMnt;
    return;
  }
  // Only the blocked value is cleared, so the slot of a view that is open, such as 2, is kept.
  if (slots.wSlotOpe == kBlockedOpe) slots.wSlotOpe = 0;
  if (slots.wSlotSet == kBlockedSet) slots.wSlotSet = 0;
  if (slots.wSlotDsp == kBlockedDsp) slots.wSlotDsp = 0;
  if (slots.wSlotMnt == kBlockedMnt) slots.wSlotMnt = 0;
  // With a view still open the wizard button is not released here; the rule of that group switches
  // it off.
  if (slots.wSlotOpe != 0 || slots.wSlotSet != 0 || slots.wSlotDsp != 0 || slots.wSlotMnt != 0) return;
  controls.enable(C::cmdServoWiz, true);
}

void ChangeMenuOpe(const MenuInputs& in, const MenuSlots& slots, MainControls& controls) {
  if (in.boTermOnly) {
    controls.enable(C::cmdOpeOpe, false);
    controls.enable(C::cmdOpeTerm, true);
    return;
  }
  if (!in.connected()) {
    setAll(controls, kOpeButtons, false);
    return;
  }
  applyRows(controls, kOpeButtons, kOpeRows, slots.wSlotOpe);
}

void ChangeMenuSet(const MenuInputs& in, const MenuSlots& slots, MainControls& controls) {
  if (in.boTermOnly) {
    setAll(controls, kSetButtons, false);
    return;
  }
  if (in.connected()) {
    applyRows(controls, kSetButtons, kSetRows, slots.wSlotSet);
  } else if (in.boPortOpen) {
    // The setting buttons are not touched in this state; the PortOpen column in ChangeEnable is
    // what switches them off.
    controls.enable(C::tbDrvType, false);
  } else if (in.offline()) {
    if (!in.variantChosen) {
      // cmdSetTable is left out here because the display rule enables it for offline work, with or
      // without a variant.
      controls.enable(C::cmdSetParam, false);
      controls.enable(C::cmdSetIO, false);
    } else {
      applyRows(controls, kSetButtons, kSetRows, slots.wSlotSet);
    }
    // Must follow applyRows, whose row for slot 1 also writes this button; in offline work the
    // value set here counts.
    controls.enable(C::tbDrvType, !in.setParamShown);
  } else {
    setAll(controls, kSetButtons, false);
  }
  controls.show(C::cmdSetIO, in.wDriveInterface != 2 && in.wDriveInterface != 3);
}

void ChangeMenuDsp(const MenuInputs& in, const MenuSlots& slots, MainControls& controls) {
  if (in.boTermOnly) {
    setAll(controls, kDspButtons, false);
    showToolsByStatus(in, in.lastStatusReg1, controls);
    return;
  }
  if (in.connected()) {
    if (slots.wSlotDsp >= 1 && slots.wSlotDsp <= 7) {
      setAll(controls, kDspButtons, false);
      controls.enable(displayButton(slots.wSlotDsp), true);
      controls.enable(C::cmdServoWiz, false);
    } else if (slots.wSlotDsp == kBlockedDsp) {
      setAll(controls, kDspButtons, false);
      controls.enable(C::cmdServoWiz, true);
    } else {
      setAll(controls, kDspButtons, true);
    }
    // An empty function object would throw when called, so it is replaced by 0, which hides the
    // Tools frame and both frequency buttons.
    showToolsByStatus(in, in.freshStatusReg1 ? in.freshStatusReg1() : 0, controls);
    return;
  }
  if (in.offline()) {
    // Runs after the setting rule and so overrides it: with slot 1 in offline work that rule
    // switches cmdSetTable off, and it is on again here.
    controls.enable(C::cmdSetTable, true);
    controls.enable(C::cmdDspOscillo, true);
    for (C c : {C::cmdDspParam, C::cmdDspIO, C::cmdDspAxis, C::cmdDspAlarm, C::cmdDspFFT}) controls.enable(c, false);
    if (in.boFeatureFRA) {
      controls.show(C::cmdDspFRA, true);
      controls.enable(C::cmdDspFRA, true);
    }
    controls.enable(C::cmdServoWiz, false);
    return;
  }
  controls.enable(C::cmdSetTable, false);
  setAll(controls, kDspButtons, false);
  controls.enable(C::cmdServoWiz, false);
}

void ChangeMenuMnt(const MenuInputs& in, const MenuSlots& slots, MainControls& controls) {
  if (in.boTermOnly) {
    setAll(controls, kMntViews, false);
    controls.enable(C::cmdMntVersion, false);
    return;
  }
  // Without an active channel the maintenance buttons keep the state they had.
  if (!in.boChActive) return;
  if (slots.wSlotMnt >= 1 && slots.wSlotMnt <= 4) {
    setAll(controls, kMntViews, false);
    controls.enable(kMntViews[static_cast<std::size_t>(slots.wSlotMnt - 1)], true);
    controls.enable(C::cmdMntVersion, true);
    controls.enable(C::cmdServoWiz, false);
  } else if (slots.wSlotMnt == kBlockedMnt) {
    setAll(controls, kMntViews, false);
    controls.enable(C::cmdMntVersion, false);
    controls.enable(C::cmdServoWiz, true);
  } else {
    setAll(controls, kMntViews, true);
    controls.enable(C::cmdMntVersion, true);
  }
}

void ChangeMenu(const MenuInputs& in, MenuSlots& slots, MainControls& controls) {
  // Has to come first, since it blocks or frees the slots that the other four read.
  ChangeMenuTools(in, slots, controls);
  ChangeMenuOpe(in, slots, controls);
  ChangeMenuSet(in, slots, controls);
  ChangeMenuDsp(in, slots, controls);
  ChangeMenuMnt(in, slots, controls);
}

}  // namespace tev::shell
