#pragma once
// The main window's behaviour without its widgets: its load, activations and
// close, the port, channel and connection controls, the line scan, the link
// control's events, the connection sequence's side, and the enable and menu
// rules. The Qt window (main_window.h) shows `view()` after every change
// (MainHost::render) and calls the handlers below from its widgets. The port
// and channel controls are in main_model_ports.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tool/shell/main/definition_loading.h"
#include "tool/shell/main/main_host.h"
#include "tool/shell/rules/main_controls.h"
#include "tool/shell/sequence/connection_sequence.h"
#include "tool/shell/state/channel_text.h"
#include "tool/shell/context/cut_jobs_text.h"

namespace tev::shell {

class ProgramContext;

enum class Lamp { Black, Green, Yellow, Red };

struct ChannelEntry {
  std::string text;  // "CH", n - 1, ":" and the base string
  std::int32_t ch = 0;
  friend bool operator==(const ChannelEntry&, const ChannelEntry&) = default;
};

// What the main window shows.
struct MainView {
  MainControls controls;
  bool optPortOn = false;          // optPortOff is on otherwise
  std::int32_t chOption = 0;       // optCh(0) or optCh(1) is on
  std::vector<std::string> ports;  // cmbPort: COM numbers
  std::vector<std::string> portNames;
  std::int32_t portIndex = -1;
  std::string portToolTip;
  std::vector<ChannelEntry> channels;  // cmbCh
  std::int32_t channelIndex = -1;
  std::string channelToolTip;
  std::string lblDriver;   // caption and tool tip
  std::string lblDriver2;
  std::string title;
  Lamp mode1 = Lamp::Black;  // picMode1: motor-less operation
  Lamp mode2 = Lamp::Black;  // picMode2: without power
  // While an action waits for drive work to end: what it waits for (the
  // running work by name); empty otherwise.
  std::string waitNote;
};

// What a close request comes to.
enum class CloseDecision {
  Refuse,    // a sequence or scan runs, or the options reload is pending
  Postpone,  // the link control still holds events: the close timer retries
  Proceed,   // shut down: the window unloads
};

// Port lists of the machine (boGetComPortList); tests give their own.
using PortLister = std::function<bool(std::vector<std::string>& ports, std::vector<std::string>& names)>;

class MainModel : private SequenceHost {
 public:
  struct Options {
    std::function<std::vector<DefinitionStep>()> definitionSteps;  // default: the program's
    PortLister ports;                                                // default: the machine's
    ConnectionSequence::Clock clock;                                 // default: steady clock
  };

  MainModel(MainHost& host, ProgramContext& context, Options options);
  ~MainModel();
  MainModel(const MainModel&) = delete;
  MainModel& operator=(const MainModel&) = delete;
  MainModel(MainHost& host, ProgramContext& context);

  ProgramContext& context() { return context_; }

  const MainView& view() const { return view_; }
  ConnectionSequence& sequence() { return sequence_; }

  // Flags of the main window.
  bool boFirstActivate() const { return firstActivate_; }
  bool boBusy() const { return busy_; }
  bool boScanning() const { return scanning_; }
  // Whether a tool window holds the menu locked (its opening reads run).
  bool menuLocked() const { return menuLocked_; }
  bool boScanDone() const { return scanDone_; }
  bool boClosing() const { return closing_; }
  bool boExitRequested() const { return exitRequested_; }
  bool boOptChanged() const { return optChanged_; }
  void setOptChanged(bool changed) { optChanged_ = changed; }

  // The load handler; false when the program must end (a definition file).
  bool Load();
  // Every activation (the first one runs the set-up).
  void Activate();
  // A close request; `fromExit` for the toolbar's exit button.
  CloseDecision QueryUnload();
  // The 100 ms close timer: true when the close may now go ahead.
  bool QuitTimerTick();
  // The toolbar's exit: the next close is never refused.
  void requestExit() { exitRequested_ = true; }

  // Runs `action` (Stop, a port change, the options' reload) once no drive
  // work runs: at once when none does. Otherwise every running work is asked
  // to end at its next step, the main window's controls stay off and its
  // note names the work it waits for meanwhile, and once the last has ended
  // what the work reported is shown and the action runs; a later request
  // replaces a waiting one. The close waits the same way, but is never
  // replaced: it runs after an action that waited before it.
  void afterDriveWork(std::function<void()> action);
  bool waitingForDriveWork() const;
  // Whether the link to the drive is known to be lost on the channel in use
  // (a failed channel, also before the main window is told); false while no
  // channel is active.
  bool channelLinkLost() const;

