/*
 * Holds the state behind the wave setting dialog: `controls_` says what the window shows, and
 * `work_` is an edited copy of the live channel records in `scope_`. load() fills both; handlers
 * then change `work_`, and those that switch a channel or its style run Refresh and then
 * ChangeEnable to bring the controls in line. vApplyWaveSet copies the records to the live set and
 * saves them, while accepted unit and offset edits do so at once. While `mute_` is set, handlers
 * leave `work_` alone, so filling the controls cannot count as an edit.
 */
#include "tool/scope/wave_setting_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tool/scope/scope_flags.h"
#include "tool/services/util/number_pattern.h"
#include "tool/services/util/number_text.h"

namespace tev::scope {

namespace {

constexpr std::size_t kOperators = 4;

// The entry of `items` that holds `value`, or -1.
std::int32_t entryOf(const std::vector<std::int32_t>& items, std::int32_t value) {
  const auto it = std::find(items.begin(), items.end(), value);
  return it == items.end() ? -1 : static_cast<std::int32_t>(it - items.begin());
}

}  // namespace

std::string unitDivText(std::size_t index) {
  return index < dScopeScales.size() ? services::formatNumber(dScopeScales[index], "0.0##") : std::string();
}

std::string offsetText(double offset) { return services::formatNumber(offset, "0.0#####"); }

std::vector<model::ListRow> waveSourceRows(const model::DriveModel& model, std::int32_t statusReg1) {
  // Lookups by number take the first match, so a parameter wins over a monitor row with the same
  // number.
  std::vector<model::ListRow> rows = model::parameterRows(model, -1, statusReg1).rows;
  // The loop's range is a member of a temporary, which the language keeps alive for the whole
  // loop, so the rows can be moved out of it.
  for (model::ListRow& row : model::monitorRows(model, -1, statusReg1).rows) rows.push_back(std::move(row));
  for (model::ListRow& row : model::extMonitorRows(model, -1).rows) rows.push_back(std::move(row));
  return rows;
}

WaveSettingModel::WaveSettingModel(Oscillo& scope, DigitalChannelModel& digital, Env env)
    : scope_(scope), digital_(digital), env_(std::move(env)) {}

bool WaveSettingModel::offline() const {
  const WaveConnection c = env_.connection ? env_.connection() : WaveConnection{};
  return !c.boPortOpen && c.boChActive;
}

ScopeAcqPanel* WaveSettingModel::shownPanel() const {
  ScopeAcqPanel* panel = env_.panel ? env_.panel() : nullptr;
  return panel != nullptr && panel->boLoadedAndVisible() ? panel : nullptr;
}

ScopePlotForm* WaveSettingModel::shownPlot() const {
  ScopePlotForm* plot = env_.plot ? env_.plot() : nullptr;
  return plot != nullptr && plot->boLoadedAndVisible() ? plot : nullptr;
}

// --- load, refresh, enables -------------------------------------------------

void WaveSettingModel::load() {
  mute_ = true;
  controls_ = WaveControls{};
  controls_.okVisible = !running();
  controls_.cancelTextId = running() ? kWaveCloseText : kWaveCancelText;
  // Edits are made on this copy; replacing it, as the next load() does, discards whatever has not
  // been applied.
  work_ = scope_.udScopeChannels;
  for (std::string& text : typeAhead_) text.clear();
  controls_.sources = env_.sources ? env_.sources() : std::vector<model::ListRow>{};
  // The fillers select each channel's source.
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    // Refresh repeats this for channels that are on; this pass also covers those that are off,
    // which Refresh skips.
    const auto& rows = controls_.sources;
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const model::ListRow& r) { return r.number == work_[i].wSource; });
    if (it != rows.end()) selectSource(i, static_cast<std::int32_t>(it - rows.begin()));
  }
  Refresh();
  ChangeEnable();
}

void WaveSettingModel::selectSource(std::size_t row, std::int32_t entry) {
  WaveRowControls& r = controls_.rows[row];
  r.sourceIndex = entry;
  if (entry >= 0 && entry < static_cast<std::int32_t>(controls_.sources.size()))
    r.sourceTip = controls_.sources[static_cast<std::size_t>(entry)].label;
}

void WaveSettingModel::selectUnit(std::size_t row, ScopeChannelSetting& c, bool analog) {
  WaveRowControls& r = controls_.rows[row];
  // An exact comparison of doubles finds the entry because cmbUnitClick copies units from this
  // same table and the settings image keeps all eight bytes.
  const auto it = std::find(dScopeScales.begin(), dScopeScales.end(), c.dUnitDiv);
  if (it != dScopeScales.end()) {
    r.unitIndex = static_cast<std::int32_t>(it - dScopeScales.begin());
  } else if (analog) {
    // An analog channel must have a unit from the table, so an unknown value becomes the first
    // scale in the working copy as well.
    r.unitIndex = 0;
    c.dUnitDiv = dScopeScales[0];
  } else {
    r.unitIndex = -1;  // a DIGITAL channel keeps its value
  }
}

