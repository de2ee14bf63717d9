/*
 * Holds the rules of the servo page: which rows are usable, and how a typed, stepped or dragged
 * value reaches the drive and the stored entries. Online, a value is written to the drive first
 * and stored only if the write succeeds; offline it is stored directly. Most paths end in
 * vShowServoPage, which redraws everything from the entries. boUpdating keeps input out during a
 * redraw, and boSliderBusy holds back the timed re-read while a slider move is handled.
 */
#include "tool/params/servo_page_model.h"

namespace tev::params {

std::int32_t servoFrameOf(std::int32_t row) {
  if (row <= 1) return 0;
  if (row <= 7) return 1;
  if (row <= 13) return 2;
  if (row <= 16) return 3;
  return 4;
}

ServoEnables servoEnables(std::int32_t p110) {
  ServoEnables e;
  e.rows.fill(true);
  const std::int32_t m = p110 & 3;
  // The two low bits choose the frames: 1 adds frame 3, 2 adds frames 1 and 3, and 3 adds all;
  // frames 0 and 4 are always on.
  e.frames = {true, m >= 2, m == 3, m >= 1, true};
  auto set = [&](std::int32_t from, std::int32_t to, bool on) {
    for (std::int32_t r = from; r <= to; ++r) e.rows[static_cast<std::size_t>(r)] = on;
  };
  switch (m) {
    case 0: set(2, 16, false); break;
    case 1: set(2, 13, false); break;
    case 2: set(8, 13, false); break;
    default: break;
  }
  // Bit 2: the rows of #4, #6, #5 and #7; set, they follow row 3's state.
  const bool rowThree = e.rows[3];
  // Runs after the switch, since it builds on row 3's result. For #110 = 6 the low bits give 2,
  // row 3 is on and bit 2 is set, so these rows are on; for 5 row 3 is off and they all go off.
  for (std::size_t r : {3U, 4U, 6U, 7U}) e.rows[r] = (p110 & 0x4) != 0 && rowThree;
  // Bit 3: the rows of #10 and #11.
  e.rows[9] = (p110 & 0x8) != 0;
  e.rows[12] = (p110 & 0x8) != 0;
  return e;
}

std::int32_t servoGroupOf(std::int32_t row) { return row <= 1 ? kServoRegistFirst : kServoRegistSecond; }

ServoPageModel::ServoPageModel(ParamEditor& editor, EditorSources sources, ServoPageView& view)
    : editor_(editor), edit_(editor, sources), view_(view) {}

std::int32_t ServoPageModel::numberOf(std::int32_t row) const {
  return row >= 0 && row < kServoRows ? kServoNumbers[static_cast<std::size_t>(row)] : -1;
}

void ServoPageModel::load() {
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  edit_.range(numberOf(kServoSliderRow), lo, hi);
  view_.setSliderRange(lo, hi);
}

void ServoPageModel::markGroup(std::int32_t row) { edit_.state().setEdited(servoGroupOf(row), true); }

void ServoPageModel::vShowServoPage() {
  // Offline with no set loaded there is nothing to show, so the page stays as it is.
  if (!edit_.online() && !view_.setLoaded()) return;
  EditorState& state = edit_.state();
  // Setting the slider below emits its signal at once; with this flag up, slider() returns instead
  // of writing the value back.
  state.boUpdating = model::kFlagOn;
  for (std::int32_t row = 0; row < kServoRows; ++row) {
    const std::int32_t no = numberOf(row);
    view_.showRow(row, edit_.label(no), std::to_string(edit_.edited(no)), edit_.tip(no));
  }
  view_.setSlider(edit_.edited(numberOf(kServoSliderRow)));
  state.boUpdating = 0;
  view_.applyEnables(servoEnables(edit_.value(kServoModeParam)));
  editor_.vEnableRegistButtons();
}

void ServoPageModel::enter(std::int32_t row, const std::string& typed) {
  if (edit_.state().boUpdating || row < 0 || row >= kServoRows) return;
  const std::int32_t no = numberOf(row);
  std::string shown;
  const std::optional<std::int32_t> checked = edit_.check(no, typed, shown);
  // Refused input leaves the entry alone, and the box returns to the stored value.
  if (!checked) {
    view_.setRowText(row, std::to_string(edit_.edited(no)));
    return;
  }
  const std::int32_t v = *checked;
  // Entering the value already held only redraws; nothing is written or marked as changed.
  if (v != edit_.edited(no)) {
    model::ParamValue& e = edit_.entry(no);
    if (edit_.online() && !edit_.write(no, v)) {
      view_.setRowText(row, std::to_string(e.wEditValue));
      vShowServoPage();
      return;
    }
    e.wValue = v;
    e.wEditValue = v;
    e.boChanged = model::kFlagOn;
    markGroup(row);
  }
  vShowServoPage();
}

void ServoPageModel::leave(std::int32_t row) {
  if (edit_.state().boUpdating || row < 0 || row >= kServoRows) return;
  // Done before the redraw because the redraw may return early, and typed text would then stay in
  // the box.
  view_.setRowText(row, std::to_string(edit_.edited(numberOf(row))));
  vShowServoPage();
}

void ServoPageModel::step(std::int32_t row, std::int32_t delta) {
  EditorState& state = edit_.state();
  if (state.boUpdating || row < 1 || row >= kServoRows) return;
  const std::int32_t no = numberOf(row);
  // Added in 64 bits so that 2147483647 + 1 reaches the range check as 2147483648 instead of
  // overflowing.
  const std::int64_t next = static_cast<std::int64_t>(edit_.edited(no)) + delta;
  if (!edit_.inRange(no, next)) return;
  state.boUpdating = model::kFlagOn;
  const auto v = static_cast<std::int32_t>(next);
  const bool taken = !edit_.online() || edit_.write(no, v);
  if (taken) {
    model::ParamValue& e = edit_.entry(no);
    e.wValue = v;
    e.wEditValue = v;
    e.boChanged = model::kFlagOn;
    if (row == kServoSliderRow) view_.startRedraw();
  }
  markGroup(row);
  state.boUpdating = 0;
  vShowServoPage();
}

void ServoPageModel::slider(std::int32_t v) {
  EditorState& state = edit_.state();
  if (state.boUpdating || state.boSliderBusy) return;
  // Stays set through the write and the redraw; a timer that fires meanwhile gets false from
  // redrawTimer and is started again by the page.
  state.boSliderBusy = model::kFlagOn;
  const std::int32_t no = numberOf(kServoSliderRow);
  model::ParamValue& e = edit_.entry(no);
  if (edit_.online()) {
    if (edit_.write(no, v)) {
      e.wValue = v;
      e.wEditValue = v;
      e.boChanged = model::kFlagOn;
      state.setEdited(state.wPageNo, true);
      view_.startRedraw();
    }
    // A refused value is redrawn too, so that the slider shows the value the
    // drive holds again.
    vShowServoPage();
  } else {
    e.wValue = v;
    e.wEditValue = v;
    vShowServoPage();
  }
  state.boSliderBusy = 0;
}

bool ServoPageModel::redrawTimer() {
  EditorState& state = edit_.state();
  if (state.boSliderBusy) return false;
  bool any = false;
  for (std::int32_t no : kServoRedrawNumbers) {
    std::int32_t read = 0;
    if (!edit_.read(no, read)) continue;  // a failed read leaves the entry
    model::ParamValue& e = edit_.entry(no);
    // Compared before wValue is overwritten below; afterwards the difference would be lost.
    if (read != e.wValue) {
      e.boChanged = model::kFlagOn;
      any = true;
    }
    e.wValue = read;
    e.wEditValue = read;
  }
  if (any) state.setEdited(kServoSecondGroup, true);
  vShowServoPage();
  return true;
}

void ServoPageModel::limiter() {
  view_.enableLimiter(false);
  // Lets the disabled button take effect on screen before the adjustment, and a second click finds
  // it disabled.
  view_.pump();
  if (edit_.adjustLimit() != shell::amp::RET_OK) {
    view_.enableLimiter(true);
    return;
  }
  for (std::int32_t no : kLimiterNumbers) {
    std::int32_t read = 0;
    // Only wEditValue takes the reading, so the next loop can still compare it with the old
    // wValue. With 100 stored and 120 read, the entry is marked as changed.
    if (edit_.read(no, read)) edit_.entry(no).wEditValue = read;
  }
  bool any = false;
  for (std::int32_t no : kLimiterNumbers) {
    model::ParamValue& e = edit_.entry(no);
    if (e.wEditValue != e.wValue) {
      e.boChanged = model::kFlagOn;
      any = true;
    }
  }
  if (any) edit_.state().setEdited(kServoSecondGroup, true);
  vShowServoPage();
  view_.enableLimiter(true);
}

}  // namespace tev::params
