/*
 * Turns button clicks and mouse positions into the cursor fields of the shared trigger record, and
 * turns those fields and the shown frame into readout texts. The click handlers work on the record
 * and have the window redraw through DispInfo, while a mouse press on the plot goes straight to
 * DispInfoCursor, which picks the value or the time readout. A completed readout ends in
 * vSetCursorOn, so visibility is settled after the texts are written. suppress_ is raised while
 * code sets the controls, so that their handlers do not take this for user input.
 */
#include "tool/scope/plot_cursors.h"

#include <cmath>

#include "tool/scope/math_channel.h"
#include "tool/scope/plot_info.h"
#include "tool/scope/scope_flags.h"
#include "tool/services/util/number_pattern.h"
#include "tool/services/util/round_even.h"

namespace tev::scope {

namespace {

// Chart height in the units of dScopeBase and dScopeGain: 0 is the bottom edge and 5e9 the top.
constexpr double kChartTop = 5e9;
constexpr std::string_view kPatternVolt = "#######0.0##";
constexpr std::string_view kPatternTime = "#####0.0";
constexpr std::string_view kPatternHz = "#####0.0##";
constexpr std::size_t kCutLength = 10;

double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

// Drops the characters past the limit without rounding: "123456.123456" becomes "123456.123".
std::string cut(std::string text) {
  if (text.size() > kCutLength) text.resize(kCutLength);
  return text;
}

const std::array<std::string, 3> kTimeCaptions = {"T1", "T2", "T1&T2"};
const std::array<std::string, 3> kValueCaptions = {"V1", "V2", "V1&V2"};

// The slot a time cursor at pixel c reads; 100 and above hold no sample.
std::int32_t slotOfCursor(std::int32_t c) { return c < 0 ? -1 : c / 3; }

}  // namespace

PlotCursors::PlotCursors(Oscillo& scope, PlotInfoPanel& window) : scope_(scope), window_(window) {}

std::int32_t PlotCursors::zeroRow(std::int32_t ch) const {
  const double base = ch >= 0 && ch < static_cast<std::int32_t>(kScopeChannels)
                          ? scope_.dScopeBase[static_cast<std::size_t>(ch)]
                          : 0.0;
  // Rows count down from the top edge while the base counts up from the bottom, hence the
  // subtraction: a base of 2.5e9 gives row 150, and a base of 0, also taken for a channel out of
  // range, gives row 300.
  return services::roundEvenToInt(kCursorPixels / kChartTop * (kChartTop - base));
}

void PlotCursors::cmdCurrsorClick() {
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  t.boCursor = t.boCursor == 0 ? kFlagOn : kFlagOff;
  vShowCursorControls(t.boCursor != 0);
  window_.DispInfo();
}

void PlotCursors::vSetCursorControls() {
  // Held while the list is rebuilt: in value mode the selection made by MakeCursorChB would
  // otherwise run cmbChClick and move both saved cursors to the zero line.
  suppress_ = true;
  MakeCursorChB();
  // The option and its captions follow the mode; the cursor type is a saved
  // setting and stays as it is.
  const bool value = scope_.udScopeTrigger.wCursorMode == kCursorValue;
  controls_.valueChosen = value;
  controls_.toggleCaption = value ? kValueCaptions : kTimeCaptions;
  const std::int32_t type = scope_.udScopeTrigger.wCursorType;
  for (std::int32_t i = 0; i < 3; ++i) controls_.toggleDown[static_cast<std::size_t>(i)] = type == i + 1;
  suppress_ = false;
  window_.DispInfo();
}

// An entry's place in the list is not its channel number: with only CH2 and CH4 shown, entries 0
// and 1 carry channels 1 and 3. The selection starts at -1, so choosing an entry below counts as a
// change and raises cmbChClick.
void PlotCursors::MakeCursorChB() {
  controls_.cmbCh.clear();
  controls_.cmbChSelected = -1;
  std::int32_t match = -1;
  for (std::int32_t ch = 0; ch < static_cast<std::int32_t>(kScopeSignalChannels); ++ch) {
    if (!isOn(scope_.udScopeChannels[static_cast<std::size_t>(ch)].boDisplay)) continue;
    controls_.cmbCh.emplace_back("CH" + std::to_string(ch + 1), ch);
    if (ch == scope_.udScopeTrigger.wCursorCh && match < 0) match = static_cast<std::int32_t>(controls_.cmbCh.size()) - 1;
  }
  if (match >= 0) {
    selectCmbCh(match);
  } else if (!controls_.cmbCh.empty()) {
    // The stored channel is no longer shown, so the first shown one replaces it. It is written
    // here because cmbChClick leaves the record alone in time mode or under suppress_. With no
    // channel shown, the stored one stays.
    scope_.udScopeTrigger.wCursorCh = controls_.cmbCh.front().second;
    selectCmbCh(0);
  }
}

void PlotCursors::selectCmbCh(std::int32_t entry) {
  if (entry < -1 || entry >= static_cast<std::int32_t>(controls_.cmbCh.size())) return;
  if (entry == controls_.cmbChSelected) return;
  controls_.cmbChSelected = entry;
  // Clearing the selection with -1 raises no Click, so cmbChClick normally sees a valid entry.
  if (entry >= 0) cmbChClick();
}

void PlotCursors::cmbChClick() {
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  if (suppress_ || t.wCursorMode != kCursorValue) return;
  if (controls_.cmbChSelected < 0) return;
  t.wCursorCh = controls_.cmbCh[static_cast<std::size_t>(controls_.cmbChSelected)].second;
  // Each channel has its own base, so both cursors start again on the zero line of the newly
  // chosen one.
  t.wCursor1 = t.wCursor2 = zeroRow(t.wCursorCh);
  window_.DispInfo();
}

void PlotCursors::optTypeClick(std::int32_t index) {
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  controls_.valueChosen = index == 1;
  controls_.toggleCaption = index == 1 ? kValueCaptions : kTimeCaptions;
  controls_.toggleDown = {};
  // No toggle is down after a change of type, so the mouse moves no cursor until one is pressed
  // again.
  t.wCursorType = 0;
  if (suppress_) return;
  if (index == 1) {
    suppress_ = true;
    // Clearing the selection first makes the choice below a change even when the same entry is
    // picked again.
    selectCmbCh(-1);
    suppress_ = false;
    std::int32_t match = -1;
    for (std::size_t e = 0; e < controls_.cmbCh.size(); ++e) {
      if (controls_.cmbCh[e].second == t.wCursorCh) {
        match = static_cast<std::int32_t>(e);
        break;
      }
    }
    if (match >= 0) {
      selectCmbCh(match);
    } else if (!controls_.cmbCh.empty()) {
      selectCmbCh(0);
    }
    // Set only after the selection: coming from time mode, cmbChClick still sees the old mode and
    // returns, so two differing cursor positions carry over. Cursors that coincide are moved
    // together to the zero line instead.
    t.wCursorMode = kCursorValue;
    if (t.wCursor1 == t.wCursor2) t.wCursor1 = t.wCursor2 = zeroRow(t.wCursorCh);
  } else {
    t.wCursorMode = kCursorTime;
    if (t.wCursor1 == t.wCursor2) t.wCursor1 = t.wCursor2 = kCursorMiddle;
  }
  window_.DispInfo();
}

void PlotCursors::setToggle(std::int32_t index, bool down) {
  bool& current = controls_.toggleDown[static_cast<std::size_t>(index)];
  if (current == down) return;
  // The new state must be stored before the handler runs, because tgbCursorChange looks at all
  // three toggles to find out whether any is still down.
  current = down;
  tgbCursorChange(index);
}

void PlotCursors::tgbCursorChange(std::int32_t index) {
  if (suppress_) return;
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  t.wCursorType = index + 1;
  const bool allUp = !controls_.toggleDown[0] && !controls_.toggleDown[1] && !controls_.toggleDown[2];
  // A release also arrives here with its own index, so the type just set is taken back when no
  // toggle remains down. With T1 down, a click on T2 first releases T1 (type 0) and then presses
  // T2 (type 2); a second click on T2 returns to 0.
  if (allUp) t.wCursorType = 0;
}

void PlotCursors::tgbCursorMouseUp(std::int32_t index) {
  if (suppress_) return;
  for (std::int32_t other = 0; other < 3; ++other) {
    if (other != index) setToggle(other, false);
  }
  window_.DispInfo();
}

void PlotCursors::tgbCursorClick(std::int32_t index) {
  if (index < 0 || index > 2) return;
  // The button reports its release before its value changes.
  tgbCursorMouseUp(index);
  setToggle(index, !controls_.toggleDown[static_cast<std::size_t>(index)]);
}

void PlotCursors::vChartMouse(std::int32_t button, double plotX, double plotY) {
  ScopeTriggerSetting& t = scope_.udScopeTrigger;
  // Cursors move only while acquisition is stopped.
  if (isOn(scope_.boScopeRun)) return;
  if ((button & (kMouseLeft | kMouseMiddle)) == 0) return;
  if (t.boCursor == 0) return;
  const double p = t.wCursorMode == kCursorValue ? plotY : plotX;
  constexpr std::int32_t n = kCursorPixels;
  // Positions run from 0 to 299, the limits included, so the rounded pixel stays in that range
  // too.
  if (p < 0.0 || p > n - 1) return;
  switch (t.wCursorType) {
    case 1:
      t.wCursor1 = services::roundEvenToInt(p);
      break;
    case 2:
      t.wCursor2 = services::roundEvenToInt(p);
      break;
    case 3: {
      // The way from cursor 1 to the pointer, taken before cursor 1 is overwritten. Cursors at 100
      // and 160 with the pointer at 120 go to 120 and 180. With the pointer at 240, cursor 2 would
      // reach 300, so the return leaves both in place.
      const std::int32_t d = services::roundEvenToInt(p - t.wCursor1);
      if (t.wCursor2 + d < 0 || t.wCursor2 + d > n - 1) return;
      t.wCursor1 = services::roundEvenToInt(p);
      t.wCursor2 += d;
      break;
    }
    default:
      break;
  }
  DispInfoCursor();
}

void PlotCursors::vSetCursorOn(bool on) {
  scope_.udScopeTrigger.boCursor = on ? kFlagOn : kFlagOff;
  vShowCursorControls(on);
}

void PlotCursors::vShowCursorControls(bool on) {
  controls_.controlsVisible = on;
  if (controls_.valueChosen) {
    controls_.cmbVisible = on;
    controls_.hzVisible = false;
    // The rows hold readings at time cursors, so they are emptied as soon as value cursors are
    // chosen.
    for (auto& row : controls_.txtRows) row.fill({});
    controls_.rowsVisible = false;
  } else {
    controls_.cmbVisible = false;
    controls_.hzVisible = on;
    controls_.rowsVisible = on;
  }
  if (!on) {
    controls_.txtCursor.fill({});
    controls_.txtHz.clear();
  }
}

void PlotCursors::DispInfoCursor() {
  if (scope_.udScopeTrigger.boCursor == 0) {
    // Goes through the setter so that old texts are blanked and the controls hidden along with the
    // flag.
    vSetCursorOn(false);
    return;
  }
  if (scope_.udScopeTrigger.wCursorMode == kCursorValue) {
    readValue();
  } else {
    readTime();
  }
}

void PlotCursors::readValue() {
  const ScopeTriggerSetting& t = scope_.udScopeTrigger;
  controls_.lblCursor = {"V1", "V2", "dV"};
  const std::int32_t ch = t.wCursorCh;
  if (ch < 0) return;
  if (ch >= static_cast<std::int32_t>(kScopeChannels) ||
      !isOn(scope_.udScopeChannels[static_cast<std::size_t>(ch)].boDisplay)) {
    // A cursor channel that is no longer shown switches the cursors off in the shared record
    // itself, not just on the screen.
    vSetCursorOn(false);
    return;
  }
  const auto c = static_cast<std::size_t>(ch);
  const ScopeChannelSetting& channel = scope_.udScopeChannels[c];
  if (isOn(channel.boDigital)) {
    controls_.txtCursor.fill("DIGITAL");
  } else if (scope_.dScopeGain[c] > 0.0) {
    // Pixels per unit of the signal, and below it the row of the zero line. With gain 5e8 and base
    // 2.5e9 these are 30 and 150, so row 90 reads -(90 - 150) / 30 = 2, less the channel's offset.
    // The minus turns downward rows into upward values.
    const double a = kCursorPixels / (kChartTop / scope_.dScopeGain[c]);
    const double z = kCursorPixels / kChartTop * (kChartTop - scope_.dScopeBase[c]);
    const auto valueAt = [&](std::int32_t row) { return roundTo(-(row - z) / a - channel.dOffset, 3); };
    const double v1 = valueAt(t.wCursor1);
    const double v2 = valueAt(t.wCursor2);
    controls_.txtCursor[0] = services::formatNumber(v1, kPatternVolt);
    controls_.txtCursor[1] = services::formatNumber(v2, kPatternVolt);
    controls_.txtCursor[2] = services::formatNumber(v2 - v1, kPatternVolt);
  }
  vSetCursorOn(true);
}

void PlotCursors::readTime() {
  const ScopeTriggerSetting& t = scope_.udScopeTrigger;
  controls_.lblCursor = {"T1", "T2", "dT"};
  // Milliseconds per pixel over ten divisions: at 100 ms per division, cursors at 45 and 150 read
  // 150.0 and 500.0 ms, so dT is 350.0 ms and the frequency 2.857Hz.
  const double f = t.wTimeDiv * 10.0 / kCursorPixels;
  const double t1 = roundTo(t.wCursor1 * f, 2);
  const double t2 = roundTo(t.wCursor2 * f, 2);
  const double dt = t2 - t1;
  controls_.txtCursor[0] = services::formatNumber(t1, kPatternTime) + " ms";
  controls_.txtCursor[1] = services::formatNumber(t2, kPatternTime) + " ms";
  controls_.txtCursor[2] = services::formatNumber(dt, kPatternTime) + " ms";
  // dT is negative when T2 lies left of T1; the frequency takes its size only, and coinciding
  // cursors must not divide by zero.
  controls_.txtHz = dt == 0.0 ? "0.0 Hz" : services::formatNumber(1000.0 / std::abs(dt), kPatternHz) + "Hz";

  // Three pixels share one slot: cursors at 150, 151 and 152 all read slot 50.
  const std::array<std::int32_t, 2> slots = {slotOfCursor(t.wCursor1), slotOfCursor(t.wCursor2)};
  const auto emptyAt = [this](std::size_t ch, std::int32_t slot) {
    return slot < 0 || slot >= static_cast<std::int32_t>(kScreenSlots) ||
           isOn(scope_.udScopeShownBuf.channels[ch].empty[static_cast<std::size_t>(slot)]);
  };
  // The values of CH1-CH4 at each cursor, for MATH: set only where the
  // channel is shown, analog and holds a sample there.
  std::array<MathOperands, 2> kept{};
  std::array<std::array<bool, kScopeSignalChannels>, 2> keptSet{};
  auto& rows = controls_.txtRows;
  for (std::size_t i = 0; i < kScopeSignalChannels; ++i) {
    const ScopeChannelSetting& c = scope_.udScopeChannels[i];
    if (!isOn(c.boDisplay)) {
      // Three dashes mark a channel that is not shown, a single dash one without a sample at the
      // cursor.
      for (auto& row : rows) row[i] = "---";
      continue;
    }
    const ScopeChannelSamples& s = scope_.udScopeShownBuf.channels[i];
    if (isOn(c.boDigital)) {
      for (std::size_t k = 0; k < 2; ++k) {
        rows[k][i] = emptyAt(i, slots[k]) ? "-"
                                          : csBitPattern(scope_, static_cast<std::int32_t>(i),
                                                         s.raw[static_cast<std::size_t>(slots[k])]);
      }
      // Bit patterns have no numeric difference; the pattern of 0 shows "L" for each slot in use.
      rows[2][i] = emptyAt(i, slots[0]) || emptyAt(i, slots[1]) ? "-" : csBitPattern(scope_, static_cast<std::int32_t>(i), 0);
      continue;
    }
    for (std::size_t k = 0; k < 2; ++k) {
      rows[k][i] = csSampleText(scope_, static_cast<std::int32_t>(i), slots[k], kept[k][i]);
      // csSampleText returns a lone "-" only when there is no sample; a negative value has digits
      // after the sign.
      keptSet[k][i] = rows[k][i] != "-";
    }
    // Cursor 1 minus cursor 2, the reverse order of dT: 5 at T1 and 8 at T2 give -3.0.
    rows[2][i] = keptSet[0][i] && keptSet[1][i]
                     ? cut(services::formatNumber(kept[0][i] - kept[1][i], kPatternValue))
                     : "-";
  }

  const ScopeChannelSetting& math = scope_.udScopeChannels[kMathChannel];
  if (!isOn(math.boDisplay)) {
    for (auto& row : rows) row[kMathChannel] = "---";
  } else {
    std::array<double, 2> results{};
    std::array<bool, 2> valid{};
    for (std::size_t k = 0; k < 2; ++k) {
      const bool operandsSet = [&] {
        for (std::int32_t op : {math.wSource, math.wParam2}) {
          if (op < 0 || op >= static_cast<std::int32_t>(kScopeSignalChannels)) return false;
          if (!keptSet[k][static_cast<std::size_t>(op)]) return false;
        }
        return true;
      }();
      double value = 0.0;
      // The operand check comes first, so wMathCalc never works on values that were not read; any
      // result code but 0 leaves this cursor without a MATH value.
      valid[k] = operandsSet && wMathCalc(math, kept[k], value) == 0;
      const std::int32_t slot = slots[k];
      std::uint8_t* emptyFlag = slot >= 0 && slot < static_cast<std::int32_t>(kScreenSlots)
                                    ? &scope_.udScopeShownBuf.channels[kMathChannel].empty[static_cast<std::size_t>(slot)]
                                    : nullptr;
      if (valid[k]) {
        results[k] = value;
        rows[k][kMathChannel] = cut(services::formatNumber(value, kPatternValue));
        // The readout also writes to the shared shown frame: the MATH slot under the cursor is
        // marked filled or empty to match the result.
        if (emptyFlag) *emptyFlag = 0;
      } else {
        rows[k][kMathChannel] = "-";
        if (emptyFlag) *emptyFlag = kFlagOn;
      }
    }
    rows[2][kMathChannel] = valid[0] && valid[1]
                                ? cut(services::formatNumber(results[0] - results[1], kPatternValue))
                                : "-";
  }
  vSetCursorOn(true);
}

// Positions are filled in even with the cursors off; at most one of the two flags is set.
CursorDrawing PlotCursors::DrawCursor() const {
  const ScopeTriggerSetting& t = scope_.udScopeTrigger;
  CursorDrawing d;
  d.cursor1 = t.wCursor1;
  d.cursor2 = t.wCursor2;
  if (t.boCursor != 0) {
    d.valueShown = t.wCursorMode == kCursorValue;
    d.timeShown = !d.valueShown;
  }
  return d;
}

}  // namespace tev::scope