void WaveSettingModel::Refresh() {
  mute_ = true;
  // The MATH operand lists offer the channels that are on, held by channel index. With CH1 and CH3
  // on this becomes {0, 2}, so entry 1 stands for channel index 2.
  controls_.prmItems.clear();
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    ScopeChannelSetting& c = work_[i];
    WaveRowControls& r = controls_.rows[i];
    if (!isOn(c.boOn)) {
      r.chPictureOn = false;
      continue;
    }
    controls_.prmItems.push_back(static_cast<std::int32_t>(i));
    r.chPictureOn = true;
    const auto& rows = controls_.sources;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const model::ListRow& s) { return s.number == c.wSource; });
    if (it != rows.end()) {
      selectSource(i, static_cast<std::int32_t>(it - rows.begin()));
    } else if (!rows.empty()) {
      // A source that the list lacks is replaced in the working copy too, so what is shown and
      // what would be applied agree.
      selectSource(i, 0);
      c.wSource = rows.front().number;
    }  // an empty list: the channel keeps its stored source
    r.digital = isOn(c.boDigital);
    r.analog = !r.digital;
    selectUnit(i, c, r.analog);
    r.offsetText = offsetText(c.dOffset);
  }
  // The refresh ends early when MATH is switched off here; the mute flag then
  // stays set until the ChangeEnable that always follows.
  if (!refreshMath()) return;
  mute_ = false;
}

bool WaveSettingModel::refreshMath() {
  ScopeChannelSetting& m = work_[kMathChannel];
  WaveRowControls& r = controls_.rows[kMathChannel];
  if (!isOn(m.boOn)) {
    r.chPictureOn = false;
    return true;
  }
  // MATH takes two operands, so it needs two signal channels on. With CH1 and CH3 on, switching
  // CH3 off leaves one entry, and MATH goes off in the working copy.
  if (controls_.prmItems.size() < 2) {
    m.boOn = kFlagOff;
    m.boDisplay = kFlagOff;
    r.chPictureOn = false;
    return false;
  }
  r.chPictureOn = true;
  controls_.prm1Index = 0;
  controls_.prm2Index = 0;
  // An operand that names a channel that is off leaves the first entry shown
  // and the stored operand as it is.
  if (const std::int32_t e = entryOf(controls_.prmItems, m.wSource); e >= 0) controls_.prm1Index = e;
  if (const std::int32_t e = entryOf(controls_.prmItems, m.wParam2); e >= 0) controls_.prm2Index = e;
  // An operator outside 0 to 3 shows no selection, and the stored value stays.
  controls_.opeIndex = m.wOperator >= 0 && m.wOperator < static_cast<std::int32_t>(kOperators) ? m.wOperator : -1;
  selectUnit(kMathChannel, m, true);
  r.offsetText = offsetText(m.dOffset);
  return true;
}

void WaveSettingModel::ChangeEnable() {
  mute_ = true;
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    const ScopeChannelSetting& c = work_[i];
    WaveRowControls& r = controls_.rows[i];
    const bool on = isOn(c.boOn);
    const bool digital = isOn(c.boDigital);
    r.sourceEnabled = r.styleEnabled = on;
    r.assignEnabled = on && digital;
    r.unitEnabled = r.offsetEnabled = on && !digital;
  }
  const bool mathOn = isOn(work_[kMathChannel].boOn);
  controls_.mathListsEnabled = mathOn;
  controls_.rows[kMathChannel].unitEnabled = mathOn;
  controls_.rows[kMathChannel].offsetEnabled = mathOn;
  const bool restricted = running() || offline();
  for (WaveRowControls& r : controls_.rows) r.chEnabled = !restricted;
  controls_.okEnabled = !restricted;
  // Unit and offset are left as set above, because cmbUnitClick and txtOffsetCommit apply and save
  // their change without OK.
  if (restricted) {
    for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
      WaveRowControls& r = controls_.rows[i];
      r.sourceEnabled = r.styleEnabled = false;
      // When offline but not running, bit assignment stays available for a digital channel that is
      // on; cmdAssignClick then puts the bits into the live record itself, since OK is disabled.
      r.assignEnabled = r.assignEnabled && !running();
    }
    controls_.mathListsEnabled = false;
  }
  mute_ = false;
}

void WaveSettingModel::refreshAndEnable() {
  // Refresh must come first: it can switch MATH off, which ChangeEnable reads, and it can leave
  // `mute_` set, which ChangeEnable clears.
  Refresh();
  ChangeEnable();
}

