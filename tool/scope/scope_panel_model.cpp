/*
 * Holds the logic of the oscilloscope panel apart from its widgets: user input changes the channel
 * and trigger records in the shared Oscillo, and controls_ describes what the panel shows for
 * them. On load, WaveSet fills the selections from the records, SetUnit derives the drawing scale,
 * and ChangeEnable decides which controls can be used. The click handlers change a record, rerun
 * the steps that depend on it, update a visible plot window and save. While boFirst is set the
 * handlers ignore their input, and while boLock is set ChangeEnable does nothing but lock the
 * panel.
 */
#include "tool/scope/scope_panel_model.h"

#include <algorithm>
#include <cmath>

#include "tool/scope/scope_flags.h"
#include "tool/services/util/number_pattern.h"
#include "tool/services/util/number_text.h"
#include "tool/services/util/round_even.h"

namespace tev::scope {

// Sets boFirst for the life of the scope and clears it at the end, as the
// panel's own fills do, so that the handlers take no change for user input.
struct ScopePanelModel::FirstScope {
  // boFirst is a switch, not a count: a nested scope would clear it at its end while the outer one
  // is still filling. Call WaveSet, SetUnit and ChangeEnable one after the other, not from inside
  // each other.
  explicit FirstScope(ScopePanelModel& m) : model(m) { model.boFirst = kFlagOn; }
  ~FirstScope() { model.boFirst = kFlagOff; }
  FirstScope(const FirstScope&) = delete;
  FirstScope& operator=(const FirstScope&) = delete;
  ScopePanelModel& model;
};

namespace {

std::string levelText(double level) { return services::formatNumber(level, kLevelPattern); }

}  // namespace

// Turns a trigger level into a bit number from 0 to 31, or -1 when it names none. Halves go to the
// even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 31.6 rounds to 32 and gives -1. The finite
// test has to come first, because NaN would pass both range comparisons and its cast to an integer
// is undefined.
std::int32_t levelBitNumber(double level) {
  if (!std::isfinite(level)) return -1;
  const double n = std::nearbyint(level);
  if (n < 0.0 || n > 31.0) return -1;
  return static_cast<std::int32_t>(n);
}

ScopePanelModel::ScopePanelModel(Oscillo& scope, Env env) : scope_(scope), env_(std::move(env)) {}

// Looks at boDisplay alone and includes MATH, whereas WaveSet also asks for boOn before it marks a
// channel as shown.
bool ScopePanelModel::anyShown() const {
  return std::any_of(scope_.udScopeChannels.begin(), scope_.udScopeChannels.end(),
                     [](const ScopeChannelSetting& c) { return isOn(c.boDisplay); });
}

// A closed port alone does not count as offline; boChActive must be set as well. ChangeEnable uses
// this to disable the trigger and time settings.
bool ScopePanelModel::offline() const {
  const PanelConnection c = env_.connection ? env_.connection() : PanelConnection{};
  return c.boChActive && !c.boPortOpen;
}

// The trigger channel's record, or null when the record names no channel of
// CH1-CH4 (a damaged TRIGGER.DAT).
const ScopeChannelSetting* ScopePanelModel::triggerChannel() const {
  const std::int32_t ch = scope_.udScopeTrigger.wTrigCh;
  if (ch < 0 || ch >= static_cast<std::int32_t>(kScopeSignalChannels)) return nullptr;
  return &scope_.udScopeChannels[static_cast<std::size_t>(ch)];
}

void ScopePanelModel::plotDispInfo() {
  if (plotVisible()) plot_->DispInfo();
}

void ScopePanelModel::plotResetGraph() {
  if (plotVisible()) plot_->ResetGraph();
}

// The result of the save is kept in lastWaveSave, and the handlers carry on whatever it is.
void ScopePanelModel::saveWaveSet() { lastWaveSave = scope_.wSaveWaveSet(env_.family ? env_.family() : 0); }

void ScopePanelModel::saveTrigger() {
  lastTriggerSave = scope_.wSaveTriggerSet(env_.family ? env_.family() : 0);
}

void ScopePanelModel::load() {
  // The flags are cleared before anything else: a boLock left set would turn the ChangeEnable
  // below into a lock, and a boFirst left set would make the handlers ignore input.
  boFirst = kFlagOff;
  boLock = kFlagOff;
  boClosing = kFlagOff;
  boScopeSampling = kFlagOff;
  scope_.boScopeRun = kFlagOff;
  controls_ = PanelControls{};
  const std::int32_t family = env_.family ? env_.family() : 0;
  // The two records fall back to defaults separately, so a failed trigger load keeps the channels
  // that were just read.
  if (scope_.wLoadWaveSet(family) != 0) scope_.vDefaultScopeChannels();
  if (scope_.wLoadTriggerSet(family) != 0) scope_.vDefaultScopeTrigger();
  // This order matters: WaveSet corrects positions that SetUnit turns into base lines, and sets
  // the sourceIndex and wTrigStyle that ChangeEnable reads.
  WaveSet();
  SetUnit();
  ChangeEnable();
  if (plotVisible()) {
    plot_->ResetGraph();
    plot_->DispInfo();
  }
}

// Fills the selections from the records, and corrects the records on the way: a position of 0 is
// replaced, wTrigStyle follows the kind of the trigger channel, and wTrigBit follows the level of
// a digital one.
void ScopePanelModel::WaveSet() {
  FirstScope first(*this);
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  controls_.sourceItems.clear();
  controls_.sourceIndex = -1;
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    const ScopeChannelSetting& c = scope_.udScopeChannels[i];
    const bool shown = isOn(c.boOn) && isOn(c.boDisplay);
    controls_.chPictureOn[i] = shown;
    // MATH gets its lamp but is not offered as a trigger source. With CH1 and CH3 shown the list
    // is {0, 2}, so a wTrigCh of 2 gives sourceIndex 1.
    if (shown && i < kScopeSignalChannels) controls_.sourceItems.push_back(static_cast<std::int32_t>(i));
  }
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    ScopeChannelSetting& c = scope_.udScopeChannels[i];
    // Writes to the record itself, so a 0 does not survive a fill; 5 is the middle of the range 0
    // to 10.
    if (c.wPosition == 0) c.wPosition = 5;
    if (c.wPosition >= 0 && c.wPosition <= 10) controls_.posSelected[i] = c.wPosition;
  }
  // A value missing from the list leaves the former selection standing and the record unchanged;
  // the refresh value below is treated the same way.
  if (std::find(kTimeDivItems.begin(), kTimeDivItems.end(), t.wTimeDiv) != kTimeDivItems.end())
    controls_.timeSelected = t.wTimeDiv;
  if (std::find(kRefreshItems.begin(), kRefreshItems.end(), t.wRefresh) != kRefreshItems.end())
    controls_.graphSelected = t.wRefresh;
  controls_.modeSelected = (t.wTrigMode == 0 || t.wTrigMode == 1) ? t.wTrigMode : 2;
  controls_.edgeSelected = t.wTrigEdge == 1 ? 0 : 1;
  if (!controls_.sourceItems.empty()) {
    const auto it = std::find(controls_.sourceItems.begin(), controls_.sourceItems.end(), t.wTrigCh);
    if (it != controls_.sourceItems.end())
      controls_.sourceIndex = static_cast<std::int32_t>(it - controls_.sourceItems.begin());
  }
  const ScopeChannelSetting* trig = triggerChannel();
  if (trig != nullptr && isOn(trig->boDigital)) {
    t.wTrigStyle = 0;
    // A level that is no bit number selects no line: then item 0.
    const std::int32_t n = levelBitNumber(t.dTrigLevel);
    // This is the list from the last rebuildBitList. If it is empty neither branch below applies,
    // and the next rebuild chooses the line by wTrigBit instead.
    const auto& items = controls_.bitItems;
    const auto it = std::find_if(items.begin(), items.end(), [&](std::int32_t line) {
      return n >= 0 && line >= 0 && line < static_cast<std::int32_t>(kBitSlots) &&
             trig->wBitNo[static_cast<std::size_t>(line)] == n;
    });
    if (it != items.end()) {
      controls_.bitIndex = static_cast<std::int32_t>(it - items.begin());
      t.wTrigBit = *it;
    } else if (!items.empty()) {
      controls_.bitIndex = 0;
      t.wTrigBit = items.front();
    }
  } else {
    t.wTrigStyle = 1;
    controls_.levelText = levelText(t.dTrigLevel);
  }
  if (t.wTrigPosi >= 0 && t.wTrigPosi <= 9) controls_.posiSelected = t.wTrigPosi;
}

