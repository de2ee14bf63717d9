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

void WizardModel::vApplyFilterChoice() {
  switch (obInitFilter) {
    case FilterStart::Recommended: vApplyRecommended(); break;
    case FilterStart::ByHand: vApplyManualFilters(); break;
    case FilterStart::Keep: break;
  }
}

bool WizardModel::boWriteDefault(std::int32_t no) {
  std::int32_t value = 0;
  if (!paramDefault || !paramDefault(no, value)) return false;
  if (model::ParamValue* entry = values_.valueFor(no)) entry->wValue = value;
  return link_.setParam(no, value) == 0;
}

void WizardModel::vApplyRecommended() {
  writeValue(kFilterRegister, values_.valueOf(kFilterRegister) & kFilterBitsCleared);
  if (unloaded_) return;
  writeValue(kServoRigidParam, kRecommendedRigidity);
  for (std::int32_t no : kRecommendedDefaults) {
    if (unloaded_) return;
    boWriteDefault(no);
  }
  vReadAllParams();
}

void WizardModel::vApplyManualFilters() {
  if (chkFilter[4]) writeBox(kDataBoxRows[7], true);
  const std::int32_t cleared = values_.valueOf(kFilterRegister) & kFilterBitsCleared;
  if (model::ParamValue* entry = values_.valueFor(kFilterRegister)) entry->wValue = cleared;
  std::int32_t collected = 0;
  for (int group = 0; group < kFilterCount && !unloaded_; ++group) {
    if (!chkFilter[static_cast<std::size_t>(group)]) continue;
    collected |= kFilterEnableBits[static_cast<std::size_t>(group)];
    const auto& boxes = kGroupBoxes[static_cast<std::size_t>(group)];
    for (int k = boxes[0]; k < boxes[1] && !unloaded_; ++k) writeBox(kDataBoxRows[static_cast<std::size_t>(k)], true);
  }
  if (unloaded_) return;
  writeValue(kFilterRegister, cleared | collected);
  vReadAllParams();
}

}  // namespace tev::tuning
