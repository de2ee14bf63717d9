#pragma once
// The parameter groups of the files PLIST00.CSV to PLIST99.CSV: slot n holds
// file n. Line 1 says whether the group is enabled ("ON" in its second field),
// line 2 holds the four titles, every further line one parameter number (empty
// and "#" lines count here). Numbers beyond the 129 slots of a group are
// refused and counted.

#include <array>
#include <cstdint>
#include <string_view>

#include "tool/services/model/model_types.h"

namespace tev::model {

class ParamGroups {
 public:
  std::array<ParamGroup, kGroupSlots> udParamGroups{};
  std::int32_t wMaxParamGroup = 0;
  std::int32_t wRejectedEntries = 0;

  // Marks every slot absent and wMaxParamGroup 0 (the start of a full load).
  void clearPresence();
  // Reads the text of group file n into slot n: 0, or -1 on a conversion fault
  // (what was read before it stays). A slot number outside 0..99 is refused.
  std::int32_t loadGroupText(std::int32_t n, std::string_view text);
  // Marks slot n present and raises wMaxParamGroup.
  void markPresent(std::int32_t n);
};

}  // namespace tev::model