// Lists the lines that are on in the trigger channel and keeps wTrigBit selected if it is among
// them. Otherwise the first listed line takes over, and dTrigLevel moves with it so that the level
// still names the selected line's bit. With no line on, the record is left as it is.
void ScopePanelModel::rebuildBitList() {
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  controls_.bitItems.clear();
  controls_.bitIndex = -1;
  const ScopeChannelSetting* trig = triggerChannel();
  if (trig == nullptr) return;
  for (std::size_t j = 0; j < kBitSlots; ++j)
    if (isOn(trig->boBitOn[j])) controls_.bitItems.push_back(static_cast<std::int32_t>(j));
  if (controls_.bitItems.empty()) return;
  const auto it = std::find(controls_.bitItems.begin(), controls_.bitItems.end(), t.wTrigBit);
  if (it != controls_.bitItems.end()) {
    controls_.bitIndex = static_cast<std::int32_t>(it - controls_.bitItems.begin());
  } else {
    controls_.bitIndex = 0;
    t.wTrigBit = controls_.bitItems.front();
    t.dTrigLevel = trig->wBitNo[static_cast<std::size_t>(t.wTrigBit)];
  }
}

void ScopePanelModel::showLevel() { controls_.levelText = levelText(scope_.udScopeTrigger.dTrigLevel); }