  // Control handlers.
  void optPortOnClick();
  void optPortOffClick();
  void cmbPortClick(std::int32_t index);
  void optChClick(std::int32_t option);
  void cmbChClick(std::int32_t index);
  void cmdChOpeClick();
  void cmdInitClick();

  // Procedures of the main window.
  void MakePortList();
  void PortOpen();
  void PortClose();
  void PortChange();
  void ChangeChOption();
  void ChannelOnOff(bool boApplyRules);
  void MakeCh();
  void RedrawSignal();
  void RedrawMotorStatus();
  void ChangeEnable();
  void ChangeMenu();
  // vEnableFormCtrls on the main window: every control on or off, `keep` on;
  // the toolbar's buttons keep their own state (MainControls::enableWindow).
  void vEnableFormCtrls(bool enable, std::optional<MainControl> keep = std::nullopt);
  // The developer chord on the drive-type button shows or hides cmdTest2.
  void toggleListingButton();
  // vDrvTypeButtonEnable.
  void vDrvTypeButtonEnable(bool enable);
  // LockMenu's part: every control off until the opened window unlocks the
  // menu; activations of the main window meanwhile leave the lock alone.
  void lockMenu();
  // UnlockMenu's part: every control on, then the enable and menu rules.
  void unlockMenu();

  // The link control's events.
  void OnError(std::int32_t ch, std::int32_t error);
  // The main window's RecvCycle (the uploads of the connection sequence).
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer);
  // The connection sequence's upload time-out.
  void tick() { sequence_.tick(); }

 private:
  // SequenceHost.
  void lockForSequence() override;
  void stepProgress() override;
  void fillProgress() override;
  void showStopCaption() override;
  void closeProgress() override;
  std::int32_t chosenChannel() override;
  void loadVariantFile() override;
  bool reloadDefinitions() override;
  void connectionReady() override;
  void showDriveName() override;
  void connectionDone() override;
  void showStartupFailure(const std::string& text) override;
  void portNotReopened() override;
  void restoreAfterFailure() override;
  ui::DriveReceiver& uploadReceiver() override;
  void uploadWaitBegins() override { host_.startSequenceTicks(); }

  void firstActivation();
  // afterDriveWork(), for an action or for the close.
  void waitForDriveWork(std::function<void()> action, bool close);
  void optPortOffNow();
  // Shows what drive work that ended early reported, and after it the jobs
  // a failed link cut off (`cutJobs`), in one message; Init last, once,
  // while the link waits for it. Nothing while the lost link's message waits
  // for its work to end: that message shows the reports.
  void showDriveWorkReports(const std::vector<CutJob>& cutJobs = {});
  // A report about the drive in use: on a multi-drop line its first line
  // names the channel as the channel list does ("CHn:" and the drive's
  // name), lines ending with `lineEnd`; on a line of one drive as it stands.
  std::string onChannelInUse(const std::string& report, const char* lineEnd) const;
  void reinitialise();
  // The port list's entry whose text is `number`, or -1.
  std::int32_t portEntry(const std::string& number) const;
  // Chooses entry `index` of the port list; the tool tip names that port.
  void choosePort(std::int32_t index);
  // A port that did not open or found no drive: the port-off option, the port
  // closed, offline work.
  void backToPortOff();
  // The link control no longer serves the channel: it reports its link down
  // (failed, or not open).
  bool channelLinkDown(std::int32_t ch);
  void applyRulesAndSignal();
  // The end of a connection run: every control on and the enable and menu
  // rules and lamps over them, shown in one render (the window shows the
  // locked state until the rules have decided), then window events run.
  void giveWindowBack();
  void setStartCaption(bool stop);
  // The window shows the view, unless a batch of changes holds it back.
  void render() {
    if (renderHeld_ == 0) host_.render();
  }

  MainHost& host_;
  ProgramContext& context_;
  Options options_;
  ConnectionSequence sequence_;
  MainView view_;
  bool firstActivate_ = true;
  bool busy_ = false;
  bool scanning_ = false;
  bool scanDone_ = false;
  bool closing_ = false;
  // The link failed: its one message waits for the drive work it cut off.
  bool linkLostPending_ = false;
  bool exitRequested_ = false;
  bool optChanged_ = false;
  bool activating_ = false;
  bool menuLocked_ = false;
  int renderHeld_ = 0;  // giveWindowBack() runs: one render at its end
  bool enteringWait_ = false;  // waitForDriveWork() switches the controls off
};

// The window title: text 9904 with " - [" family name "]", or " - [No Connect]".
std::string windowTitle(std::int32_t family, bool boChActive);

}  // namespace tev::shell
