#include "tool/shell/main/main_model.h"

#include <algorithm>
#include <chrono>

#include "platform/settings/store.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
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
constexpr std::int32_t kBaudRate = 38400;
constexpr std::int32_t kTextWaitingForWork = 7080;  // "Waiting for %1 to end..."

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

MainModel::MainModel(MainHost& host, ProgramContext& context) : MainModel(host, context, Options{}) {}

MainModel::MainModel(MainHost& host, ProgramContext& context, Options options)
    : host_(host), context_(context), options_(std::move(options)), sequence_(*this, context, options_.clock) {
  if (!options_.definitionSteps) options_.definitionSteps = [this] { return programDefinitionSteps(context_); };
  if (!options_.ports) options_.ports = services::boGetComPortList;
  // Hidden as the window is drawn: the two frequency-response buttons (the
  // display rule shows one), the developer listing and the connected channel's
  // label.
  for (C hidden : {C::cmdDspFFT, C::cmdDspFRA, C::cmdTest2, C::lblDriver2}) view_.controls.show(hidden, false);
  // The drive-type button chooses the drive of offline work: the start of
  // offline work switches it on.
  view_.controls.enable(C::tbDrvType, false);
  // A job that ended on its own (a lost link, a refusal) with a report: the
  // main window shows it at once.
  context_.jobs.setReportsReady([this] { showDriveWorkReports(); });
  // Work that waits on the drive's answers ends at once while the link is
  // down: Stop, Init, Exit and the close never wait on it.
  context_.jobs.setLinkDown([this] {
    const ConnectionState& s = context_.connection;
    return s.boReinitNeeded || !s.boPortOpen;
  });
}

MainModel::~MainModel() {
  context_.jobs.setReportsReady({});
  context_.jobs.whenIdle({});
  context_.jobs.setLinkDown({});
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
  } else if (!exitRequested_ && !menuLocked_ && !waitingForDriveWork() && !enteringWait_) {
    // While an action waits for drive work to end, the controls stay off
    // and the drive is not read between the work's steps. Nor is it read
    // while work runs: the click that activates the window (Stop, Init)
    // must not wait behind reads of its own on a slow drive before it tells
    // what it waits for.
    if (!context_.jobs.running()) RedrawMotorStatus();
    ChangeMenu();
    ChangeEnable();
  }
}