// --- handlers ---------------------------------------------------------------

void WaveSettingModel::cmdChClick(std::size_t row) {
  if (mute_ || row >= kScopeChannels) return;
  ScopeChannelSetting& c = work_[row];
  if (isOn(c.boOn)) {
    c.boOn = kFlagOff;
    c.boDisplay = kFlagOff;
  } else {
    c.boOn = c.boDisplay = c.boAssigned = kFlagOn;
  }
  refreshAndEnable();
  // Read after the refresh, which may have undone the click: MATH switched on with fewer than two
  // signal channels on goes off again, and no focus is requested.
  const bool enabled = row == kMathChannel ? controls_.mathListsEnabled : controls_.rows[row].sourceEnabled;
  if (enabled) controls_.focusRequest = static_cast<std::int32_t>(row);
}

void WaveSettingModel::cmbSourceClick(std::size_t row, std::int32_t entry) {
  if (row >= kScopeSignalChannels || entry < 0 || entry >= static_cast<std::int32_t>(controls_.sources.size())) return;
  // The tool tip follows the selection even while muted.
  controls_.rows[row].sourceTip = controls_.sources[static_cast<std::size_t>(entry)].label;
  if (mute_) return;
  controls_.rows[row].sourceIndex = entry;
  // The source is stored by its number, not its place in the list, so it can be found again after
  // the list is rebuilt.
  work_[row].wSource = controls_.sources[static_cast<std::size_t>(entry)].number;
}

void WaveSettingModel::cmbSourceGotFocus(std::size_t row) {
  if (mute_ || row >= kScopeSignalChannels) return;
  typeAhead_[row].clear();
}

bool WaveSettingModel::cmbSourceKeyPress(std::size_t row, char key) {
  if (mute_ || row >= kScopeSignalChannels) return false;
  if (key < '0' || key > '9') return false;
  std::string& text = typeAhead_[row];
  // Digits add up until the list gets the focus again. With sources 5, 10, 12 and 120, the key 1
  // selects 10 and a following 2 selects 12.
  text.push_back(key);
  const auto& rows = controls_.sources;
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const model::ListRow& r) {
    return std::to_string(r.number).starts_with(text);
  });
  if (it != rows.end()) cmbSourceClick(row, static_cast<std::int32_t>(it - rows.begin()));
  return true;
}

void WaveSettingModel::optAnalogClick(std::size_t row) {
  if (mute_ || row >= kScopeSignalChannels) return;
  work_[row].boDigital = kFlagOff;
  refreshAndEnable();
}

void WaveSettingModel::optDigitalClick(std::size_t row) {
  if (mute_ || row >= kScopeSignalChannels) return;
  work_[row].boDigital = kFlagOn;
  work_[row].dOffset = 0.0;
  refreshAndEnable();
}

void WaveSettingModel::cmdAssignClick(std::size_t row) {
  if (mute_ || row >= kScopeSignalChannels) return;
  const WaveRowControls& r = controls_.rows[row];
  // A list without entries has no source text to pass.
  digital_.csSource = r.sourceIndex >= 0 && r.sourceIndex < static_cast<std::int32_t>(controls_.sources.size())
                          ? controls_.sources[static_cast<std::size_t>(r.sourceIndex)].label
                          : std::string();
  digital_.hCh = static_cast<std::int16_t>(row);
  // The applied bits, not the working copy's.
  const ScopeChannelSetting& live = scope_.udScopeChannels[row];
  scope_.boDigitalBitOn = live.boBitOn;
  scope_.wDigitalBitNo = live.wBitNo;
  // `digital_` keeps its values between uses, so an old acceptance is cleared before the dialog
  // opens.
  digital_.boRet = 0;
  if (env_.showDigital) env_.showDigital();
  if (!isOn(digital_.boRet)) return;
  work_[row].boBitOn = scope_.boDigitalBitOn;
  work_[row].wBitNo = scope_.wDigitalBitNo;
  // When not offline, the bits wait in the working copy for the next apply. Offline, only this
  // channel's bits go live, and nothing is saved here.
  if (!offline()) return;
  ScopeChannelSetting& applied = scope_.udScopeChannels[row];
  applied.boBitOn = scope_.boDigitalBitOn;
  applied.wBitNo = scope_.wDigitalBitNo;
  if (ScopePlotForm* plot = env_.plot ? env_.plot() : nullptr) plot->DispGraph(static_cast<std::int32_t>(row));
  if (ScopePlotForm* plot = shownPlot()) {
    plot->DispInfo();
    if (!running()) plot->RedrawGraph();
  }
}

