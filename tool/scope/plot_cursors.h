#pragma once
// The plot window's cursors without widgets: two time cursors T1 and T2 with
// their times, dT, its frequency and every channel's value at each, or two
// value cursors V1 and V2 on one channel with the signal value at each and dV.
// The settings live in the cursor fields of the shared trigger record (on,
// mode, channel, positions, type), so they persist with TRIGGER.DAT and the
// condition files; this class keeps the state of the cursor controls and
// writes their texts. The window shows that state and passes the controls'
// events in.
//
// Cursor positions are pixels of the 300 by 300 plot area, from its left edge
// (time cursors) or its top edge (value cursors). UI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tool/scope/oscillo.h"
#include "tool/scope/plot_info_panel.h"

namespace tev::scope {

inline constexpr std::int32_t kCursorTime = 0;
inline constexpr std::int32_t kCursorValue = 1;
// Pixels of the plot area each way, as the cursor formulas take it.
inline constexpr std::int32_t kCursorPixels = 300;

// The state of the cursor controls.
struct CursorControls {
  bool valueChosen = false;                   // optType(1) chosen; else optType(0)
  std::array<bool, 3> toggleDown{};           // tgbCursor(0-2)
  std::array<std::string, 3> toggleCaption{"T1", "T2", "T1&T2"};
  std::array<std::string, 3> lblCursor{"V1", "V2", "dV"};
  std::array<std::string, 3> txtCursor;       // value at cursor 1, at cursor 2, difference
  std::string txtHz;
  // txtCursor1, txtCursor2, txtCursor3: one row per CH1-CH4 and MATH.
  std::array<std::array<std::string, kScopeChannels>, 3> txtRows;
  // cmbCh: "CH1".."CH4" with the channel index as item data.
  std::vector<std::pair<std::string, std::int32_t>> cmbCh;
  std::int32_t cmbChSelected = -1;
  // Visibility (vShowCursorControls): optType, tgbCursor, lblCursor and
  // txtCursor together; cmbCh with lblCursorCH; txtHz; the readout rows.
  bool controlsVisible = false;
  bool cmbVisible = false;
  bool hzVisible = false;
  bool rowsVisible = false;
};

// Where DrawCursor puts the lines: pixel positions of the plot area.
struct CursorDrawing {
  bool timeShown = false;   // picT1, picT2 and their tags
  bool valueShown = false;  // picV1, picV2 and their tags
  std::int32_t cursor1 = 0;
  std::int32_t cursor2 = 0;
};

// The mouse buttons vChartMouse reacts to.
inline constexpr std::int32_t kMouseLeft = 1;
inline constexpr std::int32_t kMouseMiddle = 4;

class PlotCursors {
 public:
  // `window` is the plot window, whose DispInfo redraws the panel with the
  // readouts.
  PlotCursors(Oscillo& scope, PlotInfoPanel& window);

  const CursorControls& controls() const { return controls_; }
  bool suppressed() const { return suppress_; }

  // Click of cmdCurrsor: cursors on or off.
  void cmdCurrsorClick();
  // Sets the controls from the cursor settings.
  void vDisCursor() { vSetCursorControls(); }
  void vSetCursorControls();
  // cmbCh anew: the shown channels among CH1-CH4.
  void MakeCursorChB();
  // optType click: 0 time cursors, 1 value cursors.
  void optTypeClick(std::int32_t index);
  // A click of tgbCursor(index): its MouseUp, then its value flips.
  void tgbCursorClick(std::int32_t index);
  void tgbCursorChange(std::int32_t index);
  void tgbCursorMouseUp(std::int32_t index);
  // The user or the code selects entry `entry` of cmbCh (-1: none); a change
  // of the selection raises the combo's Click.
  void selectCmbCh(std::int32_t entry);
  void cmbChClick();
  // The chart's mouse: `button` mask, position in plot pixels (any fraction).
  void vChartMouse(std::int32_t button, double plotX, double plotY);

  // The readouts.
  void DispInfoCursor();
  // The lines and tags.
  CursorDrawing DrawCursor() const;
  void vSetCursorOn(bool on);
  void vShowCursorControls(bool on);

  // Row of the zero line of channel ch (0-4) for the value cursors.
  std::int32_t zeroRow(std::int32_t ch) const;

 private:
  void setToggle(std::int32_t index, bool down);
  void readTime();
  void readValue();

  Oscillo& scope_;
  PlotInfoPanel& window_;
  CursorControls controls_;
  bool suppress_ = false;
};

}  // namespace tev::scope