// Works in layers, where a later rule overrides an earlier one: shown channels and trigger mode,
// then the trigger style, then the running or offline state. It is not a pure display step, since
// for a digital trigger rebuildBitList may change wTrigBit and dTrigLevel.
void ScopePanelModel::ChangeEnable() {
  if (isOn(boLock)) {
    LockWindow();
    return;
  }
  FirstScope first(*this);
  const ScopeTriggerSetting& t = scope_.udScopeTrigger;
  for (std::size_t i = 0; i < kScopeChannels; ++i) controls_.posEnabled[i] = isOn(scope_.udScopeChannels[i].boDisplay);
  const bool shown = anyShown();
  const PanelConnection c = env_.connection ? env_.connection() : PanelConnection{};
  controls_.actionEnabled = c.boPortOpen && shown;

  bool triggerControls = false;
  if (!shown) {
    controls_.modeEnabled = false;
  } else {
    controls_.modeEnabled = true;
    if (t.wTrigMode != 0) {
      triggerControls = true;
      // Any mode other than 0 needs a source, so the action stays disabled while the trigger
      // channel is not among the shown ones. This relies on the sourceIndex set by WaveSet or by
      // the source handler.
      if (controls_.sourceIndex < 0) controls_.actionEnabled = false;
    }
  }
  controls_.edgeEnabled = triggerControls;
  controls_.sourceEnabled = triggerControls;
  controls_.levelEnabled = triggerControls;
  controls_.bitEnabled = triggerControls;
  controls_.posiEnabled = triggerControls;

  if (plot_ != nullptr) plot_->ChangeEnable();

  if (t.wTrigStyle != 0) {
    controls_.bitVisible = false;
    controls_.levelVisible = true;
    controls_.levelCaption = "LEVEL";
    showLevel();
  } else {
    controls_.bitVisible = true;
    controls_.levelVisible = false;
    controls_.levelCaption = "DIGITAL NO";
    rebuildBitList();
  }

  // Must stay after the trigger rules, which would otherwise enable these controls again. The
  // position lists are not touched, because boSetCmbPos itself refuses a new entry while running.
  if (running() || offline()) {
    controls_.modeEnabled = false;
    controls_.edgeEnabled = false;
    controls_.sourceEnabled = false;
    controls_.levelEnabled = false;
    controls_.bitEnabled = false;
    controls_.posiEnabled = false;
    controls_.timeEnabled = false;
    controls_.graphEnabled = false;
  } else {
    controls_.timeEnabled = true;
    controls_.graphEnabled = true;
  }
  controls_.waveEnabled = true;
  controls_.lampGreen = isOn(boScopeSampling);
}

