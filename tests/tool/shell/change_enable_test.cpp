/*
 * Checks the rules that set the main window's controls from the state of the port, the connection
 * and the drive selection. Each row of a table feeds one set of inputs to ChangeEnable, which
 * changes the controls in place and returns a flag; the loop then compares that flag, the listed
 * controls and the start/stop caption. Two shorter tests cover the menu buttons the call must
 * leave alone and the mapping of port and connection to a link state.
 */
#include "tool/shell/rules/change_enable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tev::shell {
namespace {

using C = MainControl;

// Expected enabled (E) and visible (V) states of named controls.
struct Expect {
  C control;
  // In EnableCase::visible this holds the expected visibility instead, as both lists share the
  // type.
  bool enabled;
};

// A row checks just the controls it lists, so an empty visible list says nothing about visibility.
struct EnableCase {
  const char* name;
  // Inputs a row leaves out keep the defaults of EnableInputs.
  EnableInputs in;
  std::vector<Expect> enabled;
  std::vector<Expect> visible;
  std::int32_t caption;
  // The expected return value: false only in the rows with both port and channel active. Offline
  // work has an active channel but a closed port, so it expects true.
  bool noDriveOnline;
};

MainControls allOn() { return MainControls{}; }

TEST(ChangeEnable, TheFourStatesAndTheirOverrides) {
  // Neighbouring rows differ in few inputs to isolate a rule. With the port open and several
  // drives, turning optCh1On off disables cmbCh but leaves optCh1 enabled; singleDrive then
  // disables both even with optCh1On set.
  const std::vector<EnableCase> cases = {
      {"connected, single drive",
       {.boPortOpen = true, .boChActive = true, .singleDrive = true},
       {{C::optPortOff, false}, {C::optPortOn, false}, {C::cmbPort, false}, {C::optCh0, false}, {C::optCh1, false},
        {C::cmbCh, false}, {C::cmdChOpe, true}, {C::fMode, true}, {C::picMode1, true}, {C::cmdMode, true},
        {C::cmdInit, false}, {C::tbOption, true}},
       {{C::cmbCh, true}, {C::lblDriver2, false}},
       kTextStop,
       false},
      {"connected on a multi-drop line",
       {.boPortOpen = true, .boChActive = true, .singleDrive = false},
       {{C::cmdChOpe, true}},
       {{C::cmbCh, false}, {C::lblDriver2, true}},
       kTextStop,
       false},
      {"restricted operation",
       {.boPortOpen = true, .boChActive = true, .singleDrive = true, .boTermOnly = true},
       {{C::cmdMode, false}, {C::cmdChOpe, true}, {C::fMode, true}},
       {},
       kTextStop,
       false},
      {"port open, several drives, several-drives option on",
       {.boPortOpen = true, .boChActive = false, .singleDrive = false, .optCh1On = true},
       {{C::optPortOn, true}, {C::cmbPort, false}, {C::optCh0, true}, {C::optCh1, true}, {C::cmbCh, true},
        {C::cmdChOpe, true}, {C::fMode, false}, {C::cmdMode, false}, {C::cmdOpeTerm, false},
        {C::cmdDspFRA, false}, {C::cmdMntParam, true}, {C::cmdMntVersion, true}},
       {{C::cmbCh, true}, {C::lblDriver2, false}},
       kTextStart,
       true},
      {"port open, several drives, one-drive option on",
       {.boPortOpen = true, .boChActive = false, .singleDrive = false, .optCh1On = false},
       {{C::cmbCh, false}, {C::optCh1, true}},
       {},
       kTextStart,
       true},
      {"port open, single-drive mode",
       {.boPortOpen = true, .boChActive = false, .singleDrive = true, .optCh1On = true},
       {{C::optCh1, false}, {C::cmbCh, false}},
       {},
       kTextStart,
       true},
      {"offline work",
       {.boPortOpen = false, .boChActive = true},
       {{C::cmdChOpe, false}, {C::optPortOn, true}, {C::optPortOff, true}, {C::cmbPort, true}, {C::fMode, false},
        {C::cmdMode, false}, {C::optCh0, false}},
       {},
       kTextStart,
       true},
      {"port closed and idle",
       {.boPortOpen = false, .boChActive = false},
       {{C::cmdChOpe, true}, {C::cmbPort, true}, {C::cmdOpeOpe, false}, {C::cmdSetIO, false},
        {C::cmdMntBackup, true}},
       {},
       kTextStart,
       true},
      {"a scan that found no drive",
       {.boPortOpen = true, .boChActive = false, .singleDrive = false, .boNoDrive = true, .optCh1On = true},
       {{C::cmdChOpe, false}, {C::optCh0, false}, {C::optCh1, false}, {C::cmbCh, false}},
       {},
       kTextStart,
       true},
      {"a link error while connected",
       {.boPortOpen = true, .boChActive = true, .boReinitNeeded = true},
       {{C::cmdInit, true}},
       {},
       kTextStop,
       false},
  };
  for (const auto& c : cases) {
    MainControls controls = allOn();
    // Both controls start opposite to what the first row expects (tbOption on, cmdInit off), so
    // that row passes only if ChangeEnable writes them.
    controls.enable(C::tbOption, false);
    controls.enable(C::cmdInit, true);
    EXPECT_EQ(ChangeEnable(c.in, controls), c.noDriveOnline) << c.name;
    for (const auto& e : c.enabled) {
      EXPECT_EQ(controls[e.control].enabled, e.enabled) << c.name << ": " << mainControlName(e.control) << " enabled";
    }
    // Here e.enabled is read as the visible state.
    for (const auto& e : c.visible) {
      EXPECT_EQ(controls[e.control].visible, e.enabled) << c.name << ": " << mainControlName(e.control) << " visible";
    }
    EXPECT_EQ(controls.chOpeCaptionId, c.caption) << c.name;
  }
}

TEST(ChangeEnable, MenuButtonsAreLeftToTheMenuRulesWhileConnectedOrOffline) {
  for (const EnableInputs in : {EnableInputs{.boPortOpen = true, .boChActive = true},
                                EnableInputs{.boPortOpen = false, .boChActive = true}}) {
    MainControls controls;
    // Turned off beforehand, so the checks fail if ChangeEnable switches them on. With the port
    // merely open, the table above expects cmdMntVersion to be enabled.
    controls.enable(C::cmdOpeTerm, false);
    controls.enable(C::cmdMntVersion, false);
    ChangeEnable(in, controls);
    EXPECT_FALSE(controls[C::cmdOpeTerm].enabled);
    EXPECT_FALSE(controls[C::cmdMntVersion].enabled);
  }
}

// The first argument is the open port, the second the active channel; the four combinations are
// covered.
TEST(ChangeEnable, StateOfPortAndConnection) {
  EXPECT_EQ(linkStateOf(true, true), LinkState::Connected);
  EXPECT_EQ(linkStateOf(true, false), LinkState::PortOpen);
  EXPECT_EQ(linkStateOf(false, true), LinkState::Offline);
  EXPECT_EQ(linkStateOf(false, false), LinkState::Idle);
}

}  // namespace
}  // namespace tev::shell
