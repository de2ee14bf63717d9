#pragma once
// The oscilloscope's settings panel (frmOscilloC) without widgets: the fill of
// its controls from the shared settings (WaveSet), its enable rules
// (ChangeEnable), the scales of the five channels (SetUnit), the lock, the
// zero-line marker's POSITION change and every control handler with its save.
//
// The model keeps what each control shows (PanelControls); the window copies
// that state to its widgets after every call and hands user changes in as the
// item data of the chosen entry. Every change is written into the shared
// records at once and saved to WAVESET.DAT or TRIGGER.DAT; a save that fails
// keeps the settings in memory and shows nothing. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/scope/oscillo.h"
#include "tool/scope/panel_plot_view.h"

namespace tev::scope {

// The connection flags the panel's rules read.
struct PanelConnection {
  bool boPortOpen = false;  // the COM port is open
  bool boChActive = false;  // a drive connection is active, or offline work is selected
};

// The number pattern of the trigger level box.
inline constexpr std::string_view kLevelPattern = "#########0.0#######";
// Item data of the TIME/DIV and GRAPH REFRESH lists.
inline constexpr std::array<std::int32_t, 12> kTimeDivItems = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
inline constexpr std::array<std::int32_t, 4> kRefreshItems = {1, 2, 5, 10};
// TIME/DIV from which the drive streams in realtime (below: capture).
inline constexpr std::int32_t kRealtimeTimeDiv = 100;
// The screen spans this many display units over ten divisions.
inline constexpr double kScreenUnits = 5000000000.0;
// Display units of one digital trace.
inline constexpr double kDigitalScale = 466666688.0;

// What every control of the panel shows. Selections are item data; -1 is no
// selection.
struct PanelControls {
  std::array<bool, kScopeChannels> chPictureOn{};  // cmdCh(i) shows picCh(i), else picCh(i + 10)
  std::array<bool, kScopeChannels> chEnabled{true, true, true, true, true};
  std::array<std::int32_t, kScopeChannels> posSelected{-1, -1, -1, -1, -1};
  std::array<bool, kScopeChannels> posEnabled{};
  std::int32_t timeSelected = -1;
  bool timeEnabled = true;
  std::int32_t graphSelected = -1;
  bool graphEnabled = true;
  std::int32_t modeSelected = 0;  // optMode index = mode 0 AUTO, 1 NORMAL, 2 SINGLE
  bool modeEnabled = true;
  std::int32_t edgeSelected = 0;  // optEdge index: 0 RISE, 1 FALL
  bool edgeEnabled = true;
  std::vector<std::int32_t> sourceItems;  // channel index 0-3 of each entry
  std::int32_t sourceIndex = -1;          // entry index
  bool sourceEnabled = true;
  std::string levelText;
  std::string levelCaption = "LEVEL";
  bool levelVisible = true;
  bool levelEnabled = true;
  std::vector<std::int32_t> bitItems;  // DIGITAL NO: display bit line 0-7 of each entry
  std::int32_t bitIndex = -1;          // entry index
  bool bitVisible = false;
  bool bitEnabled = true;
  std::int32_t posiSelected = -1;
  bool posiEnabled = true;
  bool actionEnabled = false;
  bool actionStop = false;  // cmdAction reads "STOP", else "START"
  bool waveEnabled = true;
  bool lampGreen = false;  // the trigger lamp: green while the drive samples
};

// The drive bit number of a DIGITAL level, or -1 when the level is no bit
// number 0-31 (out of range, not finite).
std::int32_t levelBitNumber(double level);

class ScopePanelModel {
 public:
  struct Env {
    std::function<PanelConnection()> connection;  // the connection flags now
    std::function<std::int32_t()> family;         // the drive family whose \DAT\ holds the files
  };

  ScopePanelModel(Oscillo& scope, Env env);

  // The plot window (null: not loaded).
  void setPlot(PanelPlotView* plot) { plot_ = plot; }
  PanelPlotView* plot() const { return plot_; }

  // Load: flags cleared, the two files read (the defaults when either is
  // missing or unreadable), WaveSet, SetUnit, ChangeEnable, and the plot's
  // ResetGraph and DispInfo.
  void load();
  // Unload: boClosing set.
  void unload() { boClosing = kFlagOn; }

  void WaveSet();
  void ChangeEnable();
  void SetUnit();
  void LockWindow();
  // The zero-line marker of channel `index` was dropped on POSITION `listIndex`.
  bool boSetCmbPos(std::int32_t index, std::int32_t listIndex);

  // Control handlers; each does nothing while boFirst is set.
  void cmdChClick(std::int32_t index);
  void cmbPosiClick(std::int32_t index, std::int32_t data);
  void optModeClick(std::int32_t index);
  void optEdgeClick(std::int32_t index);
  void cmbTimeClick(std::int32_t data);
  void cmbGraphClick(std::int32_t data);
  void cmbTriggerSourceClick(std::int32_t data);
  void txtTriggerLevelLostFocus(std::string_view text);
  void cmbTriggerNoClick(std::int32_t data);
  void cmbTriggerPosiClick(std::int32_t data);

  // The run state the controller keeps: button caption and the lamp.
  void setRunShown(bool running, bool sampling);
  // cmdAction enabled or disabled by the controller (its click, LoggerStop).
  void setActionEnabled(bool enabled) { controls_.actionEnabled = enabled; }

  const PanelControls& controls() const { return controls_; }
  Oscillo& scope() { return scope_; }
  bool plotVisible() const { return plot_ != nullptr && plot_->boLoadedAndVisible(); }
  // GRAPH REFRESH's choice, or nothing while the list has no selection.
  std::int32_t refreshChoice() const { return controls_.graphSelected; }

  std::uint8_t boFirst = 0;
  std::uint8_t boLock = 0;
  std::uint8_t boClosing = 0;
  std::uint8_t boScopeSampling = 0;  // the drive is sampling: the lamp is green

  // Results of the last saves (0 or -1), for tests.
  std::int32_t lastWaveSave = 0;
  std::int32_t lastTriggerSave = 0;

 private:
  struct FirstScope;
  bool anyShown() const;
  bool running() const { return scope_.boScopeRun != 0; }
  bool offline() const;
  const ScopeChannelSetting* triggerChannel() const;
  void showLevel();
  void rebuildBitList();
  void saveWaveSet();
  void saveTrigger();
  void plotDispInfo();
  void plotResetGraph();

  Oscillo& scope_;
  Env env_;
  PanelPlotView* plot_ = nullptr;
  PanelControls controls_;
};

}  // namespace tev::scope
