#pragma once
// The WAVE SETTING dialog (frmOscilloWave) without widgets. It edits a
// working copy of the five channel records (CH1-CH4 and MATH), taken when it
// loads:
// - UNIT/DIV and OFFSET take effect at once: every such commit copies all five
//   working records over the live ones, rescales the panel, redraws the plot
//   and saves WAVESET.DAT;
// - on/off, source, style, bits and the MATH formula take effect on OK
//   (vApplyWaveSet), which also empties the samples of each changed channel
//   and re-picks the trigger and cursor channels where needed.
//
// The model keeps what each control shows (WaveControls); the window copies
// it to its widgets after every call and hands the user's changes in by entry
// index. While the mute flag is set (the model fills its own controls) every
// handler returns at once. The model reads the scope's state afresh at every
// ChangeEnable: running (boScopeRun), offline (port closed while a channel is
// active) or editing. Save results are not reported; the records stay applied.
// UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/scope/digital_channel_model.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window_links.h"
#include "tool/services/model/list_rows.h"

namespace tev::scope {

// Caption texts of the two buttons.
inline constexpr std::int32_t kWaveOkText = 1151;
inline constexpr std::int32_t kWaveCancelText = 1150;
inline constexpr std::int32_t kWaveCloseText = 1153;
// OFFSET may lie this many divisions either side of the zero line when
// UNIT/DIV changes.
inline constexpr double kOffsetDivisions = 10.0;

// The text of UNIT/DIV step `index` of dScopeScales ("0.001" ... "1.0" ...).
std::string unitDivText(std::size_t index);
// The OFFSET box's text of a value ("0.0", "12.5", "-0.000001").
std::string offsetText(double offset);
// The entries of a source list: the parameters, the monitors, then the
// extended monitors, each with its number.
std::vector<model::ListRow> waveSourceRows(const model::DriveModel& model, std::int32_t statusReg1);

// What one row shows: CH1-CH4 are rows 0-3, MATH row 4 (its source, style
// and ASSIGN fields are unused).
struct WaveRowControls {
  bool chPictureOn = false;  // the on picture; the window shows the off picture while disabled
  bool chEnabled = true;
  std::int32_t sourceIndex = -1;  // entry of the source list; -1 none
  std::string sourceTip;          // the selected entry's text
  bool sourceEnabled = false;
  bool analog = false;   // optAnalog checked
  bool digital = false;  // optDigital checked
  bool styleEnabled = false;
  bool assignEnabled = false;
  std::int32_t unitIndex = -1;  // step of dScopeScales; -1 none
  bool unitEnabled = false;
  std::string offsetText;
  bool offsetEnabled = false;
};

struct WaveControls {
  std::array<WaveRowControls, kScopeChannels> rows;
  std::vector<model::ListRow> sources;  // the entries of each of the four source lists
  std::vector<std::int32_t> prmItems;   // channel index 0-3 of each entry of cmbPrm1 and cmbPrm2
  std::int32_t prm1Index = -1;
  std::int32_t prm2Index = -1;
  std::int32_t opeIndex = -1;  // entry of cmbOpe: the operator 0-3
  bool mathListsEnabled = false;
  bool okVisible = true;
  bool okEnabled = true;
  std::int32_t cancelTextId = kWaveCancelText;
  // A channel button asks the window to move the focus: 0-3 the row's source
  // list, 4 cmbPrm1; -1 nothing. The window clears it when it has done so.
  std::int32_t focusRequest = -1;
};

// The connection flags the enable rules read.
struct WaveConnection {
  bool boPortOpen = false;
  bool boChActive = false;
};

class WaveSettingModel {
 public:
  struct Env {
    std::function<WaveConnection()> connection;
    std::function<std::int32_t()> family;  // the drive family whose \DAT\ holds the files
    std::function<std::vector<model::ListRow>()> sources;
    // The settings panel and the plot window when loaded (null: not loaded);
    // "shown" is asked of each.
    std::function<ScopeAcqPanel*()> panel;
    std::function<ScopePlotForm*()> plot;
    // Shows the digital channel dialog modal and returns when it has closed.
    std::function<void()> showDigital;
  };

  WaveSettingModel(Oscillo& scope, DigitalChannelModel& digital, Env env);

  // Load: buttons by the run state, the working copy and the type-ahead texts
  // anew, the source lists, Refresh and ChangeEnable.
  void load();
  // The controls from the working copy.
  void Refresh();
  // The enabled state of every control from the working copy and the scope's state.
  void ChangeEnable();

  // Control handlers; each does nothing while muted.
  void cmdChClick(std::size_t row);
  void cmbSourceClick(std::size_t row, std::int32_t entry);
  void cmbSourceGotFocus(std::size_t row);
  // A key typed into a source list: true when the list must not act on it
  // (a digit, taken by the type-ahead).
  bool cmbSourceKeyPress(std::size_t row, char key);
  void optAnalogClick(std::size_t row);
  void optDigitalClick(std::size_t row);
  void cmdAssignClick(std::size_t row);
  // `offset`: the row's OFFSET box as it reads now.
  void cmbUnitClick(std::size_t row, std::int32_t entry, std::string_view offset);
  // Enter in an OFFSET box, or the focus leaving it.
  void txtOffsetCommit(std::size_t row, std::string_view text);
  void cmbPrm1Click(std::int32_t entry);
  void cmbPrm2Click(std::int32_t entry);
  void cmbOpeClick(std::int32_t entry);
  // OK applies the working copy (vApplyWaveSet); the window then unloads.
  void cmdOKClick() { vApplyWaveSet(); }
  void vApplyWaveSet();

  const WaveControls& controls() const { return controls_; }
  void focusDone() { controls_.focusRequest = -1; }
  const ScopeChannels& working() const { return work_; }
  const std::array<std::string, kScopeSignalChannels>& typeAhead() const { return typeAhead_; }
  bool muted() const { return mute_; }

  // Results of the last saves (0 or -1), for tests.
  std::int32_t lastWaveSave = 0;
  std::int32_t lastTriggerSave = 0;

 private:
  bool running() const { return scope_.boScopeRun != 0; }
  bool offline() const;
  ScopeAcqPanel* shownPanel() const;
  ScopePlotForm* shownPlot() const;
  void selectSource(std::size_t row, std::int32_t entry);
  void selectUnit(std::size_t row, ScopeChannelSetting& c, bool analog);
  bool refreshMath();
  void refreshAndEnable();
  // The working copy over the live records, with WAVESET.DAT saved.
  void applyWorking();
  void saveWaveSet();

  Oscillo& scope_;
  DigitalChannelModel& digital_;
  Env env_;
  ScopeChannels work_{};
  std::array<std::string, kScopeSignalChannels> typeAhead_{};
  bool mute_ = false;
  WaveControls controls_;
};

}  // namespace tev::scope
