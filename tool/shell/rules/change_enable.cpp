/*
 * Turns the port and channel flags into one of four states, uses that state as the column of a
 * constant table, and writes the chosen cell to the enabled or visible flag of each control in the
 * row. The fixed assignments after the table loop overwrite what it wrote, so they must stay
 * behind it. The caller's record is changed in place, and cells marked Keep let its former values
 * through.
 */
#include "tool/shell/rules/change_enable.h"

#include <array>
#include <initializer_list>

namespace tev::shell {
namespace {

enum class Prop { Enabled, Visible };

// A cell of the table: leave, on, off, or one of the two conditional cells.
enum class Cell {
  Keep,
  On,
  Off,
  OffWhenSingle,     // off in single-drive mode, else on
  OnWhenSingle,      // on in single-drive mode, else off
  ChannelList,       // off in single-drive mode; else on while optCh(1) is on
};

struct Row {
  std::initializer_list<MainControl> controls;
  Prop prop;
  // Indexed by the LinkState value, so the cells must keep the order of that enum: PortOpen is 1
  // and picks the second cell.
  std::array<Cell, 4> cells;  // Connected, PortOpen, Offline, Idle
};

using C = MainControl;
using enum Cell;

const Row kRows[] = {
    {{C::fPort}, Prop::Enabled, {On, On, On, On}},
    {{C::optPortOff, C::optPortOn}, Prop::Enabled, {Off, On, On, On}},
    {{C::cmbPort}, Prop::Enabled, {Off, Off, On, On}},
    {{C::fCh}, Prop::Enabled, {On, On, On, On}},
    {{C::optCh0}, Prop::Enabled, {Off, On, Off, Off}},
    {{C::optCh1}, Prop::Enabled, {Off, OffWhenSingle, Off, Off}},
    {{C::cmbCh}, Prop::Enabled, {Off, ChannelList, Off, Off}},
    {{C::cmdChOpe}, Prop::Enabled, {On, On, Off, On}},
    {{C::lblDriver2}, Prop::Visible, {OffWhenSingle, Off, Off, Off}},
    {{C::cmbCh}, Prop::Visible, {OnWhenSingle, On, On, On}},
    {{C::fMode, C::picMode1, C::txtMode0, C::picMode2, C::txtMode1}, Prop::Enabled, {On, Off, Off, Off}},
    {{C::cmdMode}, Prop::Enabled, {On, Off, Off, Off}},
    {{C::cmdOpeTerm, C::cmdOpeOpe, C::cmdSetParam, C::cmdSetTable, C::cmdSetIO, C::cmdDspOscillo, C::cmdDspParam,
      C::cmdDspIO, C::cmdDspAxis, C::cmdDspAlarm, C::cmdDspFFT, C::cmdDspFRA},
     Prop::Enabled,
     {Keep, Off, Keep, Off}},
    {{C::cmdMntParam, C::cmdMntTable, C::cmdMntIO, C::cmdMntBackup, C::cmdMntVersion},
     Prop::Enabled,
     {Keep, On, Keep, On}},
};

}  // namespace

LinkState linkStateOf(bool boPortOpen, bool boChActive) {
  if (boPortOpen) return boChActive ? LinkState::Connected : LinkState::PortOpen;
  return boChActive ? LinkState::Offline : LinkState::Idle;
}

bool ChangeEnable(const EnableInputs& in, MainControls& controls) {
  const LinkState state = linkStateOf(in.boPortOpen, in.boChActive);
  const auto column = static_cast<std::size_t>(state);
  for (const Row& row : kRows) {
    bool value = false;
    switch (row.cells[column]) {
      // This continues the row loop, so the row's controls are not written at all. While connected
      // or offline the menu-group buttons thus keep what the menu rules gave them.
      case Keep: continue;
      case On: value = true; break;
      case Off: value = false; break;
      case OffWhenSingle: value = !in.singleDrive; break;
      case OnWhenSingle: value = in.singleDrive; break;
      case ChannelList: value = !in.singleDrive && in.optCh1On; break;
    }
    for (MainControl c : row.controls) {
      if (row.prop == Prop::Enabled) {
        controls.enable(c, value);
      } else {
        controls.show(c, value);
      }
    }
  }
  controls.enable(C::tbOption, true);
  controls.chOpeCaptionId = state == LinkState::Connected ? kTextStop : kTextStart;
  // Takes back what the table allowed: in Idle, for example, cmdChOpe was just switched on and
  // goes off again here.
  if (in.boNoDrive) {
    for (MainControl c : {C::cmdChOpe, C::optCh0, C::optCh1, C::cmbCh}) controls.enable(c, false);
  }
  controls.enable(C::cmdInit, in.boReinitNeeded);
  // The table switches cmdMode on in the Connected column alone, so this has an effect only there.
  if (in.boTermOnly && controls[C::cmdMode].enabled) controls.enable(C::cmdMode, false);
  return state != LinkState::Connected;
}

}  // namespace tev::shell
