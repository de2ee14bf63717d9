#pragma once
// Page 4 of the parameter editor without widgets, the filters: rows 0 to 8
// (#20, #21, #22, #23, #24, #25, #27, #26, #28) with their value boxes,
// sliders and "+"/"-" buttons, the enable boxes on the bits of #98, the
// low/high presets, the order of the low/high pair, the display buttons that
// hand the plot its inputs, and the slider ranges of this page and of the
// servo page's slider. The Qt page (filter_page.h) shows it. UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "tool/params/filter_response.h"
#include "tool/params/live_edit.h"

namespace tev::params {

inline constexpr std::int32_t kFilterRows = 9;
inline constexpr std::array<std::int32_t, kFilterRows> kFilterRowNumbers = {20, 21, 22, 23, 24, 25, 27, 26, 28};
inline constexpr std::int32_t kFilterRegister = 98;
inline constexpr std::int32_t kLowRow = 4;   // #24
inline constexpr std::int32_t kHighRow = 5;  // #25
inline constexpr std::int32_t kFilterFrames = 6;
inline constexpr std::int32_t kDisplayTotal = 6;
inline constexpr std::int32_t kFilterRegist = kPageFilter;
// The enable bit of #98 per frame (frame 4, the filter of #26, has none).
inline constexpr std::array<std::int32_t, kFilterFrames> kFilterBits = {0x10000, 0x20000, 0x40000, 0x200000, 0, 0x800000};
// The low/high presets: (low #24, high #25).
inline constexpr std::array<std::array<std::int32_t, 2>, 4> kFilterPresets = {{{20, 80}, {30, 120}, {40, 160}, {999, 1000}}};
inline constexpr std::int32_t kNeutralPreset = 3;

// The frame of a row: 0 rows 0-1, 1 rows 2-3, 2 rows 4-5, 3 row 6, 4 row 7, 5 row 8.
std::int32_t filterFrameOf(std::int32_t row);

// The preset a (low, high) pair selects; -1 none.
std::int32_t presetOf(std::int32_t low, std::int32_t high);

// A slider's steps from its bounds: tick frequency and large change Max / 10,
// small change Max / 20, each rounded to the nearest integer with halves
// going to the even one.
struct SliderSteps {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t tick = 1;
  std::int32_t small = 1;
  std::int32_t large = 1;
};
SliderSteps filterSliderSteps(std::int32_t minimum, std::int32_t maximum);

// The enable boxes and what they enable, from #98.
struct FilterEnables {
  std::array<bool, kFilterFrames> checked{};  // chkFilter(k); frame 4 has none
  std::array<bool, kFilterFrames> frames{};   // the frame's rows and display button
  bool presets = false;                       // the presets and their captions (the low/high pair)
  bool total = false;                         // cmdDisp(6)
};
FilterEnables filterEnables(std::int32_t p98);

class FilterPageView {
 public:
  virtual ~FilterPageView() = default;
  virtual void showRow(std::int32_t row, const std::string& label, const std::string& data, const std::string& tip) = 0;
  virtual void setRowText(std::int32_t row, const std::string& data) = 0;
  virtual void setSlider(std::int32_t row, std::int32_t value) = 0;
  virtual void setSliderSteps(std::int32_t row, const SliderSteps& steps) = 0;
  // Selects optFilter(k); -1 clears all four.
  virtual void selectPreset(std::int32_t preset) = 0;
  virtual void applyEnables(const FilterEnables& enables) = 0;
  // Shows the filter response plot modal over the editor.
  virtual void openPlot(const FilterInputs& inputs) = 0;
  // The plot is open: it comes to the front instead.
  virtual bool raisePlot() = 0;
};

class FilterPageModel {
 public:
  FilterPageModel(ParamEditor& editor, EditorSources sources, FilterPageView& view);

  std::int32_t numberOf(std::int32_t row) const;
  const FilterEnables& enables() const { return enables_; }

  // vSetFilterSliderRanges for this page's rows.
  void load();
  void vRedrawFilterPage(bool withEnables);

  void enter(std::int32_t row, const std::string& typed);
  void leave(std::int32_t row);
  void slider(std::int32_t row, std::int32_t value);
  void step(std::int32_t row, std::int32_t delta);
  void preset(std::int32_t k);
  void enableBox(std::int32_t k, bool checked);
  // The display button k: the plot's inputs with hMode = k.
  FilterInputs plotInputs(std::int32_t k) const;
  void display(std::int32_t k);

 private:
  // The common step: online the write, then the value table and the flags.
  bool apply(std::int32_t no, std::int32_t v);
  // The order of the low/high pair for `v` on `row` (other rows pass).
  bool ordered(std::int32_t row, std::int64_t v) const;

  LiveEdit edit_;
  FilterPageView& view_;
  FilterEnables enables_;
};

}  // namespace tev::params
