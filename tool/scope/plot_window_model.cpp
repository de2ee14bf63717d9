/*
 * Keeps the plot window's state and decides what each event does to it, with no widget code of its
 * own. Most handlers follow one path: change settings in scope_, or state in cursors_, markers_ or
 * enables_, then call view_.showState() so the view reads the result. Sample data takes another
 * path, from the carrier evGraph_ through pipeline_ into chart_. Load must run before the carrier
 * exists, Activate finishes the start-up once, and Unload undoes both. The boUnload_ flag cuts
 * across this: once set, ChangeEnable keeps the action buttons off until the next Load or Unload.
 */
#include "tool/scope/plot_window_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tool/scope/math_channel.h"
#include "tool/scope/scope_flags.h"
#include "tool/scope/scope_presets.h"
#include "tool/scope/settings_files.h"
#include "tool/services/lang/language.h"

namespace tev::scope {

namespace {

// The negative double nearest 0: any |value| is above it.
constexpr double kPeakStart = -std::numeric_limits<double>::denorm_min();

}  // namespace

// Only wires the parts together: pipeline_ and cursors_ keep working on this object, and scope,
// context, dialogs and view are the caller's. No carrier or panel exists until Load.
PlotWindowModel::PlotWindowModel(Oscillo& scope, const PlotWindowContext& context, ScopeDialogs& dialogs,
                                 PlotWindowView& view)
    : scope_(scope),
      context_(context),
      dialogs_(dialogs),
      view_(view),
      pipeline_(scope_, chart_, *this),
      cursors_(scope_, *this),
      clock_(plotDateNow) {}

PlotWindowModel::~PlotWindowModel() = default;

std::string PlotWindowModel::sourceLabel(std::int32_t source) const {
  return model::csGetParamLabel(context_.model, source, context_.drive.wDriveKindValue);
}

// Built anew for each file operation, because the plot and panel pointers depend on what is loaded
// at that moment. Either may be null.
CondFileContext PlotWindowModel::condContext() {
  CondFileContext c{.monitors = context_.model.monitors};
  c.csBaseString = context_.drive.csBaseString;
  c.csAdjustString = context_.drive.csAdjustString;
  c.wDriveKindValue = context_.drive.wDriveKindValue;
  c.wLanguage = context_.settings.wLanguage;
  c.plot = loaded_ ? this : nullptr;
  c.panel = dialogs_.panel();
  return c;
}

bool PlotWindowModel::boLoadedAndVisible() const { return loaded_ && view_.formVisible(); }

// --- life -------------------------------------------------------------------

void PlotWindowModel::Load() {
  vMakeScaleTable();
  info_ = PlotInfoTexts{};
  comment_.clear();
  evGraph_ = std::make_unique<cOscillo>();
  evGraph_->setSetDataHandler(pipeline_.sampleHandler());
  // Set once the carrier exists and before the steps below, which may call back into this object;
  // condContext offers the plot only while this is set.
  loaded_ = true;
  pipeline_.ResetGraph();
  DrawHoz();
  // Arms the one-time work in Activate, so that the cycle-time check and the preset run after
  // loading, at the first activation.
  boFF_AdjustmentB_ = kFlagOn;
  cursors_.selectCmbCh(0);
  cursors_.MakeCursorChB();
  // Cleared before ChangeEnable below, which would otherwise take its locked branch and leave the
  // buttons off.
  boUnload_ = 0;
  dialogs_.showPanel(*this);
  cursors_.vSetCursorControls();
  ChangeEnable();
  view_.showState();
}

void PlotWindowModel::Activate() {
  if (!isOn(boFF_AdjustmentB_)) return;
  // Cleared first, so that an activation caused by the message in CheckMode does not run this
  // block again.
  boFF_AdjustmentB_ = 0;
  CheckMode();
  if (context_.menuSlots.boSvWezOpen) vLoadAdjustPreset();
}

void PlotWindowModel::Unload() {
  if (!loaded_) return;
  // The handler points into pipeline_, so it is detached before the carrier is destroyed. A second
  // Unload returns above and does not save the trigger settings twice.
  if (evGraph_) evGraph_->setSetDataHandler({});
  evGraph_.reset();
  for (ScopeDialog dialog : {ScopeDialog::Channel, ScopeDialog::Wave, ScopeDialog::Easy, ScopeDialog::Measure}) {
    dialogs_.unload(dialog);
  }
  dialogs_.unloadPanel();
  scope_.wSaveTriggerSet(context_.drive.wDriveFamily);
  boUnload_ = 0;
  loaded_ = false;
}

void PlotWindowModel::vLoadAdjustPreset() {
  const std::filesystem::path path = adjustPresetPath(scopeSettingsFolder(context_.drive.wDriveFamily));
  CondFileContext c = condContext();
  // A preset that cannot be read is passed over without a message, unlike in vLoadOscWav, and
  // nothing is applied or redrawn.
  if (wReadScopeCondFile(scope_, c, path, false, true) != 0) return;
  DispInfo();
  vApplyLoadedScopeData(scope_, c, false);
  view_.showState();
}

void PlotWindowModel::vLoadOscWav(const std::filesystem::path& csName) {
  CondFileContext c = condContext();
  std::string why;
  if (wReadScopeCondFile(scope_, c, csName, false, true, &why) != 0) {
    // The reason tells the user what to change; the plot, the settings and
    // the memo keep what they showed.
    view_.showMessage(services::csGetMsgText(kMsgFileUnreadable) + "\n" + why, 0,
                      services::windowTitleText(kPlotCaptionId));
    view_.showState();
    return;
  }
  vApplyLoadedScopeData(scope_, c, true);
  // The settings are applied in any case, but the memo, the information panel and the five
  // channels are refreshed only for a visible window.
  if (boLoadedAndVisible()) {
    comment_ = scope_.csLoadedMemo[condTextVariant(context_.settings.wLanguage)];
    DispInfo();
    for (std::int32_t ch = 0; ch < static_cast<std::int32_t>(kScopeChannels); ++ch) DispGraph(ch);
  }
  view_.showState();
}

// --- buttons ----------------------------------------------------------------

void PlotWindowModel::cbCloseClick() {
  ScopePlotPanel* panel = dialogs_.panel();
  // pressAction is the same button for START and STOP, so it is pressed only while a run is on;
  // pressed when idle it would start one just before the window closes.
  if (isOn(scope_.boScopeRun) && panel && panel->boLoadedAndVisible()) panel->pressAction();
  view_.unloadForm();
}

void PlotWindowModel::cbFilePrintClick() {
  if (!dialogs_.available(ScopeDialog::File) || dialogs_.visible(ScopeDialog::File)) return;
  if (dialogs_.visible(ScopeDialog::Wave)) dialogs_.unload(ScopeDialog::Wave);
  dialogs_.show(ScopeDialog::File, *this);
}

void PlotWindowModel::cbMeasureClick() {
  if (!dialogs_.available(ScopeDialog::Measure) || dialogs_.visible(ScopeDialog::Measure)) return;
  if (dialogs_.visible(ScopeDialog::Wave)) dialogs_.unload(ScopeDialog::Wave);
  dialogs_.show(ScopeDialog::Measure, *this);
}

void PlotWindowModel::cbEasySettingClick() {
  if (!dialogs_.available(ScopeDialog::Easy) || dialogs_.visible(ScopeDialog::Easy)) return;
  if (dialogs_.visible(ScopeDialog::Wave)) dialogs_.unload(ScopeDialog::Wave);
  dialogs_.show(ScopeDialog::Easy, *this);
}

// --- enable rules and the cycle-time lock -----------------------------------

void PlotWindowModel::vLockPlotWindow() {
  boUnload_ = kFlagOn;
  enables_.cbFilePrint = enables_.cbCalibration = enables_.cbMeasure = enables_.cbEasySetting = false;
  view_.showState();
}

void PlotWindowModel::ChangeEnable() {
  // The lock outranks every other rule, so a later call from the panel cannot switch the buttons
  // on again.
  if (isOn(boUnload_)) {
    vLockPlotWindow();
    return;
  }
  if (isOn(scope_.boScopeRun)) {
    // Replaces the whole set, so every field not named here returns to its default in PlotEnables
    // instead of keeping its last value.
    enables_ = PlotEnables{.cursorControls = false};
  } else {
    enables_.cbFilePrint = dialogs_.available(ScopeDialog::File);
    enables_.cbCalibration = true;
    enables_.cbMeasure = dialogs_.available(ScopeDialog::Measure);
    enables_.cursorControls = true;
    enables_.cbEasySetting = context_.connection.boPortOpen && dialogs_.available(ScopeDialog::Easy);
  }
  const bool anyShown = std::any_of(scope_.udScopeChannels.begin(), scope_.udScopeChannels.end(),
                                    [](const ScopeChannelSetting& c) { return isOn(c.boDisplay); });
  // Applied after both branches: with no channel displayed there is nothing to measure or scale,
  // while the file and preset buttons keep their state.
  if (!anyShown) enables_.cbMeasure = enables_.cbCalibration = false;
  view_.showState();
}

void PlotWindowModel::CheckMode() {
  if (isOn(boUnload_)) return;
  if (!(context_.connection.boPortOpen && context_.connection.boChActive)) return;
  if (context_.settings.wCommT0 == kScopeCycleMs) return;
  // Locks before the message is shown, so a further CheckMode returns at its first line and the
  // user is told once per load. LockWindow calls back into ChangeEnable, which finds the flag set
  // and just locks again.
  vLockPlotWindow();
  if (ScopePlotPanel* panel = dialogs_.panel()) panel->LockWindow();
  view_.showMessage(services::csGetMsgText(kMsgCycleLock), 0, "");
}

// --- Calibration ------------------------------------------------------------

std::array<double, kScopeChannels> PlotWindowModel::vGetChannelPeaks() const {
  std::array<double, kScopeChannels> peaks;
  peaks.fill(kPeakStart);
  const ScopeChannelSetting& math = scope_.udScopeChannels[kMathChannel];
  // Only the filled slots count, and the clamp keeps a position outside the buffer from indexing
  // past it.
  const std::int32_t filled = std::clamp(scope_.wScopeAcqPos, 0, static_cast<std::int32_t>(kScopeSlots));
  for (std::int32_t s = 0; s < filled; ++s) {
    std::array<double, kScopeSignalChannels> values{};
    for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
      const ScopeChannelSetting& channel = scope_.udScopeChannels[c];
      double value = scope_.udScopeAcqBuf.channels[c].raw[static_cast<std::size_t>(s)];
      if (isOn(channel.boConverted)) value *= channel.udConvert.dMultiplier;
      values[c] = value;
      peaks[c] = std::max(peaks[c], std::abs(value));
    }
    // MATH is computed from the converted values of the same slot, so all signal channels are done
    // first. The range checks guard the indexing of values, and a result counts only when the
    // operator reports 1.
    if (isOn(math.boOn) && math.wSource >= 0 && math.wSource < 4 && math.wParam2 >= 0 && math.wParam2 < 4) {
      double result = 0.0;
      if (wApplyMathOperator(math, values[static_cast<std::size_t>(math.wSource)],
                             values[static_cast<std::size_t>(math.wParam2)], result) == 1) {
        peaks[kMathChannel] = std::max(peaks[kMathChannel], std::abs(result));
      }
    }
  }
  return peaks;
}

