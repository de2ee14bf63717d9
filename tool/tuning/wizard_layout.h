#pragma once
// The servo tuning wizard's control table: fmSvTop with the four page frames
// fmCategory(0..3) at one place and the bottom row, and the controls of each
// page in their frames.

#include "tool/ui/control_table.h"

namespace tev::tuning {

inline constexpr std::int32_t kWizardWidth = 9720;
inline constexpr std::int32_t kWizardHeight = 6435;

const ui::WindowSpec& wizardSpec();

}  // namespace tev::tuning
