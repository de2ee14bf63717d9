#pragma once
// The filter panel of the full frequency-response window (the frame
// frmFilterSim, "Filter simulator") without widgets: the table of the ten
// filter parameters, the boxes and check boxes as the user sees them, the
// conversions between the drive's values (the model's udParamValues), the
// boxes and the filter library's FilterSet, and the reading of the ten
// parameters from the drive. The panel's view (filter_panel_view.h) shows
// this state and hands the user's edits and clicks back.
//
// Boxes: txtPrm(0) .. txtPrm(7) the filter values, txtPrm(8) (hidden) #98,
// txtServoRigid #1. A check box cbFilter(k) enables the boxes of its filter.
// UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "autofilter/autofilter.h"
#include "tool/services/model/value_tables.h"
#include "tool/shell/common/shared_ids.h"

namespace tev::tuning {

inline constexpr int kFilterParamCount = 10;
inline constexpr int kParamBoxes = 9;           // txtPrm(0) .. txtPrm(8)
inline constexpr int kServoRigidBox = kParamBoxes;  // txtServoRigid in the table
inline constexpr int kFilterCount = 4;          // cbFilter(0) .. cbFilter(3)

struct FilterParamEntry {
  std::int32_t number;  // the drive parameter
  int box;              // txtPrm index, or kServoRigidBox
};

// udFilterParamTable, in reading order.
inline constexpr std::array<FilterParamEntry, kFilterParamCount> udFilterParamTable{{
    {20, 0}, {21, 1}, {22, 2}, {23, 3}, {24, 4}, {25, 5}, {27, 6}, {2, 7}, {98, 8}, {1, kServoRigidBox},
}};

inline constexpr std::int32_t kFilterRegister = 98;
inline constexpr std::int32_t kVelFreqParam = 2;
inline constexpr std::int32_t kServoRigidParam = 1;

// The enable bits of #98, by check box.
inline constexpr std::array<std::int32_t, kFilterCount> kFilterEnableBits{0x10000, 0x20000, 0x40000, 0x200000};
inline constexpr std::int32_t kAllFilterEnableBits = 0x10000 | 0x20000 | 0x40000 | 0x200000;
// The check boxes' caption texts.
inline constexpr std::array<std::int32_t, kFilterCount> kFilterCaptionIds{4705, 4706, 4707, 4708};
// The first and one-past-last txtPrm box of each filter.
inline constexpr std::array<std::array<int, 2>, kFilterCount> kFilterBoxes{{{0, 2}, {2, 4}, {4, 6}, {6, 7}}};
// The boxes' labels.
inline constexpr std::array<const char*, 8> kParamLabels{"#20 freq", "#21 Q",      "#22 freq",        "#23 Q",
                                                         "#24 freq1", "#25 freq2", "#27 VfbFilFreq", "#2 VelFreq1"};
// Text of cmdUpdate (the reading's progress caption is shell::kTextReadingDrive).
inline constexpr std::int32_t kTextUpdate = 1516;
// Mouse pointers.
inline constexpr std::int16_t kPointerDefault = 0;
inline constexpr std::int16_t kPointerBusy = 11;

// What the panel needs of the drive: the link wrappers on the channel in use.
class FilterLink {
 public:
  virtual ~FilterLink() = default;
  // boPortOpen.
  virtual bool portOpen() const = 0;
  // wAmpGetParam of `no`, option 0; `value` written only when it answers 0.
  virtual std::int32_t getParam(std::int32_t no, std::int32_t& value) = 0;
  // csAmpSetParam of `no` (boNoOpt true, the other options false): its result.
  virtual std::int32_t setParam(std::int32_t no, std::int32_t value) = 0;
  // wAmpRegistParam: the drive stores its parameters in non-volatile memory.
  virtual std::int32_t registParam() = 0;
  // Lets pending window events run once.
  virtual void pumpEvents() = 0;
  // The program's link to the drive has failed and waits for its
  // re-initialisation.
  virtual bool linkLost() const { return false; }
};

// What the reading shows while it runs: the window's frame fmAll, the
// progress window frmMainStatus, the mouse pointer and the window's focus.
class FilterBusyView {
 public:
  virtual ~FilterBusyView() = default;
  virtual void setFrameEnabled(bool enabled) = 0;
  // Shown modeless over the window: bar maximum `max`, value 0, boGet set,
  // the caption text `captionId`.
  virtual void showProgress(std::int32_t max, std::int32_t captionId) = 0;
  virtual void setProgressValue(std::int32_t value) = 0;
  // boGet cleared, the window unloaded.
  virtual void closeProgress() = 0;
  // ChangeMousePointer of the main window.
  virtual void setPointer(std::int16_t pointer) = 0;
  virtual void focusWindow() = 0;
};

class FilterPanel {
 public:
  FilterPanel(model::ValueTables& values, FilterLink& link, FilterBusyView& busy);

  // --- the panel's controls ---
  std::array<std::string, kParamBoxes> txtPrm{};
  std::string txtServoRigid;
  bool boxEnabled(int box) const { return boxEnabled_.at(static_cast<std::size_t>(box)); }
  bool cbFilter(int k) const { return cbFilter_.at(static_cast<std::size_t>(k)); }
  bool cbServoRigidAuto() const { return cbServoRigidAuto_; }
  // lbServoRigid and txtServoRigid.
  bool servoRigidShown() const { return cbServoRigidAuto_; }

  // A check box clicked (or changed by program): its boxes follow.
  void cbFilterClick(int k, bool checked);
  void cbServoRigidAutoClick(bool checked);

  // Set at the window's load and after each automatic proposal: the ten
  // parameters are read again before their next use.
  std::uint8_t boReadFilterParam = 1;
  // A parameter file has been loaded (the window's file tools set it).
  bool boParamFileLoaded = false;

  // --- conversions ---
  void vParamTableToText();
  void vTextToParamTable();
  void vReadFilterParams();
  FilterSet vGetNowFilterSet() const;
  // Writes the clamped values back into the boxes.
  FilterSet vGetBoxFilterSet();
  void vSetBoxFilterSet(const FilterSet& set);

  // The value of `no` in the value table (0 when it has none).
  std::int32_t value(std::int32_t no) const { return values_.valueOf(no); }
  void setValue(std::int32_t no, std::int32_t value);
  model::ValueTables& values() { return values_; }
  FilterLink& link() { return link_; }

  // Called after the boxes or check boxes changed.
  std::function<void()> onChanged;

 private:
  void changed() {
    if (onChanged) onChanged();
  }

  model::ValueTables& values_;
  FilterLink& link_;
  FilterBusyView& busy_;
  // Until the first fill every filter is off and its boxes are disabled.
  std::array<bool, kParamBoxes> boxEnabled_{false, false, false, false, false, false, false, true, true};
  std::array<bool, kFilterCount> cbFilter_{};
  bool cbServoRigidAuto_ = false;
};

}  // namespace tev::tuning