// Derives gain, the screen units per unit of value, and base, the screen coordinate of the zero
// line, for a screen of ten divisions. A channel that is off gets 0 for both.
void ScopePanelModel::SetUnit() {
  FirstScope first(*this);
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    const ScopeChannelSetting& c = scope_.udScopeChannels[i];
    double& gain = scope_.dScopeGain[i];
    double& base = scope_.dScopeBase[i];
    if (!isOn(c.boOn)) {
      gain = 0.0;
      base = 0.0;
    } else if (isOn(c.boDigital)) {
      // The digital scale is this constant, a little above a fifteenth of the screen.
      gain = kDigitalScale;
      // The zero line sits where an analogue channel of the same position has it, but the formula
      // leaves out dUnitDiv, on which the digital gain does not depend.
      base = kScreenUnits / 10.0 * (10.0 - c.wPosition);
    } else {
      // With dUnitDiv 2 and position 4 the gain is kScreenUnits / 20 and the base 6 x gain x 2,
      // which is 0.6 of kScreenUnits. A dUnitDiv of 0 gives 0 for both instead of dividing by
      // zero.
      gain = c.dUnitDiv != 0.0 ? kScreenUnits / (c.dUnitDiv * 10.0) : 0.0;
      base = (10.0 - c.wPosition) * gain * c.dUnitDiv;
    }
  }
  plotDispInfo();
}

// Leaves boLock set, so later ChangeEnable calls end up here again until the flag is cleared, as
// load does. It also clears boFirst at its end, which is why ChangeEnable tests the lock before
// opening its own FirstScope.
void ScopePanelModel::LockWindow() {
  boFirst = kFlagOn;
  boLock = kFlagOn;
  controls_.chEnabled.fill(false);
  controls_.posEnabled.fill(false);
  controls_.modeEnabled = false;
  controls_.edgeEnabled = false;
  controls_.sourceEnabled = false;
  controls_.levelEnabled = false;
  controls_.bitEnabled = false;
  controls_.posiEnabled = false;
  if (plot_ != nullptr) plot_->ChangeEnable();
  controls_.actionEnabled = false;
  controls_.waveEnabled = false;
  controls_.timeEnabled = false;
  controls_.graphEnabled = false;
  boFirst = kFlagOff;
}

// Returns false for a bad channel index or while running. With entry 5 selected during a run, a
// request for 3 returns false and 5 is applied again. When idle, an entry outside 0 to 10 keeps
// the former selection but still returns true.
bool ScopePanelModel::boSetCmbPos(std::int32_t index, std::int32_t listIndex) {
  if (index < 0 || index >= static_cast<std::int32_t>(kScopeChannels)) return false;
  const auto i = static_cast<std::size_t>(index);
  bool taken = false;
  if (!running()) {
    if (listIndex >= 0 && listIndex <= 10) controls_.posSelected[i] = listIndex;
    taken = true;
  }
  // The list's entry applies either way: while acquiring the marker goes back to it.
  if (controls_.posSelected[i] >= 0) cmbPosiClick(index, controls_.posSelected[i]);
  return taken;
}