void PlotWindowModel::vAutoScale() {
  if (dialogs_.visible(ScopeDialog::Wave)) dialogs_.unload(ScopeDialog::Wave);
  RedrawGraph();
  const std::array<double, kScopeChannels> peaks = vGetChannelPeaks();
  for (std::size_t c = 0; c < kScopeChannels; ++c) {
    ScopeChannelSetting& channel = scope_.udScopeChannels[c];
    if (isOn(channel.boDigital)) continue;
    const double half = peaks[c] / 2.0;
    // Takes the first table entry not below half the peak, so the peak is at most twice dUnitDiv.
    // A peak of 7 gives 3.5: in a table running 2, 5, 10 that would pick 5. If no entry is large
    // enough the channel keeps its old scale. A channel without samples still has kPeakStart,
    // which any positive entry satisfies.
    const auto scale = std::find_if(dScopeScales.begin(), dScopeScales.end(), [half](double s) { return s >= half; });
    if (scale != dScopeScales.end()) channel.dUnitDiv = *scale;
  }
  ScopePlotPanel* panel = dialogs_.panel();
  if (panel && panel->boLoadedAndVisible()) {
    panel->WaveSet();
    panel->SetUnit();
  }
  RedrawGraph();
}

// --- marker drag ------------------------------------------------------------

