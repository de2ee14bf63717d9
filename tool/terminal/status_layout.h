#pragma once
// The control tables of the two windows that show the status words, made
// from the field table (status_words.h) so that every field has its control:
// the status register window (check boxes) and the axis monitor (lamps).
//
// Words 1 and 2 are frames side by side, one row a field from the highest bit
// down; word 3 is a frame across the bottom with the M function number, the
// operation code below it and the table number to their right. A number row
// is a caption label (lblMainCode ...) and a locked box (txtMainCode ...); a
// flag row a check box (chkReg1(i)) or a lamp picture (picReg1(i)) with its
// caption label (lblReg1(i)).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tool/terminal/status_words.h"
#include "tool/ui/control_table.h"

namespace tev::terminal {

enum class StatusView { RegisterWindow, AxisMonitor };

namespace layout {

using ui::px;
inline constexpr std::int32_t kRow = 19;
inline constexpr std::int32_t kTop = 20;         // the first row below the frame's caption
inline constexpr std::int32_t kFrameW = 230;
inline constexpr std::int32_t kBoxW = 52;
inline constexpr std::int32_t kGap = 6;
inline constexpr std::string_view kFrames[3] = {"fReg1", "fReg2", "fReg3"};

// The caption label of a number box.
constexpr std::string_view numberLabel(std::string_view box) {
  if (box == "txtMainCode") return "lblMainCode";
  if (box == "txtSubCode") return "lblSubCode";
  if (box == "txtOverride") return "lblOverride";
  if (box == "txtWidth") return "lblWidth";
  if (box == "txtCode") return "lblCode";
  if (box == "txtM") return "lblM";
  return "lblTable";
}

// The axis monitor's lamps 13 and 14 of word 1 (EEPROM busy, normal state)
// and their labels are hidden.
constexpr bool hiddenLamp(const StatusField& f) { return f.word == 1 && f.axisMonitor.index >= 13; }

constexpr bool shownIn(const StatusField& f, StatusView view) {
  return view == StatusView::RegisterWindow ? f.registerWindow.shown() : f.axisMonitor.shown();
}

constexpr std::size_t controlsOf(const StatusField& f, StatusView view) {
  if (!shownIn(f, view)) return 0;
  if (f.kind == FieldKind::Number) return 2;
  return view == StatusView::RegisterWindow ? 1 : 2;
}

constexpr std::size_t fieldControlCount(StatusView view) {
  std::size_t n = 3;  // the frames
  for (const StatusField& f : kStatusFields) n += controlsOf(f, view);
  return n;
}

// Rows of a word's frame that are seen.
constexpr std::int32_t rowsOf(std::int32_t word, StatusView view) {
  std::int32_t rows = 0;
  for (const StatusField& f : kStatusFields) {
    if (f.word == word && shownIn(f, view) && !(view == StatusView::AxisMonitor && hiddenLamp(f))) ++rows;
  }
  return rows;
}

constexpr std::int32_t frameHeight(std::int32_t word, StatusView view) {
  return word == 3 ? kTop + 2 * kRow + kGap : kTop + rowsOf(word, view) * kRow + kGap;
}

// Height of the three frames with their gaps, in pixels.
constexpr std::int32_t fieldsHeight(StatusView view) {
  const std::int32_t h1 = frameHeight(1, view);
  const std::int32_t h2 = frameHeight(2, view);
  return kGap + (h1 > h2 ? h1 : h2) + kGap + frameHeight(3, view) + kGap;
}

inline constexpr std::int32_t kFieldsWidth = kGap + kFrameW + kGap + kFrameW + kGap;

}  // namespace layout

// The frames and the field controls of `view`; the window adds its own
// controls after them.
template <StatusView View>
constexpr auto statusFieldControls() {
  using namespace layout;
  using ui::ControlKind;
  using ui::ControlRow;
  std::array<ControlRow, fieldControlCount(View)> out{};
  std::size_t n = 0;
  const std::int32_t top3 = fieldsHeight(View) - kGap - frameHeight(3, View);
  for (std::int32_t w = 1; w <= 3; ++w) {
    const std::int32_t left = w == 2 ? kGap + kFrameW + kGap : kGap;
    const std::int32_t width = w == 3 ? 2 * kFrameW + kGap : kFrameW;
    out[n++] = {.name = kFrames[w - 1], .kind = ControlKind::Frame, .left = px(left), .top = px(w == 3 ? top3 : kGap),
                .width = px(width), .height = px(frameHeight(w, View)), .textId = kWordCaptionIds[w - 1],
                .enabled = View != StatusView::RegisterWindow};
  }
  std::int32_t row[4] = {0, 0, 0, 0};
  for (const StatusField& f : kStatusFields) {
    if (!shownIn(f, View)) continue;
    const FieldControl control = View == StatusView::RegisterWindow ? f.registerWindow : f.axisMonitor;
    const std::string_view frame = kFrames[f.word - 1];
    const bool hidden = View == StatusView::AxisMonitor && hiddenLamp(f);
    // Word 3: M function number, the operation code below it, the table number to their right.
    std::int32_t r = hidden ? rowsOf(f.word, View) : row[f.word]++;
    std::int32_t column = 0;
    if (f.word == 3 && r == 2) {
      r = 0;
      column = kFrameW;
    }
    const std::int32_t y = kTop + r * kRow;
    if (f.kind == FieldKind::Number) {
      out[n++] = {.name = numberLabel(control.name), .kind = ControlKind::Label, .left = px(column + 8),
                  .top = px(y + 2), .width = px(kFrameW - kBoxW - 24), .height = px(kRow - 4), .textId = f.captionId,
                  .container = frame};
      out[n++] = {.name = control.name, .kind = ControlKind::TextBox, .left = px(column + kFrameW - kBoxW - 12),
                  .top = px(y), .width = px(kBoxW), .height = px(kRow - 1), .container = frame};
    } else if (View == StatusView::RegisterWindow) {
      out[n++] = {.name = control.name, .kind = ControlKind::CheckBox, .left = px(8), .top = px(y),
                  .width = px(kFrameW - 16), .height = px(kRow - 2), .textId = f.captionId, .index = control.index,
                  .container = frame};
    } else {
      const std::string_view label = f.word == 1 ? "lblReg1" : "lblReg2";
      out[n++] = {.name = control.name, .kind = ControlKind::PictureBox, .left = px(10), .top = px(y + 2),
                  .width = px(13), .height = px(13), .index = control.index, .container = frame,
                  .visible = !hidden};
      out[n++] = {.name = label, .kind = ControlKind::Label, .left = px(30), .top = px(y + 2),
                  .width = px(kFrameW - 40), .height = px(kRow - 4), .textId = f.captionId, .index = control.index,
                  .container = frame, .visible = !hidden};
    }
  }
  return out;
}

// `base` followed by `extra`.
template <std::size_t N, std::size_t M>
constexpr std::array<ui::ControlRow, N + M> joinControls(const std::array<ui::ControlRow, N>& base,
                                                          const std::array<ui::ControlRow, M>& extra) {
  std::array<ui::ControlRow, N + M> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = base[i];
  for (std::size_t i = 0; i < M; ++i) out[N + i] = extra[i];
  return out;
}

}  // namespace tev::terminal