void MainModel::firstActivation() {
  host_.restoreWindowRect();
  if (context_.settings.wComPort != 0) {
    const std::int32_t saved = portEntry(std::to_string(context_.settings.wComPort));
    if (saved >= 0) choosePort(saved);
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
    if (view_.portIndex < 0 && !view_.ports.empty()) choosePort(0);
    view_.optPortOn = false;
    PortClose();
  }
  const std::int32_t option = context_.settings.wActiveCh != 0 ? 1 : 0;
  if (view_.chOption == option) {
    MakeCh();
  } else {
    // The saved port's open has scanned the line already: the scan below
    // does nothing, so the option's own rule sets the controls for the
    // drives found (several drives force the several-drives option).
    const bool scanned = scanDone_ && context_.settings.wConnectMode == 0;
    scanning_ = true;
    view_.chOption = option;
    ChangeChOption();
    MakeCh();
    scanning_ = false;
    if (scanned) ChangeChOption();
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
  // Running drive work is not cut off: the close waits until it has ended
  // at its next step, and then comes again.
  if (context_.jobs.running()) {
    waitForDriveWork([this] { host_.closeMain(); }, true);
    return CloseDecision::Refuse;
  }
  // A window with changes not yet saved asks first; staying keeps the
  // program open (also at the exit button).
  if (!host_.closeEditedWindows()) return CloseDecision::Refuse;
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
  // Settings that could not be written are lost with the program: the user
  // is told so, once, with the system's reason.
  if (std::string why; !services::vSaveSettings(context_.settings, &why)) {
    host_.showMessage(services::csGetMsgTextFilled(services::kMsgSettingsNotSaved,
                                                   {settings::userFile().string(), why}));
  }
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

void MainModel::afterDriveWork(std::function<void()> action) { waitForDriveWork(std::move(action), false); }

void MainModel::waitForDriveWork(std::function<void()> action, bool close) {
  JobRegistry& work = context_.jobs;
  if (!work.running()) {
    action();
    return;
  }
  // The note shows at once, before anything lets events run.
  view_.waitNote =
      services::csGetLangTextFilled(kTextWaitingForWork, {services::listedNames(work.runningWorkBesides(this))});
  // The pointer's change lets events run: an activation among them leaves
  // the controls off as while the action waits.
  if (!work.actionWaiting()) {
    enteringWait_ = true;
    view_.controls.enableWindow(false);
    render();
    host_.changeMousePointer(11);  // the hourglass
    enteringWait_ = false;
  }
  render();
  auto run = [this, action = std::move(action)] {
    host_.changeMousePointer(0);
    view_.waitNote.clear();
    if (!menuLocked_) {
      view_.controls.enableWindow(true);
      ChangeEnable();
      ChangeMenu();
    }
    render();
    showDriveWorkReports();
    action();
  };
  if (close) {
    work.closeWhenEnded(std::move(run));
  } else {
    work.whenEnded(std::move(run));
  }
}

bool MainModel::waitingForDriveWork() const { return context_.jobs.actionWaiting(); }

bool MainModel::channelLinkLost() const {
  if (!context_.connection.boPortOpen || !context_.connection.boChActive) return false;
  return context_.wrappers.linkLost(context_.settings.wActiveCh);
}

bool MainModel::QuitTimerTick() {
  if (context_.cAmp().GetEventQue() != 0) return false;
  host_.stopQuitTimer();
  return true;
}

// ---- redraws and rules ----

void MainModel::RedrawSignal() {
  if (closing_ || firstActivate_) return;
  const services::DriveGlobals& drive = context_.drive;
  const bool active = context_.connection.boChActive;
  // The lamps show the drive's state only while it is known: after a link
  // failure it is unknown until a re-initialisation succeeds, and a run that
  // failed before it read the motor-less state of its drive (one that does
  // not answer, or is not ready) knows none. Dark lamps then, rather than a
  // lost drive shown as ready or a former drive's state.
  const bool known = active && !context_.connection.boReinitNeeded &&
                     (!context_.connection.boPortOpen || drive.motorlessRead);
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
    // Running work holds the drive: the rules take the register as last read.
    if (!context_.jobs.running()) context_.wrappers.GetStatusReg1(context_.settings.wActiveCh);
    return context_.registers.wStatusReg1;
  };
  in.lastStatusReg1 = context_.registers.statusReg1Read ? context_.registers.wStatusReg1 : 0;
  shell::ChangeMenu(in, context_.menuSlots, view_.controls);
  render();
}

void MainModel::vEnableFormCtrls(bool enable, std::optional<MainControl> keep) {
  view_.controls.enableWindow(enable);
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
  view_.controls.enableWindow(true);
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
  // Work waiting on the drive's answers ends with its report: they never come.
  context_.jobs.linkLost();
  host_.rebootForm();
  host_.unloadLinkLostWindows();
  RedrawMotorStatus();
  RedrawSignal();
  ChangeMenu();
  ChangeEnable();
  context_.stopKeeper.linkLost();
  // The drive work the closes cut off says what it wrote and what the drive
  // may still hold, once it has ended (at once, or at its next step); an
  // action that waited for it runs on its own. Then one message holds those
  // reports and names every other job that was under way on the drive, and
  // every window that closed for the failure.
  linkLostPending_ = true;
  context_.jobs.whenIdle([this] {
    linkLostPending_ = false;
    showDriveWorkReports(context_.jobs.nameCutJobs());
  });
}

void MainModel::showDriveWorkReports(const std::vector<CutJob>& cutJobs) {
  // The lost link's one message takes the reports once its work has ended.
  if (linkLostPending_) return;
  // A report of the lost link ends with Init; the message says it once, last.
  const std::string init = initFirstText();
  bool initAsked = !cutJobs.empty();
  std::string told;
  for (std::string report : context_.jobs.takeReports()) {
    for (std::size_t at = report.find("\n" + init); !init.empty() && at != std::string::npos;
         at = report.find("\n" + init)) {
      report.erase(at, init.size() + 1);
      initAsked = true;
    }
    told += (told.empty() ? "" : "\n\n") + report;
  }
  const std::string cut = jobsCutText(cutJobs);
  if (!cut.empty()) told += (told.empty() ? "" : "\n\n") + cut;
  if (told.empty()) return;
  // Restricted operation is a start that failed, not a connection whose link
  // was lost: its reports say to start, and Init is not what they ask for.
  const bool lostConnection = linkFailed(context_.connection, context_.registers) && !context_.connection.boTermOnly;
  if (!init.empty() && (initAsked || lostConnection)) told += "\n" + init;
  host_.showMessage(onChannelInUse(told, "\n"));
}

std::string MainModel::onChannelInUse(const std::string& report, const char* lineEnd) const {
  const std::int32_t ch = context_.settings.wActiveCh;
  if (ch <= 0) return report;
  // The entry the user chose, also for a drive that did not answer (whose
  // name the program never read).
  for (const ChannelEntry& entry : view_.channels) {
    if (entry.ch == ch) return entry.text + lineEnd + report;
  }
  return channelEntryText(ch, context_.drive.csDriveName) + lineEnd + report;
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

void MainModel::giveWindowBack() {
  ++renderHeld_;
  view_.controls.enableWindow(true);
  ChangeEnable();
  ChangeMenu();
  RedrawSignal();
  --renderHeld_;
  render();
  services::pumpEvents();
}

void MainModel::connectionReady() {
  giveWindowBack();
  host_.focusMain();
}

void MainModel::showDriveName() {
  // The name the run read (cleared when it started), or, before it got that
  // far, the channel as the line scan named it: the labels never keep a
  // former channel's drive.
  const std::string& name = context_.drive.csDriveName;
  const std::int32_t ch = context_.settings.wActiveCh;
  const bool inUse = context_.connection.boChActive;  // connected, or restricted operation
  if (view_.chOption == 0) {
    if (!name.empty()) view_.lblDriver = name;  // else the scan's name of channel 0 stays
    view_.lblDriver2.clear();
  } else if (inUse) {
    view_.lblDriver2 = channelEntryText(ch, name);
    if (name.empty()) {
      const auto scanned = std::find_if(view_.channels.begin(), view_.channels.end(),
                                        [ch](const ChannelEntry& e) { return e.ch == ch; });
      if (scanned != view_.channels.end()) view_.lblDriver2 = scanned->text;
    }
    // The scan's last drive found may be another channel's.
    view_.lblDriver.clear();
  } else {
    view_.lblDriver2.clear();
  }
  render();
}

void MainModel::connectionDone() { busy_ = false; }

void MainModel::showStartupFailure(const std::string& text) {
  vEnableFormCtrls(false);
  host_.showConnectionError(onChannelInUse(text, "\r\n"));
  giveWindowBack();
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
  giveWindowBack();
}

ui::DriveReceiver& MainModel::uploadReceiver() { return host_.receiver(); }

}  // namespace tev::shell
