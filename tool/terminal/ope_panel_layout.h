#pragma once
// The operation panel's control table (frmOpe), the captions the window
// changes and the order of its tabs.

#include <array>
#include <cstdint>
#include <utility>

#include "tool/ui/control_table.h"

namespace tev::terminal {

// The side of the operation-right lamp and of the action mark, in pixels.
inline constexpr std::int32_t kOpeMarkSize = 20;
// The operation right button's captions: take the right, give it back.
inline constexpr std::int32_t kOpeTextRightTake = 3124;
inline constexpr std::int32_t kOpeTextRightGive = 3125;
// The tabs in their order: name (the function) and caption text.
inline constexpr std::array<std::pair<int, std::int32_t>, 5> kOpeTabs = {
    {{5, 3116}, {4, 3115}, {2, 3103}, {3, 3104}, {1, 3102}}};

const ui::WindowLayout& opePanelLayout();

}  // namespace tev::terminal
