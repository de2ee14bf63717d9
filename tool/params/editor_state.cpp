/*
 * Works out which pending edits survive a discard and which Regist buttons are enabled. Both
 * functions read the edit flags in EditorState, where the servo page alone has two, one for each
 * parameter group.
 */
#include "tool/params/editor_state.h"

#include <algorithm>

namespace tev::params {
namespace {

void discard(model::ParamValue& v) {
  v.wEditValue = v.wValue;
  v.boChanged = model::kFlagOff;
}

}  // namespace

void vDiscardEdits(EditorState& state, model::ValueTables& values) {
  std::array<bool, model::kValueSlots> keep{};
  if (state.wPageNo == kPageServo) {
    const bool first = state.edited(kPageServo);
    const bool second = state.edited(kServoSecondGroup);
    const std::int32_t from = first ? 0 : kServoFirstGroupRows;
    // With only the second group pending the range is rows 2 to 17, with only the first rows 0 and
    // 1, with both rows 0 to 17.
    const std::int32_t to = second ? kServoEditRows : kServoFirstGroupRows;
    if (first || second) {
      for (std::int32_t row = from; row < to; ++row) {
        const std::int32_t no = state.wPageParamTable.at(row, kPageServo);
        if (model::ValueTables::inRange(no)) keep[static_cast<std::size_t>(no)] = true;
      }
    }
    // A pending group keeps its flag with its edits, so that its Regist
    // button and the close question still see them.
  } else {
    state.setEdited(state.wPageNo, false);
  }
  // On pages other than the servo page nothing was marked in keep, so every slot is reset.
  for (std::size_t no = 0; no < keep.size(); ++no) {
    if (!keep[no]) discard(values.udParamValues[no]);
  }
}

std::array<bool, kPageColumns> registButtonsEnabled(const EditorState& state) {
  std::array<bool, kPageColumns> enabled{};
  const bool current = state.edited(state.wPageNo);
  for (std::int32_t i = 1; i < kPageColumns; ++i) enabled[static_cast<std::size_t>(i)] = current;
  // Index 0 has its own flag: with only the second servo group pending on page 3, button 0 is
  // enabled and 1 to 5 are not.
  enabled[kServoSecondGroup] = state.edited(kServoSecondGroup);
  return enabled;
}

}  // namespace tev::params