void PlotWindowModel::markerMouseDown(std::int32_t index, double y) {
  if (index < 0 || index >= static_cast<std::int32_t>(kScopeChannels)) return;
  // An empty top means the channel has no marker to drag.
  const auto& top = markers_.hozTop[static_cast<std::size_t>(index)];
  if (!top) return;
  drag_ = Drag{true, index, y, *top, *top};
}

void PlotWindowModel::markerMouseMove(std::int32_t index, double y) {
  if (!drag_.active || index != drag_.index) return;
  // Measured from the press and not from the previous move, so rounding does not add up. With the
  // marker at 120, pressed at y 5 and moved to y 17.6, the top becomes 132.6, rounded to 133.
  drag_.top = static_cast<std::int32_t>(std::nearbyint(drag_.pressTop + y - drag_.pressY));
  markers_.hozTop[static_cast<std::size_t>(index)] = drag_.top;
  view_.showState();
}

void PlotWindowModel::markerMouseUp(std::int32_t index) {
  if (!drag_.active) return;
  drag_.active = false;
  // A release on another marker ends the drag without storing a POSITION.
  if (index != drag_.index) return;
  const std::int16_t top =
      static_cast<std::int16_t>(std::clamp(drag_.top, std::int32_t{-32768}, std::int32_t{32767}));
  // The top was limited to 16 bits above, since a plain cast of 40000 would wrap to a negative
  // number; it becomes 32767. The panel stores the POSITION, so without a panel the marker only
  // stays where it was dropped until the next DispInfo or DrawHoz.
  const std::int16_t position = wTopToPosition(geometry_, static_cast<std::int16_t>(index), top);
  if (ScopePlotPanel* panel = dialogs_.panel()) panel->boSetCmbPos(index, position);
  view_.showState();
}

