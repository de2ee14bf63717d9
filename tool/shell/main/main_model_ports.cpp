// The main window's port and channel controls: the port list and the port's
// open, close and change, the channel option and the line scan that fills the
// channel list, the channel's start and stop, and Init.
#include "tool/shell/main/main_model.h"

#include <cstring>

#include "platform/serial/open_errors.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/util/com_ports.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

using C = MainControl;

namespace {

constexpr std::int32_t kCaptionScan = 1116;  // progress caption of the line scan

// Why a port did not open, by what the system said (%1 the port and device).
constexpr std::int32_t kMsgPortInUse = 142;
constexpr std::int32_t kMsgPortMissing = 143;
constexpr std::int32_t kMsgPortNotAllowed = 144;  // %2 the remedy, one of the four below
constexpr std::int32_t kMsgPortNotOpened = 145;   // %2 the system's reason
// The remedies of a port the user may not open, in the words the serial
// layer tells the standard error stream (%1 the owning group, %2 the user).
constexpr std::int32_t kMsgJoinGroup = 146;
constexpr std::int32_t kMsgAskForAccess = 147;
constexpr std::int32_t kMsgGroupGrantsMore = 148;
constexpr std::int32_t kMsgGroupCannotUseIt = 149;

std::string remedyText(const serial::PermissionAdvice& advice) {
  switch (advice.remedy) {
    case serial::PermissionRemedy::JoinGroup:
      return services::csGetMsgTextFilled(kMsgJoinGroup, {advice.group, advice.user});
    case serial::PermissionRemedy::GroupGrantsMore:
      return services::csGetMsgTextFilled(kMsgGroupGrantsMore, {advice.group});
    case serial::PermissionRemedy::GroupCannotUseIt:
      return services::csGetMsgTextFilled(kMsgGroupCannotUseIt, {advice.group});
    case serial::PermissionRemedy::AskForAccess: break;
  }
  return services::csGetMsgTextFilled(kMsgAskForAccess, {});
}

// What the user is told when COM port `com` did not open: the serial layer
// opens its device again to learn why. Empty when it opens now (the link
// control failed for a reason of its own, which the port does not show).
std::string portNotOpenedText(std::int32_t com) {
  const services::PortOpenCheck check = services::portOpenCheck(com);
  if (check.errnum == 0) return {};
  const std::string port = "COM" + std::to_string(com) + (check.device.empty() ? "" : " (" + check.device + ")");
  switch (serial::openFailureOf(check.errnum)) {
    case serial::OpenFailure::InUse: return services::csGetMsgTextFilled(kMsgPortInUse, {port});
    case serial::OpenFailure::Missing: return services::csGetMsgTextFilled(kMsgPortMissing, {port});
    case serial::OpenFailure::NotAllowed:
      return services::csGetMsgTextFilled(kMsgPortNotAllowed,
                                          {port, remedyText(serial::permissionAdviceFor(check.device))});
    case serial::OpenFailure::Other: break;
  }
  return services::csGetMsgTextFilled(kMsgPortNotOpened, {port, std::strerror(check.errnum)});
}

}  // namespace

std::string channelEntryText(std::int32_t ch, const std::string& base) {
  return "CH" + std::to_string(ch - 1) + ":" + base;
}

std::string onChannelText(std::int32_t ch, const std::string& driveName, const std::string& report) {
  if (ch <= 0) return report;
  return channelEntryText(ch, driveName) + "\n" + report;
}

std::int32_t MainModel::portEntry(const std::string& number) const {
  for (std::size_t i = 0; i < view_.ports.size(); ++i) {
    if (!number.empty() && view_.ports[i] == number) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void MainModel::choosePort(std::int32_t index) {
  view_.portIndex = index;
  if (index >= 0 && static_cast<std::size_t>(index) < view_.portNames.size()) {
    view_.portToolTip = view_.portNames[static_cast<std::size_t>(index)];
  }
}

void MainModel::optPortOnClick() {
  if (firstActivate_ || scanning_) return;
  // The port ends offline work: its windows with changes not yet saved ask
  // first, and staying leaves the port closed.
  if (context_.connection.boChActive && !context_.connection.boPortOpen && !host_.closeEditedWindows()) {
    view_.optPortOn = false;
    render();
    return;
  }
  view_.optPortOn = true;
  view_.controls.enable(C::optPortOn, false);
  view_.controls.enable(C::optPortOff, false);
  render();
  services::pumpEvents();
  PortOpen();
}

void MainModel::optPortOffClick() {
  if (firstActivate_ || scanning_) return;
  afterDriveWork([this] { optPortOffNow(); });
}

void MainModel::optPortOffNow() {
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
  afterDriveWork([this] { PortChange(); });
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
  afterDriveWork([this] { ChannelOnOff(true); });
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
  const std::int32_t kept = portEntry(former);
  choosePort(kept >= 0 ? kept : (view_.ports.empty() ? -1 : 0));
}

void MainModel::PortOpen() {
  std::string refusal;  // why the port did not open, for the user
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
    } else if (!firstActivate_) {
      // A port the user opens and the system refuses is told with the
      // reason; the saved port reopened at start-up falls back silently.
      refusal = portNotOpenedText(context_.settings.wComPort);
    }
    if (!found) backToPortOff();
  }
  ChangeEnable();
  ChangeMenu();
  RedrawSignal();
  // Told once the window shows the port closed again.
  if (!refusal.empty()) host_.showMessage(refusal);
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
  // Ending a connection or offline work closes the windows: one with changes
  // not yet saved asks first, and staying keeps everything as it is.
  if (s.boChActive && !host_.closeEditedWindows()) {
    render();
    return;
  }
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
  afterDriveWork([this] { reinitialise(); });
}

void MainModel::reinitialise() {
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

}  // namespace tev::shell
