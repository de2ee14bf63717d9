#pragma once
// The servo tuning wizard's control table: fmSvTop with the four page frames
// fmCategory(0..3) at one place and the bottom row, and the controls of each
// page in their frames.

#include "tool/ui/control_table.h"

namespace tev::tuning {

inline constexpr std::int32_t kWizardWidth = 9720;
inline constexpr std::int32_t kWizardHeight = 6435;

// Text ids of the window's title, of BACK and of the NEXT button's two
// captions (the model's kCaptionNext and kCaptionFinish).
inline constexpr std::int32_t kTextTitle = 1530;
inline constexpr std::int32_t kTextBack = 1526;
inline constexpr std::int32_t kTextNext = 1527;
inline constexpr std::int32_t kTextFinish = 1528;

const ui::WindowLayout& wizardLayout();

}  // namespace tev::tuning