void ScopePanelModel::cmdChClick(std::int32_t index) {
  if (isOn(boFirst) || index < 0 || index >= static_cast<std::int32_t>(kScopeChannels)) return;
  ScopeChannelSetting& c = scope_.udScopeChannels[static_cast<std::size_t>(index)];
  if (!isOn(c.boOn)) return;
  c.boDisplay = isOn(c.boDisplay) ? kFlagOff : kFlagOn;
  if (plot_ != nullptr) plot_->ChangeEnable();
  if (plotVisible()) {
    plot_->MakeCursorChB();
    plot_->DispInfo();
    plot_->DispGraph(index);
  }
  // Runs before ChangeEnable, because hiding the trigger channel drops it from sourceItems and
  // ChangeEnable then has to see a sourceIndex of -1.
  WaveSet();
  ChangeEnable();
  saveWaveSet();
}

void ScopePanelModel::cmbPosiClick(std::int32_t index, std::int32_t data) {
  if (isOn(boFirst) || index < 0 || index >= static_cast<std::int32_t>(kScopeChannels)) return;
  const auto i = static_cast<std::size_t>(index);
  controls_.posSelected[i] = data;
  scope_.udScopeChannels[i].wPosition = data;
  // Has to come first, since the cursor position below is computed from the new dScopeBase.
  SetUnit();
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  if (t.wCursorMode != 0) {
    // Both value cursors on the cursor channel's zero line, shown or not.
    const std::size_t ch = t.wCursorCh >= 0 && t.wCursorCh < static_cast<std::int32_t>(kScopeChannels)
                               ? static_cast<std::size_t>(t.wCursorCh)
                               : 0;
    // Cursor positions run opposite to the base, on a scale of 300: position 4 has its base at 0.6
    // of kScreenUnits, so both cursors go to 300 x 0.4 = 120. A channel that is off has base 0 and
    // puts them at 300.
    const std::int32_t cursor = services::roundEvenToInt(300.0 / kScreenUnits * (kScreenUnits - scope_.dScopeBase[ch]));
    t.wCursor1 = cursor;
    t.wCursor2 = cursor;
  }
  plotDispInfo();
  if (!running() && plotVisible()) plot_->RedrawGraph();
  saveWaveSet();
}

void ScopePanelModel::optModeClick(std::int32_t index) {
  if (isOn(boFirst) || index < 0 || index > 2) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  // Compared before the write, so that choosing the current mode again does not reset the graph.
  const bool changed = t.wTrigMode != index;
  t.wTrigMode = index;
  controls_.modeSelected = index;
  ChangeEnable();
  plotDispInfo();
  if (changed) plotResetGraph();
  saveTrigger();
}

void ScopePanelModel::optEdgeClick(std::int32_t index) {
  if (isOn(boFirst) || index < 0 || index > 1) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  // The items run opposite to the record: item 0 stores edge 1 and item 1 stores edge 0, the
  // inverse of the mapping in WaveSet.
  const std::int32_t edge = index == 0 ? 1 : 0;
  const bool changed = t.wTrigEdge != edge;
  t.wTrigEdge = edge;
  controls_.edgeSelected = index;
  ChangeEnable();
  plotDispInfo();
  if (changed) plotResetGraph();
  saveTrigger();
}

void ScopePanelModel::cmbTimeClick(std::int32_t data) {
  if (isOn(boFirst)) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  const bool changed = t.wTimeDiv != data;
  t.wTimeDiv = data;
  controls_.timeSelected = data;
  controls_.graphEnabled = data >= kRealtimeTimeDiv;
  saveTrigger();
  plotDispInfo();
  if (changed) plotResetGraph();
}

void ScopePanelModel::cmbGraphClick(std::int32_t data) {
  if (isOn(boFirst)) return;
  scope_.udScopeTrigger.wRefresh = data;
  controls_.graphSelected = data;
  saveTrigger();
}

