#pragma once
// Helpers over a fixed list of 129 definitions with its count, shared by the
// parameter and monitor lists.

#include <array>
#include <cstdint>

#include "tool/services/model/model_types.h"

namespace tev::model {

using DefArray = std::array<ParamDef, kDefSlots>;

// Index of the first of the `count` entries with number `no`, or -1.
inline std::int32_t findDefIndex(const DefArray& list, std::int32_t count, std::int32_t no, std::int32_t from = 0) {
  for (std::int32_t i = from < 0 ? 0 : from; i < count && i < kDefSlots; ++i) {
    if (list[static_cast<std::size_t>(i)].wNo == no) return i;
  }
  return -1;
}

inline const ParamDef* findDef(const DefArray& list, std::int32_t count, std::int32_t no) {
  std::int32_t i = findDefIndex(list, count, no);
  return i < 0 ? nullptr : &list[static_cast<std::size_t>(i)];
}

// The next free slot (count grows), or nullptr when the list is full; a full
// list counts the refused entry in `rejected`.
inline ParamDef* nextDefSlot(DefArray& list, std::int32_t& count, std::int32_t& rejected) {
  if (count < 0) count = 0;
  if (count >= kDefSlots) {
    ++rejected;
    return nullptr;
  }
  return &list[static_cast<std::size_t>(count++)];
}

// The slot that rebuilding position `count` writes, or nullptr past the end.
inline ParamDef* rebuildSlot(DefArray& list, std::int32_t count) {
  return count >= 0 && count < kDefSlots ? &list[static_cast<std::size_t>(count)] : nullptr;
}

}  // namespace tev::model