void WaveSettingModel::cmbUnitClick(std::size_t row, std::int32_t entry, std::string_view offset) {
  if (mute_ || row >= kScopeChannels || entry < 0 || entry >= static_cast<std::int32_t>(dScopeScales.size())) return;
  ScopeChannelSetting& c = work_[row];
  WaveRowControls& r = controls_.rows[row];
  r.unitIndex = entry;
  c.dUnitDiv = dScopeScales[static_cast<std::size_t>(entry)];
  r.offsetText = std::string(offset);
  const double value = services::leadingNumber(offset);
  const double limit = kOffsetDivisions * c.dUnitDiv;
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // rejected too.
  if (!(value >= -limit && value <= limit)) {
    // This branch leaves before anything goes live or is saved: the new unit and the zero offset
    // stay in the working copy.
    r.offsetText.assign(1, '0');
    c.dOffset = 0.0;
    return;
  }
  // Copies all channels, so other pending edits go live along with this one.
  applyWorking();
  if (ScopeAcqPanel* panel = shownPanel()) panel->SetUnit();
  if (ScopePlotForm* plot = shownPlot()) {
    plot->DispInfo();
    plot->DrawCursor();
  }
  saveWaveSet();
  if (ScopePlotForm* plot = shownPlot(); plot != nullptr && !running()) plot->RedrawGraph();
}

void WaveSettingModel::txtOffsetCommit(std::size_t row, std::string_view text) {
  if (mute_ || row >= kScopeChannels) return;
  controls_.rows[row].offsetText = std::string(text);
  const double value = services::leadingNumber(text);
  if (!std::isfinite(value)) return;  // ends silently, the text as typed
  work_[row].dOffset = value;
  applyWorking();
  if (ScopeAcqPanel* panel = shownPanel()) panel->SetUnit();
  saveWaveSet();
  if (ScopePlotForm* plot = shownPlot(); plot != nullptr && !running()) plot->RedrawGraph();
}

void WaveSettingModel::cmbPrm1Click(std::int32_t entry) {
  if (mute_ || entry < 0 || entry >= static_cast<std::int32_t>(controls_.prmItems.size())) return;
  controls_.prm1Index = entry;
  work_[kMathChannel].wSource = controls_.prmItems[static_cast<std::size_t>(entry)];
}

void WaveSettingModel::cmbPrm2Click(std::int32_t entry) {
  if (mute_ || entry < 0 || entry >= static_cast<std::int32_t>(controls_.prmItems.size())) return;
  controls_.prm2Index = entry;
  work_[kMathChannel].wParam2 = controls_.prmItems[static_cast<std::size_t>(entry)];
}

void WaveSettingModel::cmbOpeClick(std::int32_t entry) {
  if (mute_ || entry < 0 || entry >= static_cast<std::int32_t>(kOperators)) return;
  controls_.opeIndex = entry;
  // The entry's position is itself the stored operator, so the order of the list carries meaning.
  work_[kMathChannel].wOperator = entry;
}

// --- applying ---------------------------------------------------------------

void WaveSettingModel::applyWorking() { scope_.udScopeChannels = work_; }

// The save is given only the family and works on `scope_`, so the working copy must have been
// copied there first.
void WaveSettingModel::saveWaveSet() { lastWaveSave = scope_.wSaveWaveSet(env_.family ? env_.family() : 0); }

void WaveSettingModel::vApplyWaveSet() {
  ScopePlotForm* plot = env_.plot ? env_.plot() : nullptr;
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    ScopeChannelSetting& live = scope_.udScopeChannels[i];
    const ScopeChannelSetting& w = work_[i];
    // Compared before the copy below overwrites the old values. A change of unit, offset or bits
    // alone does not count.
    const bool changed = live.boOn != w.boOn || live.wSource != w.wSource || live.boDigital != w.boDigital;
    live = w;
    const auto index = static_cast<std::int32_t>(i);
    if (changed && plot != nullptr) plot->vClearPrivateSource(index);
    // The trigger and cursor channels as they stand when this record is reached.
    if (changed && index == scope_.udScopeTrigger.wTrigCh) scope_.vDeriveScopeTrigger();
    // Tested even when nothing changed, so a cursor on a channel that is off is reset on every
    // apply.
    if (index == scope_.udScopeTrigger.wCursorCh && !isOn(live.boOn)) scope_.vResetScopeCursor();
  }
  if (ScopeAcqPanel* panel = shownPanel()) {
    panel->WaveSet();
    panel->SetUnit();
    panel->ChangeEnable();
  }
  if (ScopePlotForm* shown = shownPlot()) {
    shown->ResetGraph();
    shown->RedrawGraph();
    shown->MakeCursorChB();
    shown->DispInfo();
  }
  saveWaveSet();
  // The trigger set is saved too, because the loop may have changed trigger and cursor settings
  // through `scope_`.
  lastTriggerSave = scope_.wSaveTriggerSet(env_.family ? env_.family() : 0);
}

}  // namespace tev::scope
