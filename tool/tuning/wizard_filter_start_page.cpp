#include "tool/tuning/wizard_model.h"

// The wizard's page 0: how the filters start.

namespace tev::tuning {

void WizardModel::chkFilterClick(int group, bool checked) {
  chkFilter.at(static_cast<std::size_t>(group)) = checked;
  const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
  for (int k = boxes[0]; k < boxes[1]; ++k) dataBoxEnabled[static_cast<std::size_t>(k)] = checked;
  changed();
}

void WizardModel::vEnableFilterBoxes() {
  for (int group = 0; group < kFilterGroups; ++group) {
    if (chkFilter[static_cast<std::size_t>(group)]) continue;
    const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
    for (int k = boxes[0]; k < boxes[1]; ++k) dataBoxEnabled[static_cast<std::size_t>(k)] = false;
  }
  changed();
}

void WizardModel::obInitFilterClick(FilterStart choice) {
  obInitFilter = choice;
  frmFilterManualShown = choice == FilterStart::ByHand;
  changed();
}

bool WizardModel::vApplyFilterChoice() {
  switch (obInitFilter) {
    case FilterStart::Recommended: return vApplyRecommended();
    case FilterStart::ByHand: return vApplyManualFilters();
    case FilterStart::Keep: break;
  }
  return true;
}

bool WizardModel::vApplyRecommended() {
  if (pageWrite_.running()) return false;
  // The filters off first: a refusal there ends the job before any filter
  // value changes under an enabled filter. With the filters off, a refused
  // rigidity or default leaves the others sound. A parameter without a
  // default keeps its value.
  std::vector<PageWrite> writes{
      {kFilterRegister, values_.valueOf(kFilterRegister) & kFilterBitsCleared, true, ParamWriteRun::OnRefusal::Stop},
      {kServoRigidParam, kRecommendedRigidity}};
  for (std::int32_t no : kRecommendedDefaults) {
    std::int32_t value = 0;
    if (paramDefault && paramDefault(no, value)) {
      writes.push_back({no, value});
    } else {
      writes.push_back({no, std::nullopt});
    }
  }
  return runPageWrites(kTextWorkFilterStart, writes, [this] { vReadAllParams(); });
}

bool WizardModel::vApplyManualFilters() {
  if (pageWrite_.running()) return false;
  // Every write stops the job at a refusal: the enables come last and
  // must not switch on a filter whose values the drive did not take.
  std::vector<PageWrite> writes;
  if (chkFilter[4]) writes.push_back(boxWrite(kDataBoxRows[7], true));
  const std::int32_t cleared = values_.valueOf(kFilterRegister) & kFilterBitsCleared;
  if (model::ParamValue* entry = values_.valueFor(kFilterRegister)) entry->wValue = cleared;
  std::int32_t collected = 0;
  for (int group = 0; group < kFilterCount; ++group) {
    if (!chkFilter[static_cast<std::size_t>(group)]) continue;
    collected |= kFilterEnableBits[static_cast<std::size_t>(group)];
    const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
    for (int k = boxes[0]; k < boxes[1]; ++k) writes.push_back(boxWrite(kDataBoxRows[static_cast<std::size_t>(k)], true));
  }
  // The enables last: a refused filter value leaves #98 as it was.
  writes.push_back({kFilterRegister, cleared | collected});
  for (PageWrite& w : writes) w.onRefusal = ParamWriteRun::OnRefusal::Stop;
  return runPageWrites(kTextWorkFilterStart, writes, [this] { vReadAllParams(); });
}

}  // namespace tev::tuning