// --- cursors ----------------------------------------------------------------

void PlotWindowModel::vChartMouse(std::int32_t button, double plotX, double plotY) {
  cursors_.vChartMouse(button, plotX, plotY);
  view_.showState();
}

void PlotWindowModel::cmdCurrsorClick() {
  cursors_.cmdCurrsorClick();
  view_.showState();
}

void PlotWindowModel::optTypeClick(std::int32_t index) {
  cursors_.optTypeClick(index);
  view_.showState();
}

void PlotWindowModel::tgbCursorClick(std::int32_t index) {
  cursors_.tgbCursorClick(index);
  view_.showState();
}

void PlotWindowModel::cmbChSelect(std::int32_t entry) {
  cursors_.selectCmbCh(entry);
  view_.showState();
}

void PlotWindowModel::vSetCursorOn(bool on) {
  cursors_.vSetCursorOn(on);
  view_.showState();
}

void PlotWindowModel::vShowCursorControls(bool on) {
  cursors_.vShowCursorControls(on);
  view_.showState();
}

void PlotWindowModel::vDisCursor() {
  cursors_.vDisCursor();
  view_.showState();
}

void PlotWindowModel::MakeCursorChB() {
  cursors_.MakeCursorChB();
  view_.showState();
}

// There is no state to recompute here; the view places the cursor lines from the current state.
void PlotWindowModel::DrawCursor() { view_.showState(); }

void PlotWindowModel::DispInfoCursor() {
  cursors_.DispInfoCursor();
  view_.showState();
}

// --- drawing ----------------------------------------------------------------

void PlotWindowModel::ResetGraph() { pipeline_.ResetGraph(); }
void PlotWindowModel::RedrawGraph() { pipeline_.RedrawGraph(); }
void PlotWindowModel::DispGraph(std::int32_t hCh) { pipeline_.DispGraph(hCh); }
void PlotWindowModel::vClearPrivateSource(std::int32_t wNo) { pipeline_.vClearPrivateSource(wNo); }

void PlotWindowModel::DispInfo() {
  info_ = plotInfoTexts(scope_, [this](std::int32_t source) { return sourceLabel(source); }, clock_());
  cursors_.DispInfoCursor();
  // Recomputed from the stored settings, which overwrites a top set by a running drag; the next
  // markerMouseMove puts it back from drag_.
  markers_ = plotMarkers(scope_, geometry_);
  view_.showState();
}

void PlotWindowModel::DrawHoz() {
  markers_ = plotMarkers(scope_, geometry_);
  view_.showState();
}
}  // namespace tev::scope
