#include "tool/tuning/filter_tools.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/tuning/autofilter_binding.h"
#include "tool/tuning/filter_log.h"
#include "tool/tuning/servo_config.h"

namespace tev::tuning {
namespace {

// The Windows code of an OK-only message box.
constexpr std::int32_t kMbOk = 0;

bool counts(const windows::KeyState& state) { return state.down || state.pressedSince; }


}  // namespace

BoundFilterLibrary::BoundFilterLibrary() : binding_(AutofilterBinding::program()) {}

std::int32_t BoundFilterLibrary::wCalcRawBodeData(const FilterSet& now, const BodePoint* in, std::int32_t count,
                                                  BodePoint* out) {
  return binding_.wCalcRawBodeData(now, in, count, out);
}

std::int32_t BoundFilterLibrary::wAdjustPrameter(const FilterSet& now, const FilterSet& next, const BodePoint* in,
                                                 std::int32_t count, BodePoint* out) {
  return binding_.wAdjustPrameter(now, next, in, count, out);
}

std::int32_t BoundFilterLibrary::wExecAutoFilter(const FilterSet& now, FilterSet& rec,
                                                 const AutoFilterSettings& settings, const BodePoint* in,
                                                 BodePoint* out, std::int32_t count) {
  return binding_.wExecAutoFilter(now, rec, settings, in, out, count);
}

std::int32_t servoRigidLevel(std::int32_t v) {
  const auto found = std::find_if(udServoRigidTable.begin(), udServoRigidTable.end(),
                                  [v](const ServoRigidEntry& e) { return e.hz >= v; });
  const std::size_t i = found == udServoRigidTable.end() ? udServoRigidTable.size() - 1
                                                         : static_cast<std::size_t>(found - udServoRigidTable.begin());
  if (udServoRigidTable[i].hz == v || i == 0 || i == udServoRigidTable.size() - 1) return udServoRigidTable[i].level;
  return udServoRigidTable[i - 1].level;
}

FilterTools::FilterTools(FilterPanel& panel, FraData& data, BodePlot& plot, FilterLibrary& library,
                         windows::KeySource& keys, FilterToolsView& view)
    : panel_(panel), data_(data), plot_(plot), library_(library), keys_(keys), view_(view) {}

std::int32_t FilterTools::buildInput() {
  const int n = data_.walkEnd(0, kFraRecords);
  for (int i = 0; i < n; ++i) {
    const FraRecord& r = data_[i];
    input_[static_cast<std::size_t>(i)] = {static_cast<float>(r.dF), static_cast<float>(r.dMag),
                                           static_cast<float>(r.dPhase)};
  }
  plot_.wBodeLastIndex = n - 1;
  return n;
}

void FilterTools::log(std::string_view header, const FilterSet& set) {
  view_.appendLog(filterLogBlock(header, set, decimalSeparator));
}

void FilterTools::vCalcRawWave() {
  const bool ready = data_.wFraCount != 0 && panel_.boParamFileLoaded;
  cmdAutoFilterEnabled = ready;
  cmdUpdateEnabled = ready;
  changed();
  if (!ready) return;
  const FilterSet now = panel_.vGetNowFilterSet();
  const std::int32_t n = buildInput();
  if (n < 1) return;
  // With every filter off the library's result is the measured curve with its
  // phases folded; it is asked in that case too, so that no curve of an
  // earlier file stays behind as the plant's response.
  if (library_.wCalcRawBodeData(now, input_.data(), n, scratch_.data()) < 0) {
    view_.plainMessage(std::string(kErrRaw));
    return;
  }
  std::copy_n(scratch_.begin(), n, plot_.udRawPoints.begin());
  log(kLogNowParameter, now);
  plot_.vDrawRawWave();
  changed();
}

void FilterTools::vSimulateFilter() {
  const FilterSet now = panel_.vGetNowFilterSet();
  const FilterSet next = panel_.vGetBoxFilterSet();
  const std::int32_t n = buildInput();
  if (n < 1) return;
  log(kLogNowFilter, now);
  log(kLogFilterSetting, next);
  if (library_.wAdjustPrameter(now, next, input_.data(), n, scratch_.data()) < 0) {
    view_.plainMessage(std::string(kErrApplied));
    return;
  }
  std::copy_n(scratch_.begin(), n, plot_.udSimPoints.begin());
  plot_.vDrawSimWave();
  cmdFilterRegistEnabled = true;
  changed();
}

void FilterTools::vRunAutoFilter() {
  if (panel_.boReadFilterParam) panel_.vReadFilterParams();
  const FilterSet now = panel_.vGetNowFilterSet();
  const std::int32_t n = buildInput();
  if (n < 1) return;
  log(kLogNowFilter, now);
  FilterSet rec{};
  if (library_.wExecAutoFilter(now, rec, udAutoFilterSettings, input_.data(), scratch_.data(), n) < 0) {
    view_.showMessage(services::csGetMsgText(kMsgAutoFilterFailed), kMbOk, caption);
    return;
  }
  log(kLogRecommend, rec);
  panel_.vSetBoxFilterSet(rec);
  std::copy_n(scratch_.begin(), n, plot_.udSimPoints.begin());
  plot_.vDrawSimWave();
  panel_.boReadFilterParam = 1;
  cmdFilterRegistEnabled = true;
  changed();
}

void FilterTools::cmdAutoFilterClick() {
  keys_.query(windows::Key::Escape);
  keys_.query(windows::Key::LeftControl);
  keys_.query(windows::Key::Shift);
  panel_.link().pumpEvents();
  const bool control = counts(keys_.query(windows::Key::LeftControl));
  const bool shift = counts(keys_.query(windows::Key::Shift));
  if (control && shift) {
    vEditAutoFilterSettings();
  } else {
    vRunAutoFilter();
  }
}

void FilterTools::cmdUpdateClick() {
  const bool escape = counts(keys_.query(windows::Key::Escape));
  keys_.query(windows::Key::LeftControl);
  keys_.query(windows::Key::Shift);
  panel_.link().pumpEvents();
  const bool control = counts(keys_.query(windows::Key::LeftControl));
  const bool shift = counts(keys_.query(windows::Key::Shift));
  if (escape && control && shift) {
    vEditAutoFilterSettings();
  } else {
    vSimulateFilter();
  }
}

void FilterTools::vEditAutoFilterSettings() {
  tuning::vEditAutoFilterSettings(udAutoFilterSettings, [this] { return view_.showServoConfig(); });
}

bool FilterTools::write(std::int32_t no) { return panel_.link().setParam(no, panel_.value(no)) == 0; }

bool FilterTools::vRegistServoRigid(bool& wroteRigidity) {
  panel_.setValue(kServoRigidParam, servoRigidLevel(panel_.value(kVelFreqParam)));
  wroteRigidity = write(kServoRigidParam);
  if (!wroteRigidity) return false;
  return panel_.link().registParam() == 0;
}

bool FilterTools::vRegistFilter() {
  panel_.vTextToParamTable();
  // The writes in their order; the first refused one ends them.
  std::vector<std::int32_t> writes;
  for (int k = 0; k < kFilterCount; ++k) {
    if (!panel_.cbFilter(k)) continue;
    const auto [first, end] = kFilterBoxes[static_cast<std::size_t>(k)];
    for (int box = first; box < end; ++box) writes.push_back(udFilterParamTable[static_cast<std::size_t>(box)].number);
  }
  writes.push_back(kFilterRegister);
  if (!panel_.cbServoRigidAuto()) writes.push_back(kVelFreqParam);
  bool written = std::all_of(writes.begin(), writes.end(), [this](std::int32_t no) { return write(no); });
  bool stored = true;
  if (written && panel_.cbServoRigidAuto()) stored = vRegistServoRigid(written);
  panel_.vReadFilterParams();
  if (wizard && wizard->wizardVisible()) wizard->setBoUpdateFFT_Param();
  if (written) {
    data_.vClearFraData();
    plot_.vDispAxisText();
    plot_.vDrawMeasuredWave(kMagChart, false);
    plot_.vDrawMeasuredWave(kPhaseChart, false);
    plot_.vClearSimWave();
    vCalcRawWave();
    cmdFileEnabled = false;
    cmdAutoFilterEnabled = false;
    cmdUpdateEnabled = false;
  } else {
    // The measurement is kept, but the simulated curve showed filters that
    // the drive now does not hold (the boxes show what it holds): it goes,
    // and nothing waits for a registration any more.
    plot_.vClearSimWave();
    const bool points = data_.wFraCount >= 1;
    cmdFileEnabled = points;
    cmdAutoFilterEnabled = points;
    cmdUpdateEnabled = points;
  }
  cmdFilterRegistEnabled = false;
  if (onRegistered) onRegistered();
  changed();
  if (!written || !stored) view_.showMessage(services::csGetMsgText(kMsgRegistFailed), kMbOk, caption);
  return written && stored;
}

}  // namespace tev::tuning