void ScopePanelModel::cmbTriggerSourceClick(std::int32_t data) {
  if (isOn(boFirst)) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  t.wTrigCh = data;
  const auto it = std::find(controls_.sourceItems.begin(), controls_.sourceItems.end(), data);
  controls_.sourceIndex = it != controls_.sourceItems.end()
                              ? static_cast<std::int32_t>(it - controls_.sourceItems.begin())
                              : -1;
  const ScopeChannelSetting* trig = triggerChannel();
  if (trig != nullptr && isOn(trig->boDigital)) {
    t.wTrigStyle = 0;
    const auto& items = controls_.bitItems;
    if (!items.empty()) {
      const std::int32_t line = items[static_cast<std::size_t>(controls_.bitIndex >= 0 ? controls_.bitIndex : 0)];
      if (line >= 0 && line < static_cast<std::int32_t>(kBitSlots)) {
        t.wTrigBit = line;
        t.dTrigLevel = trig->wBitNo[static_cast<std::size_t>(line)];
      }
    } else {
      // No line to take from the list (it held the former channel's lines and
      // was empty): the first line that is on in the new channel, as the
      // trigger derivation takes it; with none on both stay as they were.
      const auto on = std::find_if(trig->boBitOn.begin(), trig->boBitOn.end(), [](std::uint8_t b) { return b != 0; });
      if (on != trig->boBitOn.end()) {
        const auto k = static_cast<std::size_t>(on - trig->boBitOn.begin());
        t.wTrigBit = static_cast<std::int32_t>(k);
        t.dTrigLevel = trig->wBitNo[k];
      }
    }
  } else {
    t.wTrigStyle = 1;
    // The former level may have been a bit number, which would mean something else as an analogue
    // threshold.
    t.dTrigLevel = 0.0;
  }
  ChangeEnable();
  // The box reads "0" after the switch, not the pattern's "0.0" that the
  // enable rules write.
  if (t.wTrigStyle != 0) controls_.levelText = "0";
  plotDispInfo();
  saveTrigger();
}

// The box keeps the text as typed, while the record takes the number that leadingNumber reads from
// it. The next ChangeEnable with an analogue trigger rewrites the box from the record.
void ScopePanelModel::txtTriggerLevelLostFocus(std::string_view text) {
  if (isOn(boFirst)) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  controls_.levelText = std::string(text);
  t.wTrigStyle = 1;
  t.dTrigLevel = services::leadingNumber(text);
  plotDispInfo();
  saveTrigger();
}

void ScopePanelModel::cmbTriggerNoClick(std::int32_t data) {
  if (isOn(boFirst)) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  const auto it = std::find(controls_.bitItems.begin(), controls_.bitItems.end(), data);
  if (it != controls_.bitItems.end()) controls_.bitIndex = static_cast<std::int32_t>(it - controls_.bitItems.begin());
  t.wTrigStyle = 0;
  t.wTrigBit = data;
  const ScopeChannelSetting* trig = triggerChannel();
  // The level stores the line's bit number, from which WaveSet later finds the line again. The
  // range test protects the index into wBitNo.
  if (trig != nullptr && data >= 0 && data < static_cast<std::int32_t>(kBitSlots))
    t.dTrigLevel = trig->wBitNo[static_cast<std::size_t>(data)];
  plotDispInfo();
  saveTrigger();
}

void ScopePanelModel::cmbTriggerPosiClick(std::int32_t data) {
  if (isOn(boFirst)) return;
  scope_.udScopeTrigger.wTrigPosi = data;
  controls_.posiSelected = data;
  plotDispInfo();
  saveTrigger();
}

// Changes the display alone; which controls are enabled is settled by the next ChangeEnable. The
// sampling flag is stored so that ChangeEnable sets the lamp to the same state.
void ScopePanelModel::setRunShown(bool running, bool sampling) {
  controls_.actionStop = running;
  boScopeSampling = sampling ? kFlagOn : kFlagOff;
  controls_.lampGreen = sampling;
}

}  // namespace tev::scope
