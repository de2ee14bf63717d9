#include "tool/shell/main/main_model.h"

#include <chrono>

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/util/com_ports.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/rules/change_enable.h"
#include "tool/shell/rules/menu_rules.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

using C = MainControl;

namespace {

constexpr std::int32_t kCaptionConnect = 1113;  // progress caption of the sequence
constexpr std::int32_t kCaptionScan = 1116;     // progress caption of the line scan
constexpr std::int32_t kBaudRate = 38400;

// The port list's entry whose text is `number`, or -1.
std::int32_t portEntry(const MainView& view, const std::string& number) {
  for (std::size_t i = 0; i < view.ports.size(); ++i) {
    if (!number.empty() && view.ports[i] == number) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Chooses entry `index` of the port list; the tool tip names that port.
void choosePort(MainView& view, std::int32_t index) {
  view.portIndex = index;
  if (index >= 0 && static_cast<std::size_t>(index) < view.portNames.size()) {
    view.portToolTip = view.portNames[static_cast<std::size_t>(index)];
  }
}

}  // namespace

std::string windowTitle(std::int32_t family, bool boChActive) {
  std::string title = services::csGetLangText(services::kTextProgramTitle);
  if (family != -1 && boChActive) {
    title += " - [" + services::csGetLangText(services::kTextFamilyNameBase + family) + "]";
  } else {
    title += " - [No Connect]";
  }
  return title;
}

std::string channelEntryText(std::int32_t ch, const std::string& base) {
  return "CH" + std::to_string(ch - 1) + ":" + base;
}

MainModel::MainModel(MainHost& host, ProgramContext& context) : MainModel(host, context, Options{}) {}

MainModel::MainModel(MainHost& host, ProgramContext& context, Options options)
    : host_(host), context_(context), options_(std::move(options)), sequence_(*this, context, options_.clock) {
  if (!options_.definitionSteps) options_.definitionSteps = [this] { return programDefinitionSteps(context_); };
  if (!options_.ports) options_.ports = services::boGetComPortList;
  // Hidden as the window is drawn: the two frequency-response buttons (the
  // display rule shows one), the developer listing and the connected channel's
  // label.
  for (C hidden : {C::cmdDspFFT, C::cmdDspFRA, C::cmdTest2, C::lblDriver2}) view_.controls.show(hidden, false);
}

// ---- load, activation, close ----

bool MainModel::Load() {
  vEnableFormCtrls(false);
  sequence_.vInitReset();
  context_.cAmp().putCycleTime(context_.settings.wCommT0);
  context_.cAmp().putBaudRate(kBaudRate);
  exitRequested_ = false;
  busy_ = false;
  closing_ = false;
  scanning_ = false;
  scanDone_ = false;
  firstActivate_ = true;
  MakePortList();
  view_.controls.show(C::fmTools, false);
  if (!context_.connection.boFeatureTools) view_.controls.show(C::tbDrvType, false);
  vEnableFormCtrls(false);
  context_.driveModel().io.vResetIoTables();
  (void)model::wLoadAlarmKindType(context_.driveModel(),
                                  model::definitionSource(context_.drive.wDriveFamily, context_.settings.wLanguage));
  sequence_.vInitReset();
  if (!context_.connection.boPortOpen) {
    const bool loaded =
        loadDefinitionsAtStart(options_.definitionSteps(), [this](const std::string& text) { host_.showMessage(text); },
                               context_.drive.wDriveFamily, context_.settings.wLanguage);
    if (!loaded) {
      host_.endProgram();
      return false;
    }
  }
  MenuSlots& slots = context_.menuSlots;
  slots.wSlotOpe = slots.wSlotSet = slots.wSlotDsp = slots.wSlotMnt = 0;
  render();
  return true;
}

void MainModel::Activate() {
  // An activation that arrives while one runs (its message passes let window
  // events in) is the same activation: it must not start the set-up twice.
  if (activating_) return;
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(activating_);
  if (!busy_ && firstActivate_) firstActivation();
  if (busy_) {
    if (host_.progressShown()) {
      host_.focusProgress();
    } else {
      busy_ = false;
    }
  } else if (!exitRequested_ && !menuLocked_) {
    RedrawMotorStatus();
    ChangeMenu();
    ChangeEnable();
  }
}

void MainModel::firstActivation() {
  host_.restoreWindowRect();
  if (context_.settings.wComPort != 0) {
    const std::int32_t saved = portEntry(view_, std::to_string(context_.settings.wComPort));
    if (saved >= 0) choosePort(view_, saved);
    if (view_.optPortOn) {
      context_.connection.boPortOpen = false;
    } else {
      view_.optPortOn = true;  // its handler does nothing during the first activation
    }
    PortOpen();
  } else {
    context_.connection.boPortOpen = false;
    // The load's MakePortList chose the entry: the first one at start-up, the
    // port chosen before a reload after the options dialog while it is listed.
    if (view_.portIndex < 0 && !view_.ports.empty()) choosePort(view_, 0);
    view_.optPortOn = false;
    PortClose();
  }
  const std::int32_t option = context_.settings.wActiveCh != 0 ? 1 : 0;
  if (view_.chOption == option) {
    MakeCh();
  } else {
    scanning_ = true;
    view_.chOption = option;
    ChangeChOption();
    MakeCh();
    scanning_ = false;
  }
  firstActivate_ = false;
  vEnableFormCtrls(true);
  RedrawSignal();
  ChangeMenu();
  ChangeEnable();
  host_.closeSplash();
}

CloseDecision MainModel::QueryUnload() {
  // Busy means a sequence or a scan runs; a failed run leaves the flag set
  // until the next activation, which must not keep the window from closing.
  if (busy_ && !sequence_.active() && !scanning_ && !host_.progressShown()) busy_ = false;
  if (!exitRequested_ && (busy_ || optChanged_)) {
    Activate();
    return CloseDecision::Refuse;
  }
  // The exit button closes also during a connection sequence: it ends through
  // the abort phase, which closes the channel and the protected parameters.
  if (sequence_.active()) sequence_.abort();
  host_.stopAction();
  if (context_.cAmp().GetEventQue() != 0 && context_.connection.boPortOpen) {
    closing_ = true;
    host_.startQuitTimer();
    vEnableFormCtrls(false);
    return CloseDecision::Postpone;
  }
  host_.saveWindowRect();
  for (const auto& finish : context_.beforeLinkClose) finish();
  if (context_.connection.boChActive) ChannelOnOff(true);
  services::pumpEvents();
  if (context_.connection.boPortOpen) {
    context_.cAmp().ClosePort();
    context_.connection.boPortOpen = false;
  }
  sequence_.vInitReset();
  host_.unloadOtherWindows();
  services::vSaveSettings(context_.settings);
  waitPumping(std::chrono::milliseconds(500));
  services::vCloseTimer();
  closing_ = true;
  for (int round = 0; round < 3; ++round) {
    services::pumpEvents();
    waitPumping(std::chrono::milliseconds(200));
  }
  host_.unloadOtherWindows();
  if (exitRequested_) host_.endProgram();
  return CloseDecision::Proceed;
}

bool MainModel::QuitTimerTick() {
  if (context_.cAmp().GetEventQue() != 0) return false;
  host_.stopQuitTimer();
  return true;
}

// ---- port and channel controls ----

void MainModel::optPortOnClick() {
  if (firstActivate_ || scanning_) return;
  view_.optPortOn = true;
  view_.controls.enable(C::optPortOn, false);
  view_.controls.enable(C::optPortOff, false);
  render();
  services::pumpEvents();
  PortOpen();
}

void MainModel::optPortOffClick() {
  if (firstActivate_ || scanning_) return;
  view_.optPortOn = false;
  view_.controls.enable(C::optPortOn, false);
  view_.controls.enable(C::optPortOff, false);
  render();
  services::pumpEvents();
  PortClose();
  const std::int32_t former = context_.settings.wComPort;
  MakePortList();
  const std::string wanted = std::to_string(former);
  for (std::size_t i = 0; i < view_.ports.size(); ++i) {
    if (view_.ports[i] == wanted) view_.portIndex = static_cast<std::int32_t>(i);
  }
  context_.settings.wComPort = 0;
  render();
}

void MainModel::cmbPortClick(std::int32_t index) {
  if (index >= 0 && index < static_cast<std::int32_t>(view_.ports.size())) view_.portIndex = index;
  if (firstActivate_) return;
  PortChange();
}

void MainModel::optChClick(std::int32_t option) {
  view_.chOption = option == 1 ? 1 : 0;
  if (firstActivate_) return;
  ChangeChOption();
}

void MainModel::cmbChClick(std::int32_t index) {
  if (index >= 0 && index < static_cast<std::int32_t>(view_.channels.size())) view_.channelIndex = index;
  if (scanning_ || view_.channelIndex < 0) return;
  const std::string& text = view_.channels[static_cast<std::size_t>(view_.channelIndex)].text;
  const auto colon = text.find(':');
  view_.channelToolTip = colon == std::string::npos ? text : text.substr(colon + 1);
  render();
}

void MainModel::cmdChOpeClick() {
  if (firstActivate_) return;
  ChannelOnOff(true);
}

void MainModel::MakePortList() {
  // A refill keeps the chosen port while it is still listed, so that the
  // reload after the options dialog shows the port chosen before it; else the
  // first entry is chosen.
  const bool chosen = view_.portIndex >= 0 && static_cast<std::size_t>(view_.portIndex) < view_.ports.size();
  const std::string former = chosen ? view_.ports[static_cast<std::size_t>(view_.portIndex)] : std::string();
  view_.ports.clear();
  view_.portNames.clear();
  options_.ports(view_.ports, view_.portNames);
  const std::int32_t kept = portEntry(view_, former);
  choosePort(view_, kept >= 0 ? kept : (view_.ports.empty() ? -1 : 0));
}

void MainModel::PortOpen() {
  context_.connection.boReinitNeeded = false;
  context_.connection.boNoDrive = false;
  context_.connection.boTermOnly = false;
  if (!context_.connection.boPortOpen) {
    if (context_.connection.boChActive) ChannelOnOff(false);
    if (context_.wrappers.wAmpClosePort() == amp::RET_OK) {
      context_.connection.boPortOpen = false;
      context_.settings.wComPort = 0;
      context_.settings.wActiveCh = 0;
      view_.chOption = 0;
    }
  }
  scanDone_ = false;
  if (!context_.connection.boPortOpen) {
    context_.settings.wComPort = 0;
    if (view_.portIndex >= 0 && static_cast<std::size_t>(view_.portIndex) < view_.ports.size()) {
      context_.settings.wComPort = std::atoi(view_.ports[static_cast<std::size_t>(view_.portIndex)].c_str());
    }
    bool found = false;
    if (context_.wrappers.wAmpOpenPort(context_.settings.wComPort) == amp::RET_OK) {
      context_.connection.boPortOpen = true;
      MakeCh();
      found = !context_.connection.boNoDrive;
    }
    if (!found) backToPortOff();
  }
  ChangeEnable();
  ChangeMenu();
  RedrawSignal();
}

void MainModel::backToPortOff() {
  // Back to the port-off option: the port closes and offline work starts.
  // During the first activation the option's handler does not run, so the
  // port is closed here the same way.
  const bool handlerRuns = !firstActivate_ && !scanning_;
  view_.optPortOn = false;
  if (handlerRuns) {
    optPortOffClick();
  } else {
    PortClose();
  }
  context_.wrappers.wAmpClosePort();
  context_.connection.boPortOpen = false;
  context_.settings.wComPort = 0;
}

void MainModel::PortClose() {
  view_.controls.enable(C::optPortOn, false);
  view_.controls.enable(C::optPortOff, false);
  context_.connection.boReinitNeeded = false;
  context_.connection.boNoDrive = false;
  context_.connection.boTermOnly = false;
  if (context_.connection.boPortOpen) {
    if (context_.connection.boChActive) ChannelOnOff(false);
    if (context_.wrappers.wAmpClosePort() == amp::RET_OK) {
      context_.connection.boPortOpen = false;
      context_.settings.wActiveCh = 0;
      view_.chOption = 0;
    }
  }
  view_.controls.enable(C::optPortOn, true);
  view_.controls.enable(C::optPortOff, true);
  ChannelOnOff(false);
  ChangeEnable();
  ChangeMenu();
  RedrawSignal();
}

void MainModel::PortChange() {
  scanDone_ = false;
  if (context_.connection.boPortOpen) PortClose();
  if (view_.optPortOn) PortOpen();
  if (view_.portIndex >= 0 && static_cast<std::size_t>(view_.portIndex) < view_.portNames.size()) {
    view_.portToolTip = view_.portNames[static_cast<std::size_t>(view_.portIndex)];
  }
  render();
}

void MainModel::ChangeChOption() {
  if (scanning_) return;
  if (context_.connection.boPortOpen) MakeCh();
  MainControls& c = view_.controls;
  if (view_.channels.empty()) {
    context_.connection.boNoDrive = true;
    for (C control : {C::cmdChOpe, C::cmbCh, C::optCh0, C::optCh1}) c.enable(control, false);
  } else if (view_.chOption == 1) {
    for (C control : {C::cmdChOpe, C::cmbCh, C::optCh0, C::optCh1}) c.enable(control, true);
    view_.channelIndex = 0;
  } else if (view_.channels.size() < 2) {
    c.enable(C::cmdChOpe, true);
    c.enable(C::cmbCh, false);
    c.enable(C::optCh1, true);
    c.enable(C::optCh0, true);
  } else {
    c.enable(C::cmdChOpe, true);
    c.enable(C::cmbCh, true);
    c.enable(C::optCh0, false);
    c.enable(C::optCh1, true);
    view_.channelIndex = 0;
    view_.chOption = 1;
  }
  render();
}

void MainModel::MakeCh() {
  if (closing_ || scanDone_ || !context_.connection.boPortOpen) return;
  MainControls& c = view_.controls;
  view_.lblDriver.clear();
  view_.channels.clear();
  view_.channelIndex = -1;
  vEnableFormCtrls(false, C::cmdChOpe);
  c.enable(C::cmdChOpe, false);
  busy_ = true;
  scanning_ = true;
  render();
  if (context_.settings.wConnectMode != 0) {
    std::int32_t rc = 0;
    const std::string base = context_.wrappers.csAmpProbeCh(0, rc);
    vEnableFormCtrls(true, C::cmdChOpe);
    if (rc == amp::RET_OK) {
      view_.lblDriver = base;
      c.enable(C::cmdChOpe, true);
      c.enable(C::optCh0, true);
      c.enable(C::cmbCh, false);
      c.enable(C::optCh1, false);
    } else {
      context_.connection.boNoDrive = true;
      for (C control : {C::cmdChOpe, C::cmbCh, C::optCh0, C::optCh1}) c.enable(control, false);
    }
  } else {
    host_.showProgress(kCaptionScan, 10.0);
    host_.changeMousePointer(11);
    std::string last;
    for (std::int32_t ch = 1; ch <= 10; ++ch) {
      host_.stepProgress();
      services::pumpEvents();
      std::int32_t rc = 0;
      const std::string base = context_.wrappers.csAmpProbeCh(ch, rc);
      if (rc == amp::RET_OK) {
        last = base;
        view_.channels.push_back({channelEntryText(ch, base), ch});
      }
    }
    host_.closeProgress();
    host_.changeMousePointer(0);
    host_.focusMain();
    vEnableFormCtrls(true, C::cmdChOpe);
    if (view_.channels.empty()) {
      context_.connection.boNoDrive = true;
      for (C control : {C::cmdChOpe, C::cmbCh, C::optCh0, C::optCh1}) c.enable(control, false);
    } else {
      view_.lblDriver = last;
      view_.channelIndex = 0;
      if (view_.chOption == 0 && view_.channels.size() > 1) {
        c.enable(C::cmdChOpe, true);
        c.enable(C::cmbCh, true);
        c.enable(C::optCh1, true);
        c.enable(C::optCh0, false);
        view_.chOption = 1;
      } else if (view_.chOption == 0) {
        c.enable(C::cmdChOpe, true);
        c.enable(C::optCh1, true);
        c.enable(C::optCh0, true);
        c.enable(C::cmbCh, false);
      } else {
        for (C control : {C::cmdChOpe, C::cmbCh, C::optCh0, C::optCh1}) c.enable(control, true);
      }
    }
  }
  busy_ = false;
  scanning_ = false;
  scanDone_ = true;
  render();
}

void MainModel::setStartCaption(bool stop) { view_.controls.chOpeCaptionId = stop ? kTextStop : kTextStart; }

void MainModel::ChannelOnOff(bool boApplyRules) {
  ConnectionState& s = context_.connection;
  if (s.boPortOpen && s.boChActive) {
    host_.rebootForm();
    const std::int32_t ch = context_.settings.wActiveCh;
    // A channel that refuses to close stays connected while the link still
    // serves it. When its link is down (the channel failed, or a failed
    // re-initialisation left it closed), nothing is left to close: the
    // connection ends as on a successful stop, so that the window never
    // shows a connection that no longer exists.
    if (context_.wrappers.wAmpCloseCh(ch) == amp::RET_OK || channelLinkDown(ch)) {
      setStartCaption(false);
      s.boChActive = false;
      context_.settings.wActiveCh = 0;
    }
    host_.unloadOtherWindows();
    s.boReinitNeeded = false;
    s.boTermOnly = false;
    context_.settings.wActiveCh = 0;
    clearDriveKinds(context_.drive);
    context_.wrappers.vClearStatusRegisters();
    if (boApplyRules) applyRulesAndSignal();
  } else if (s.boPortOpen) {
    busy_ = true;
    sequence_.start();
  } else if (s.boChActive) {
    host_.rebootForm();
    host_.unloadOtherWindows();
    setStartCaption(false);
    s.boReinitNeeded = false;
    s.boTermOnly = false;
    s.boChActive = false;
    context_.settings.wActiveCh = 0;
    clearDriveKinds(context_.drive);
    if (boApplyRules) applyRulesAndSignal();
    vDrvTypeButtonEnable(false);
    context_.drive.szParamDefName.clear();
  } else {
    setStartCaption(true);
    s.boReinitNeeded = false;
    s.boTermOnly = false;
    s.boChActive = true;
    clearDriveKinds(context_.drive);
    context_.driveModel().params.vMergeParamList();
    context_.driveModel().monitors.vMergeMonitorList();
    if (boApplyRules) applyRulesAndSignal();
    vDrvTypeButtonEnable(true);
  }
  render();
}

void MainModel::applyRulesAndSignal() {
  ChangeEnable();
  ChangeMenu();
  RedrawSignal();
}

void MainModel::cmdInitClick() {
  const std::int32_t ch = context_.settings.wActiveCh;
  context_.wrappers.wAmpCloseCh(ch);
  // A re-initialisation that fails (the drive does not answer, or has gone)
  // leaves boReinitNeeded set, without a message, so that Init stays
  // enabled; the other controls show the state as it now is.
  const bool reopened = context_.wrappers.wAmpOpenCh(ch) == amp::RET_OK;
  if (reopened && (context_.wrappers.wAmpInit(ch) == amp::RET_OK || context_.wrappers.wAmpInit(ch) == amp::RET_OK)) {
    context_.wrappers.wAmpSetT0(ch, context_.settings.wCommT0);
    context_.connection.boReinitNeeded = false;
    context_.connection.boTermOnly = false;
  }
  applyRulesAndSignal();
}

bool MainModel::channelLinkDown(std::int32_t ch) {
  return context_.cAmp().GetCommandStatus(ch, amp::TRANSIENT) != amp::RET_OK;
}

// ---- redraws and rules ----

void MainModel::RedrawSignal() {
  if (closing_ || firstActivate_) return;
  const services::DriveGlobals& drive = context_.drive;
  const bool active = context_.connection.boChActive;
  // After a link failure the drive's state is unknown until a
  // re-initialisation succeeds: the lamps are dark rather than show a lost
  // drive as ready.
  const bool known = active && !context_.connection.boReinitNeeded;
  view_.mode1 = !known ? Lamp::Black : drive.boMotorless ? Lamp::Yellow : Lamp::Green;
  view_.mode2 = !known ? Lamp::Black : drive.boMotorlessNoPower ? Lamp::Yellow : Lamp::Green;
  view_.title = windowTitle(context_.drive.wDriveFamily, active);
  render();
}

void MainModel::RedrawMotorStatus() {
  if (closing_) return;
  if (host_.monitorRunning() || !context_.connection.boChActive) return;
  const std::int32_t ch = context_.settings.wActiveCh;
  context_.wrappers.GetMotorless(ch);
  context_.wrappers.wAmpGetT0(ch, context_.settings.wCommT0);
  context_.cAmp().putCycleTime(context_.settings.wCommT0);
  RedrawSignal();
  host_.checkScopeMode();
}

void MainModel::ChangeEnable() {
  if (closing_ || firstActivate_) return;
  const ConnectionState& s = context_.connection;
  const EnableInputs in{.boPortOpen = s.boPortOpen,
                        .boChActive = s.boChActive,
                        .singleDrive = context_.settings.wConnectMode == 1,
                        .boNoDrive = s.boNoDrive,
                        .boReinitNeeded = s.boReinitNeeded,
                        .boTermOnly = s.boTermOnly,
                        .optCh1On = view_.chOption == 1};
  context_.connection.boNoDriveOnline = shell::ChangeEnable(in, view_.controls);
  render();
}

void MainModel::ChangeMenu() {
  if (closing_ || firstActivate_) return;
  const ConnectionState& s = context_.connection;
  MenuInputs in;
  in.boTermOnly = s.boTermOnly;
  in.boPortOpen = s.boPortOpen;
  in.boChActive = s.boChActive;
  in.wDriveInterface = context_.drive.wDriveInterface;
  in.variantChosen = !context_.drive.szParamDefName.empty();
  in.setParamShown = host_.setParamShown();
  in.boFeatureTools = s.boFeatureTools;
  in.boFeatureFRA = s.boFeatureFRA;
  in.freshStatusReg1 = [this] {
    context_.wrappers.GetStatusReg1(context_.settings.wActiveCh);
    return context_.registers.wStatusReg1;
  };
  shell::ChangeMenu(in, context_.menuSlots, view_.controls);
  render();
}

void MainModel::vEnableFormCtrls(bool enable, std::optional<MainControl> keep) {
  for (auto& control : view_.controls.states) control.enabled = enable;
  if (keep) view_.controls.enable(*keep, true);
  render();
  services::pumpEvents();
}

void MainModel::vDrvTypeButtonEnable(bool enable) {
  view_.controls.enable(C::tbDrvType, enable);
  render();
}

void MainModel::toggleListingButton() {
  view_.controls.show(C::cmdTest2, !view_.controls[C::cmdTest2].visible);
  render();
}

void MainModel::lockMenu() {
  menuLocked_ = true;
  vEnableFormCtrls(false);
}

void MainModel::unlockMenu() {
  menuLocked_ = false;
  // Every control on and at once the enable rules over it, before anything
  // is shown or events run: the port, channel and Init controls never offer
  // themselves while a connection holds them, not even for the menu rules'
  // status read.
  for (auto& control : view_.controls.states) control.enabled = true;
  ChangeEnable();
  ChangeMenu();
  render();
}

// ---- events ----

void MainModel::OnError(std::int32_t, std::int32_t) {
  if (sequence_.state() == ConnectionSequence::State::Waiting) {
    // The link failed while an upload was awaited: its last record will not
    // come, so the run ends through the abort phase now.
    sequence_.abort();
    return;
  }
  if (!context_.connection.boPortOpen || !context_.connection.boChActive) return;
  context_.connection.boReinitNeeded = true;
  host_.rebootForm();
  host_.unloadLinkLostWindows();
  RedrawMotorStatus();
  RedrawSignal();
  ChangeMenu();
  ChangeEnable();
}

void MainModel::RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                          const ui::DriveAnswer& answer) {
  if (closing_) return;
  sequence_.onRecord(hCh, hKeyCode, wCount, hFinal, answer);
}

// ---- the connection sequence's side ----

void MainModel::lockForSequence() {
  vEnableFormCtrls(false);
  host_.showProgress(kCaptionConnect, 14.0);
  host_.changeMousePointer(11);
}

void MainModel::stepProgress() { host_.stepProgress(); }
void MainModel::fillProgress() { host_.fillProgress(); }

void MainModel::showStopCaption() {
  setStartCaption(true);
  render();
}

void MainModel::closeProgress() {
  host_.closeProgress();
  host_.changeMousePointer(0);
}

std::int32_t MainModel::chosenChannel() {
  if (view_.chOption == 0) return 0;
  if (view_.channelIndex < 0 || static_cast<std::size_t>(view_.channelIndex) >= view_.channels.size()) return 0;
  return view_.channels[static_cast<std::size_t>(view_.channelIndex)].ch;
}

void MainModel::loadVariantFile() { host_.loadVariantFile(); }

bool MainModel::reloadDefinitions() {
  const bool loaded =
      reloadFamilyDefinitions(options_.definitionSteps(), [this](const std::string& text) { host_.showMessage(text); },
                              context_.drive.wDriveFamily);
  if (!loaded) host_.endProgram();
  return loaded;
}

void MainModel::connectionReady() {
  vEnableFormCtrls(true);
  applyRulesAndSignal();
  host_.focusMain();
}

void MainModel::showDriveName() {
  const std::string& name = context_.drive.csDriveName;
  if (view_.chOption == 0) {
    view_.lblDriver = name;
    view_.lblDriver2.clear();
  } else {
    view_.lblDriver2 = channelEntryText(context_.settings.wActiveCh, name);
    view_.lblDriver.clear();
  }
  busy_ = false;
  render();
}

void MainModel::showStartupFailure(const std::string& text) {
  vEnableFormCtrls(false);
  host_.showConnectionError(text);
  vEnableFormCtrls(true);
  applyRulesAndSignal();
}

void MainModel::portNotReopened() {
  // The sequence closed the port and could not open it again (its device has
  // gone): no port is open any more, so the tool goes back to offline work as
  // after a port that fails to open.
  context_.connection.boPortOpen = false;
  context_.settings.wActiveCh = 0;
  view_.chOption = 0;
  backToPortOff();
}

void MainModel::restoreAfterFailure() {
  host_.focusMain();
  vEnableFormCtrls(true);
  applyRulesAndSignal();
}

ui::DriveReceiver& MainModel::uploadReceiver() { return host_.receiver(); }

}  // namespace tev::shell
