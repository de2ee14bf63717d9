/*
 * Runs the filter library on the measured frequency response and carries the chosen filters to the
 * drive. Each calculation takes its input from the measurement records, lets the library write
 * into scratch_ and copies the points to the plot only on success, so a failed call leaves the
 * earlier curve's points alone. A successful simulation or proposal enables registration;
 * vRegistFilter then writes the parameters and, depending on the outcome, discards or keeps the
 * measurement.
 */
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

}  // namespace

// The three calls below go to the program's binding unchanged. FilterTools takes a negative answer
// as failure.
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

// Looks for the first entry whose hz is not below v, which expects hz to rise through the table.
// An exact hit gives its own level, and a value beyond the table is held to the last entry.
// Otherwise the entry before the hit counts, except when the hit is the first or last one: with
// 10, 20 and 30 in the table, 15 stops at 20 and takes the level of 10.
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
  // The plot gets the index of the last point, which is -1 when there are no records; callers stop
  // on a count below 1.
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
  // Announced before the early returns, so the buttons are up to date even when nothing is
  // calculated.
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
  // This also writes the limited values back into the boxes, and does so even when there turns out
  // to be no measurement.
  const FilterSet next = panel_.vGetBoxFilterSet();
  const std::int32_t n = buildInput();
  if (n < 1) return;
  // Both sets are logged before the call, so the log shows the inputs of a failed calculation too.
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
  // The proposal has to start from the filters the drive holds now, so a pending read is done
  // before the current set is built.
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
  // The proposal goes into the boxes only. The value table keeps the present parameters until
  // vRegistFilter takes over the boxes.
  panel_.vSetBoxFilterSet(rec);
  std::copy_n(scratch_.begin(), n, plot_.udSimPoints.begin());
  plot_.vDrawSimWave();
  // With the port open, the next run reads the drive first, which replaces this proposal in the
  // boxes with the drive's values.
  panel_.boReadFilterParam = 1;
  cmdFilterRegistEnabled = true;
  changed();
}

void FilterTools::cmdAutoFilterClick() {
  // These three answers are discarded; the queries after pumpEvents() decide.
  keys_.query(windows::Key::Escape);
  keys_.query(windows::Key::LeftControl);
  keys_.query(windows::Key::Shift);
  panel_.link().pumpEvents();
  const bool control = keys_.query(windows::Key::LeftControl).pressed();
  const bool shift = keys_.query(windows::Key::Shift).pressed();
  if (control && shift) {
    vEditAutoFilterSettings();
  } else {
    vRunAutoFilter();
  }
}

void FilterTools::cmdUpdateClick() {
  // Escape is judged by this query before the events are pumped, Control and Shift by the ones
  // after it. All three are needed for the settings; anything else simulates.
  const bool escape = keys_.query(windows::Key::Escape).pressed();
  keys_.query(windows::Key::LeftControl);
  keys_.query(windows::Key::Shift);
  panel_.link().pumpEvents();
  const bool control = keys_.query(windows::Key::LeftControl).pressed();
  const bool shift = keys_.query(windows::Key::Shift).pressed();
  if (escape && control && shift) {
    vEditAutoFilterSettings();
  } else {
    vSimulateFilter();
  }
}

void FilterTools::vEditAutoFilterSettings() {
  // The qualifier is needed because the plain name would find this member, which takes no
  // arguments.
  tuning::vEditAutoFilterSettings(udAutoFilterSettings, [this] { return view_.showServoConfig(); });
}

// Answers true only when the run ended as Done. A call during a running registration returns at
// once and leaves even the value table untouched.
bool FilterTools::vRegistFilter() {
  if (registration_.running()) return false;
  // Must come first, because the writes below send what the table holds.
  panel_.vTextToParamTable();
  // The writes in their order; the first refused one ends them.
  std::vector<std::int32_t> writes;
  // Values go before #98, so a filter's enable bit arrives after its numbers. With only filter 0
  // ticked the order is 20, 21, 98 and then 2, or 1 with "Auto".
  for (int k = 0; k < kFilterCount; ++k) {
    if (!panel_.cbFilter(k)) continue;
    const auto [first, end] = kFilterBoxes[static_cast<std::size_t>(k)];
    for (int box = first; box < end; ++box) writes.push_back(udFilterParamTable[static_cast<std::size_t>(box)].number);
  }
  writes.push_back(kFilterRegister);
  // "Auto": #1 from #2, then the drive's non-volatile store.
  const bool rigidAuto = panel_.cbServoRigidAuto();
  if (rigidAuto) {
    panel_.setValue(kServoRigidParam, servoRigidLevel(panel_.value(kVelFreqParam)));
    writes.push_back(kServoRigidParam);
  } else {
    writes.push_back(kVelFreqParam);
  }
  // One name for each write and one for the store, in the order in which the steps are run below.
  std::vector<std::string> steps;
  for (std::int32_t no : writes) steps.push_back(paramName(no));
  if (rigidAuto) steps.push_back(services::csGetLangText(kTextStepStore));
  FilterLink& link = panel_.link();
  registration_.begin(services::csGetLangText(kTextWorkFilterRegist), std::move(steps),
                      view_.holdDrive(kTextWorkFilterRegist));
  for (std::int32_t no : writes) {
    // next() is asked before the drive is touched, and result() judges the answer; a false from
    // either ends the writes.
    if (!registration_.next() || !registration_.result(link.setParam(no, panel_.value(no)), link.linkLost())) break;
  }
  if (rigidAuto && registration_.next()) registration_.result(link.registParam(), link.linkLost());
  const ParamWriteRun::End end = registration_.end();
  const bool written = registration_.wrote(writes.size());
  // Cut off by a lost link (the window closes) or failed on it: the report
  // says what the drive may hold; the window shows nothing more.
  if (end == ParamWriteRun::End::LinkLost) {
    registration_.finish();
    return false;
  }
  const std::string told = registration_.finish();
  const bool done = registration_.end() == ParamWriteRun::End::Done;
  if (registration_.end() == ParamWriteRun::End::Interrupted) {
    // Ended before its next write: no read-back now, the next use reads.
    panel_.boReadFilterParam = 1;
  } else {
    // The read-back replaces table and boxes with what the drive answers, so a refused value does
    // not stay on show as if it had been accepted.
    panel_.vReadFilterParams();
  }
  if (wizard && wizard->wizardVisible()) wizard->setBoUpdateFFT_Param();
  if (written) {
    // The records were measured with the previous filters and no longer describe the drive, so
    // they go together with the curves.
    data_.vClearFraData();
    plot_.vDispAxisText();
    plot_.vDrawMeasuredWave(kMagChart, false);
    plot_.vDrawMeasuredWave(kPhaseChart, false);
    plot_.vClearSimWave();
    // This call sets the proposal and update buttons by its own test, so the lines that switch
    // them off must follow it.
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
  // Comes last, so that buttons, curves and the window's own follow-up are settled before the
  // message appears.
  if (!told.empty()) view_.showMessage(told, kMbOk, caption);
  return done;
}

}  // namespace tev::tuning
