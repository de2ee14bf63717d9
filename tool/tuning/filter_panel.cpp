/*
 * Moves the filter parameters between three forms: the value table, the box texts with their check
 * boxes, and a FilterSet. A read from the drive fills the table first and then the boxes from it;
 * vTextToParamTable goes the other way, and nothing here writes to the drive. In a FilterSet a
 * frequency of -1 marks a filter as off, and a Q is the box's number divided by 100.
 */
#include "tool/tuning/filter_panel.h"

#include <cmath>

#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {
namespace {

// The whole-number defaults of vTextToParamTable, by txtPrm box.
constexpr std::array<std::int32_t, 8> kWholeDefaults{1500, 500, 1500, 500, 999, 1000, 1000, 20};

// A float rounded for a box (halves to even) and limited to min .. max.
std::string roundedBox(float value, double min, double max) {
  // Limited while still a double, so the cast only meets a value within min .. max.
  double v = roundHalfEven(static_cast<double>(value));
  if (v > max) v = max;
  if (!(v >= min)) v = min;  // also a value that is not a number
  return wholeText(static_cast<std::int64_t>(v));
}

}  // namespace

FilterPanel::FilterPanel(model::ValueTables& values, FilterLink& link, FilterBusyView& busy)
    : values_(values), link_(link), busy_(busy) {}

void FilterPanel::setValue(std::int32_t no, std::int32_t value) {
  // A number without an entry in the table is dropped silently.
  if (model::ParamValue* entry = values_.valueFor(no)) entry->wValue = value;
}

void FilterPanel::cbFilterClick(int k, bool checked) {
  if (k < 0 || k >= kFilterCount) return;
  cbFilter_[static_cast<std::size_t>(k)] = checked;
  const auto [first, end] = kFilterBoxes[static_cast<std::size_t>(k)];
  for (int box = first; box < end; ++box) boxEnabled_[static_cast<std::size_t>(box)] = checked;
  changed();
}

void FilterPanel::cbServoRigidAutoClick(bool checked) {
  cbServoRigidAuto_ = checked;
  changed();
}

void FilterPanel::vParamTableToText() {
  for (const FilterParamEntry& entry : udFilterParamTable) {
    const std::string text = wholeText(value(entry.number));
    if (entry.box == kServoRigidBox) {
      txtServoRigid = text;
    } else {
      txtPrm[static_cast<std::size_t>(entry.box)] = text;
    }
  }
  // The check boxes follow the bits of #98, not the frequencies: 0x50000 switches on filters 0 and
  // 2 and switches off 1 and 3.
  const std::int32_t bits = value(kFilterRegister);
  for (int k = 0; k < kFilterCount; ++k) cbFilterClick(k, (bits & kFilterEnableBits[static_cast<std::size_t>(k)]) != 0);
  changed();
}

void FilterPanel::vTextToParamTable() {
  // Only the four enable bits are rebuilt from the check boxes. The other bits come from the
  // table, not from the hidden box 8, so the table must already hold the drive's #98.
  std::int32_t bits = value(kFilterRegister) & ~kAllFilterEnableBits;
  // The first eight table rows are in box order, so one index serves both. Values are not limited
  // here, only replaced by the default when the text does not convert.
  for (std::size_t box = 0; box < kWholeDefaults.size(); ++box) {
    setValue(udFilterParamTable[box].number, wTextToLong(txtPrm[box], kWholeDefaults[box]));
  }
  for (int k = 0; k < kFilterCount; ++k) {
    if (cbFilter(k)) bits |= kFilterEnableBits[static_cast<std::size_t>(k)];
  }
  setValue(kFilterRegister, bits);
}

void FilterPanel::vReadFilterParams() {
  if (!link_.portOpen()) return;
  busy_.setFrameEnabled(false);
  // The bar is fed the index of the parameter just read, 0 to 9, hence the maximum of one less
  // than the count.
  busy_.showProgress(kFilterParamCount - 1, shell::kTextReadingDrive);
  busy_.setPointer(kPointerBusy);
  for (std::size_t i = 0; i < udFilterParamTable.size(); ++i) {
    std::int32_t read = value(udFilterParamTable[i].number);
    // The first failed read ends the loop. Later parameters keep their earlier table values, and
    // the boxes are still filled from the table.
    if (link_.getParam(udFilterParamTable[i].number, read) != 0) break;
    setValue(udFilterParamTable[i].number, read);
    busy_.setProgressValue(static_cast<std::int32_t>(i));
    link_.pumpEvents();
  }
  vParamTableToText();
  busy_.closeProgress();
  busy_.setPointer(kPointerDefault);
  busy_.setFrameEnabled(true);
  busy_.focusWindow();
  boReadFilterParam = 0;
}

