#pragma once
// The parameter editor's form-level state, shared by the frame and its pages.
// Flags are bytes, 255 for true and 0 for false. UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "tool/params/page_table.h"
#include "tool/services/model/value_tables.h"

namespace tev::params {

// Index of boPageEdited for the servo page's second group (its first group
// uses index 3, the page's own).
inline constexpr std::int32_t kServoSecondGroup = 0;

struct EditorState {
  std::int32_t wPageNo = 0;  // current page 1..5; 0 while loading
  // Index n: page n holds edits its Regist button has not written; index 3
  // the servo page's first group (#0, #1), index 0 its second (#2 to #16, #59).
  std::array<std::uint8_t, kPageColumns> boPageEdited{};
  // Index n: page n was read from the drive since the window opened.
  std::array<std::uint8_t, kPageColumns> boPageRead{};
  std::uint8_t boFirstActivate = 0;
  std::uint8_t boReading = 0;   // a page read with the progress window runs
  std::uint8_t boUpdating = 0;  // the window fills its controls: handlers return at once
  std::uint8_t boWriting = 0;   // a write ran; the next activation after its window closed refreshes
  std::uint8_t boSliderBusy = 0;
  std::uint8_t boSecretOpened = 0;  // the page read switched the protected mode on
  std::int32_t wListParamNo = 0;
  std::int32_t wParamGroupNo = 0;
  std::string csParamFileName;
  std::int32_t wBaseParam22 = 0;
  std::int32_t wDrvCondition1 = 0;
  PageParamTable wPageParamTable;
  // The last write did not start (the protected mode could not be switched
  // on): the activation after it keeps the edits instead of discarding them.
  bool boKeepEdits = false;

  bool edited(std::int32_t index) const { return index >= 0 && index < kPageColumns && boPageEdited[static_cast<std::size_t>(index)] != 0; }
  void setEdited(std::int32_t index, bool on) {
    if (index >= 0 && index < kPageColumns) boPageEdited[static_cast<std::size_t>(index)] = model::flagOf(on);
  }
  bool read(std::int32_t page) const { return page >= 0 && page < kPageColumns && boPageRead[static_cast<std::size_t>(page)] != 0; }
  void setRead(std::int32_t page) {
    if (page >= 0 && page < kPageColumns) boPageRead[static_cast<std::size_t>(page)] = model::kFlagOn;
  }
};

// Discards pending edits: on any page but 3 the page's edit flag is cleared
// and every entry 0..428 loses its edit (edited value := value, changed flag
// := 0). On page 3 the pending servo groups keep their entries (rows 0-1 of
// column 3 for the first group, rows 2-17 for the second) and every other
// entry is discarded; the flag of a pending group stays set with its edits.
void vDiscardEdits(EditorState& state, model::ValueTables& values);

// Whether the Regist buttons are enabled, by index 0..5: 1 to 5 follow the
// current page's edit flag, 0 the servo page's second group.
std::array<bool, kPageColumns> registButtonsEnabled(const EditorState& state);

}  // namespace tev::params
