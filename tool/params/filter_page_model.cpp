/*
 * Turns what the user does on the filter rows, presets and enable boxes into changes of the edited
 * parameter values, and feeds the stored values back to the view. Changes go through apply(),
 * which when online writes before it touches the value table, and a redraw follows so the view
 * shows what was stored. Two flags in the shared editor state, boUpdating and boSliderBusy, keep
 * the view's own change signals from being taken for user input. The enable state is kept from the
 * last redraw that included it, and the plot inputs are taken from there.
 */
#include "tool/params/filter_page_model.h"

#include <cmath>

#include "tool/services/util/round_even.h"

namespace tev::params {

std::int32_t filterFrameOf(std::int32_t row) {
  static constexpr std::array<std::int32_t, kFilterRows> kFrames = {0, 0, 1, 1, 2, 2, 3, 4, 5};
  return row >= 0 && row < kFilterRows ? kFrames[static_cast<std::size_t>(row)] : -1;
}

// Both values must match, so 20 and 80 give 0 while 20 and 120 give -1.
std::int32_t presetOf(std::int32_t low, std::int32_t high) {
  for (std::size_t k = 0; k < kFilterPresets.size(); ++k) {
    if (kFilterPresets[k][0] == low && kFilterPresets[k][1] == high) return static_cast<std::int32_t>(k);
  }
  return -1;
}

// A maximum of 50 gives tick and large change 5, and a small change of 2, because 2.5 rounds to
// the even 2. The minimum plays no part in the steps.
SliderSteps filterSliderSteps(std::int32_t minimum, std::int32_t maximum) {
  SliderSteps s;
  s.minimum = minimum;
  s.maximum = maximum;
  s.tick = services::roundEvenToInt(maximum / 10.0);
  s.small = services::roundEvenToInt(maximum / 20.0);
  s.large = services::roundEvenToInt(maximum / 10.0);
  return s;
}

// A frame without a bit counts as on but never as checked. For 0x50000, boxes 0 and 2 are checked,
// frames 0, 2 and 4 are on, and both presets and total are true. Frames 4 and 5 do not count
// towards total, just as their columns are not part of the summed response.
FilterEnables filterEnables(std::int32_t p98) {
  FilterEnables e;
  for (std::size_t k = 0; k < kFilterBits.size(); ++k) {
    const bool on = kFilterBits[k] == 0 || (p98 & kFilterBits[k]) != 0;
    e.checked[k] = kFilterBits[k] != 0 && on;
    e.frames[k] = on;
  }
  e.presets = e.frames[2];
  e.total = e.frames[0] || e.frames[1] || e.frames[2] || e.frames[3];
  return e;
}

FilterPageModel::FilterPageModel(ParamEditor& editor, EditorSources sources, FilterPageView& view)
    : edit_(editor, sources), view_(view), enables_(filterEnables(0)) {}

std::int32_t FilterPageModel::numberOf(std::int32_t row) const {
  return row >= 0 && row < kFilterRows ? kFilterRowNumbers[static_cast<std::size_t>(row)] : -1;
}

void FilterPageModel::load() {
  for (std::int32_t row = 0; row < kFilterRows; ++row) {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    edit_.range(numberOf(row), lo, hi);
    view_.setSliderSteps(row, filterSliderSteps(lo, hi));
  }
}

void FilterPageModel::vRedrawFilterPage(bool withEnables) {
  EditorState& state = edit_.state();
  // While this is set, enter(), slider(), step() and the other input handlers return at once, so
  // filling the controls below cannot write values back. It is cleared unconditionally at the end,
  // so a caller cannot rely on it still being set afterwards.
  state.boUpdating = model::kFlagOn;
  for (std::int32_t row = 0; row < kFilterRows; ++row) {
    const std::int32_t no = numberOf(row);
    view_.showRow(row, edit_.label(no), std::to_string(edit_.edited(no)), edit_.tip(no));
    view_.setSlider(row, edit_.edited(no));
  }
  view_.selectPreset(presetOf(edit_.edited(numberOf(kLowRow)), edit_.edited(numberOf(kHighRow))));
  if (withEnables) {
    enables_ = filterEnables(edit_.edited(kFilterRegister));
    view_.applyEnables(enables_);
  }
  state.boUpdating = 0;
  edit_.editor().vEnableRegistButtons();
}

// A failed online write returns before the table is touched, so the old value stays the edited
// one. Offline, the value is stored without setting boChanged.
bool FilterPageModel::apply(std::int32_t no, std::int32_t v) {
  model::ParamValue& e = edit_.entry(no);
  if (edit_.online()) {
    if (!edit_.write(no, v)) return false;
    e.boChanged = model::kFlagOn;
  }
  e.wValue = v;
  e.wEditValue = v;
  edit_.state().setEdited(kPageFilter, true);
  return true;
}

// The comparison is strict: with high at 80, low may be 79 but not 80. The 64-bit argument lets
// step() test a sum before it is narrowed.
bool FilterPageModel::ordered(std::int32_t row, std::int64_t v) const {
  if (row == kLowRow) return v < edit_.edited(numberOf(kHighRow));
  if (row == kHighRow) return v > edit_.edited(numberOf(kLowRow));
  return true;
}

void FilterPageModel::enter(std::int32_t row, const std::string& typed) {
  EditorState& state = edit_.state();
  if (state.boUpdating || row < 0 || row >= kFilterRows) return;
  // Blocks slider() until the redraw is done, so a slider moved by the new value does not apply it
  // a second time.
  state.boSliderBusy = model::kFlagOn;
  const std::int32_t no = numberOf(row);
  std::string shown;
  if (const std::optional<std::int32_t> v = edit_.check(no, typed, shown)) {
    // The pair's rows take no value equal to their own and keep their order.
    const bool pass = (row != kLowRow && row != kHighRow) || (*v != edit_.edited(no) && ordered(row, *v));
    if (!pass || !apply(no, *v)) view_.setRowText(row, std::to_string(edit_.edited(no)));
  }
  vRedrawFilterPage(false);
  state.boSliderBusy = 0;
}

// Typed text that was not confirmed through enter() is dropped and the stored value shown again.
void FilterPageModel::leave(std::int32_t row) {
  if (edit_.state().boUpdating || row < 0 || row >= kFilterRows) return;
  view_.setRowText(row, std::to_string(edit_.edited(numberOf(row))));
}

void FilterPageModel::slider(std::int32_t row, std::int32_t v) {
  EditorState& state = edit_.state();
  if (state.boUpdating || state.boSliderBusy || row < 0 || row >= kFilterRows) return;
  state.boSliderBusy = model::kFlagOn;
  if (ordered(row, v)) (void)apply(numberOf(row), v);
  // Also puts a refused slider back.
  vRedrawFilterPage(false);
  state.boSliderBusy = 0;
}

void FilterPageModel::step(std::int32_t row, std::int32_t delta) {
  EditorState& state = edit_.state();
  if (state.boUpdating || row < 0 || row >= kFilterRows) return;
  const std::int32_t no = numberOf(row);
  // Added in 64 bits so that a value near the 32-bit limit cannot overflow before the order and
  // range checks.
  const std::int64_t v = static_cast<std::int64_t>(edit_.edited(no)) + delta;
  if (!ordered(row, v) || !edit_.inRange(no, v)) return;
  state.boUpdating = model::kFlagOn;
  (void)apply(no, static_cast<std::int32_t>(v));
  state.setEdited(kPageFilter, true);
  state.boUpdating = 0;
  vRedrawFilterPage(false);
}

void FilterPageModel::preset(std::int32_t k) {
  EditorState& state = edit_.state();
  if (state.boUpdating || k < 0 || k >= static_cast<std::int32_t>(kFilterPresets.size())) return;
  state.boUpdating = model::kFlagOn;
  // Going from 999/1000 to preset 0 stores 80 as high while low is still 999, a state ordered()
  // would refuse; apply() is therefore called directly.
  const auto& pair = kFilterPresets[static_cast<std::size_t>(k)];
  // High first, then low: the order checks do not apply to presets.
  view_.setRowText(kHighRow, std::to_string(pair[1]));
  view_.setSlider(kHighRow, pair[1]);
  (void)apply(numberOf(kHighRow), pair[1]);
  view_.setRowText(kLowRow, std::to_string(pair[0]));
  view_.setSlider(kLowRow, pair[0]);
  (void)apply(numberOf(kLowRow), pair[0]);
  state.setEdited(kPageFilter, true);
  state.boUpdating = 0;
  vRedrawFilterPage(false);
}

void FilterPageModel::enableBox(std::int32_t k, bool checked) {
  if (edit_.state().boUpdating || k < 0 || k >= kFilterFrames) return;
  std::int32_t v = edit_.edited(kFilterRegister);
  const std::int32_t bit = kFilterBits[static_cast<std::size_t>(k)];
  v = checked ? (v | bit) : (v & ~bit);
  // Switching the low/high pair off first stores 999 and 1000, whose effects nearly cancel, and
  // then clears the bit. The new register value was worked out beforehand from the edited #98,
  // which the preset does not change.
  if (k == 2 && !checked) preset(kNeutralPreset);
  (void)apply(kFilterRegister, v);
  // Runs after a refused write too, so the view is handed the enables that match the stored
  // register.
  vRedrawFilterPage(true);
}

// The filters are numbered by frame, not by parameter: #27 is filter 4 and #26 is filter 5, which
// has no enable bit and is passed as on. The switches come from enables_, the values from the
// current edits.
FilterInputs FilterPageModel::plotInputs(std::int32_t k) const {
  FilterInputs in;
  in.hMode = k;
  in.boMode1 = enables_.checked[0];
  in.wFm1 = edit_.edited(20);
  in.wQ1 = edit_.edited(21);
  in.boMode2 = enables_.checked[1];
  in.wFm2 = edit_.edited(22);
  in.wQ2 = edit_.edited(23);
  in.boMode3 = enables_.checked[2];
  in.wFl = edit_.edited(24);
  in.wFh = edit_.edited(25);
  in.boMode4 = enables_.checked[3];
  in.wFo1 = edit_.edited(27);
  in.boMode5 = true;
  in.wFo2 = edit_.edited(26);
  in.boMode6 = enables_.checked[5];
  in.wFo3 = edit_.edited(28);
  return in;
}

// When a plot is already open it is raised as it is, and k has no effect.
void FilterPageModel::display(std::int32_t k) {
  if (view_.raisePlot()) return;
  view_.openPlot(plotInputs(k));
}

}  // namespace tev::params