FilterSet FilterPanel::vGetNowFilterSet() const {
  FilterSet set{-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 10.0f};
  // Without an open port or a loaded file the table describes no drive, so the set goes back with
  // its filters off.
  if (!link_.portOpen() && !boParamFileLoaded) return set;
  const std::int32_t bits = value(kFilterRegister);
  const auto on = [bits](int k) { return (bits & kFilterEnableBits[static_cast<std::size_t>(k)]) != 0; };
  const auto f = [this](std::int32_t no) { return static_cast<float>(value(no)); };
  if (on(0)) {
    set.fNotch1Freq = f(20);
    set.fNotch1Q = f(21) / 100.0f;
  }
  if (on(1)) {
    set.fNotch2Freq = f(22);
    set.fNotch2Q = f(23) / 100.0f;
  }
  if (on(2)) {
    set.fLowFreq = f(24);
    set.fHighFreq = f(25);
  }
  if (on(3)) set.fFbFreq = f(27);
  set.fVelFreq = f(kVelFreqParam);
  return set;
}

FilterSet FilterPanel::vGetBoxFilterSet() {
  FilterSet set{-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  if (cbFilter(0)) {
    set.fNotch1Freq = fClampBoxValue(txtPrm[0], -1.0f, 50, 1500);
    // The limits apply to the box's own scale and the division follows: 700 is rewritten as 500
    // and gives a Q of 5.
    set.fNotch1Q = fClampBoxValue(txtPrm[1], 1.0f, 10, 500) / 100.0f;
  }
  if (cbFilter(1)) {
    set.fNotch2Freq = fClampBoxValue(txtPrm[2], -1.0f, 50, 1500);
    set.fNotch2Q = fClampBoxValue(txtPrm[3], 1.0f, 10, 500) / 100.0f;
  }
  if (cbFilter(2)) {
    set.fLowFreq = fClampBoxValue(txtPrm[4], -1.0f, 20, 999);
    set.fHighFreq = fClampBoxValue(txtPrm[5], 1.0f, 21, 1000);
  }
  if (cbFilter(3)) set.fFbFreq = fClampBoxValue(txtPrm[6], -1.0f, 50, 1000);
  set.fVelFreq = fClampBoxValue(txtPrm[7], -1.0f, 5, 400);
  changed();
  return set;
}

void FilterPanel::vSetBoxFilterSet(const FilterSet& set) {
  const auto notch = [this](int k, float freq, float q, std::size_t freqBox) {
    // An exact comparison is enough because -1 is a marker, not a computed value. The texts of a
    // filter that is switched off stay in its boxes.
    if (freq == -1.0f) {
      cbFilterClick(k, false);
      return;
    }
    cbFilterClick(k, true);
    txtPrm[freqBox] = roundedBox(freq, 50, 1500);
    // Back to the box's scale: a Q of 0.7 shows as 70, and 0.05 would be 5 and is raised to 10.
    txtPrm[freqBox + 1] = roundedBox(100.0f * q, 10, 500);
  };
  notch(0, set.fNotch1Freq, set.fNotch1Q, 0);
  notch(1, set.fNotch2Freq, set.fNotch2Q, 2);
  // Both values share one check box, so a single -1 switches the pair off.
  if (set.fLowFreq == -1.0f || set.fHighFreq == -1.0f) {
    cbFilterClick(2, false);
  } else {
    cbFilterClick(2, true);
    txtPrm[4] = roundedBox(set.fLowFreq, 20, 999);
    txtPrm[5] = roundedBox(set.fHighFreq, 21, 1000);
  }
  if (set.fFbFreq == -1.0f) {
    cbFilterClick(3, false);
  } else {
    cbFilterClick(3, true);
    txtPrm[6] = roundedBox(set.fFbFreq, 50, 1000);
  }
  txtPrm[7] = roundedBox(set.fVelFreq, 5, 400);
  changed();
}

}  // namespace tev::tuning
