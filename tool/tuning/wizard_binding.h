#pragma once
// The servo tuning wizard's binding of drive parameters to value boxes
// (udParamBind): the table, the rows each read and write takes, the filter
// groups of page 0, and the number a box's text gives a write. No widget.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tev::tuning {

// The value boxes that bound rows show.
enum class WizardBox { txtData, txtPrmValAuto, txtParamVal, txtFraTogetherVal };

struct ParamBind {
  std::int32_t number;  // the drive parameter
  WizardBox box;
  int index;            // the box's index within its array
};

inline constexpr int kBindRows = 20;

// udParamBind, in reading order.
inline constexpr std::array<ParamBind, kBindRows> udParamBind{{
    {20, WizardBox::txtData, 0},           {21, WizardBox::txtData, 1},           {22, WizardBox::txtData, 2},
    {23, WizardBox::txtData, 3},           {24, WizardBox::txtData, 4},           {25, WizardBox::txtData, 5},
    {27, WizardBox::txtData, 6},           {1, WizardBox::txtPrmValAuto, 0},      {51, WizardBox::txtPrmValAuto, 1},
    {0, WizardBox::txtPrmValAuto, 2},      {2, WizardBox::txtPrmValAuto, 3},      {8, WizardBox::txtPrmValAuto, 4},
    {14, WizardBox::txtParamVal, 0},       {15, WizardBox::txtParamVal, 1},       {16, WizardBox::txtParamVal, 2},
    {2, WizardBox::txtFraTogetherVal, 0},  {8, WizardBox::txtFraTogetherVal, 1},  {12, WizardBox::txtFraTogetherVal, 2},
    {1, WizardBox::txtData, 7},            {53, WizardBox::txtPrmValAuto, 5},
}};

// The rows of the partial reads, in reading order.
inline constexpr std::array<int, 6> kTuningReadRows{7, 8, 9, 10, 11, 19};  // #1, #51, #0, #2, #8, #53
inline constexpr std::array<int, 3> kFraReadRows{15, 16, 17};              // #2, #8, #12
inline constexpr std::array<int, 3> kFFReadRows{12, 13, 14};               // #14, #15, #16

// The filter groups of page 0: the check boxes chkFilter(0..4) and the
// txtData boxes each enables.
inline constexpr int kFilterGroups = 5;
inline constexpr std::array<std::array<int, 2>, kFilterGroups> kGroupBoxes{{{0, 2}, {2, 4}, {4, 6}, {6, 7}, {7, 8}}};
inline constexpr int kDataBoxes = 8;  // txtData(0..7)

// The row of each txtData box.
inline constexpr std::array<int, 8> kDataBoxRows{0, 1, 2, 3, 4, 5, 6, 18};
// The detail write of page 1: the rows of #0, #1, #51 and #53, in writing order.
inline constexpr std::array<int, 4> kAutoRegistRows{9, 7, 8, 19};
// The write of page 2's detail panel: the rows of #2, #8 and #12, in writing
// order; page 3's feed-forward write: the rows of #14, #15 and #16.
inline constexpr std::array<int, 3> kFraRegistRows{15, 16, 17};
inline constexpr std::array<int, 3> kEntryFFRows{12, 13, 14};

// A page write's box text as a whole number within 32 bits; nothing for a
// text that is no number, has a fraction or does not fit.
std::optional<std::int32_t> boxWholeNumber(std::string_view text);

}  // namespace tev::tuning
