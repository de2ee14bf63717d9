#include "tool/services/model/param_groups.h"

#include "tool/services/model/definition_text.h"
#include "tool/services/model/field_number.h"

namespace tev::model {

void ParamGroups::clearPresence() {
  for (auto& group : udParamGroups) group.boPresent = kFlagOff;
  wMaxParamGroup = 0;
}

std::int32_t ParamGroups::loadGroupText(std::int32_t n, std::string_view text) {
  if (n < 0 || n >= kGroupFiles) {
    ++wRejectedEntries;
    return -1;
  }
  ParamGroup& group = udParamGroups[static_cast<std::size_t>(n)];
  group.wNoCount = 0;
  std::size_t lineNo = 0;
  for (const std::string& line : allLines(text)) {
    ++lineNo;
    if (lineNo == 1) {
      Fields fields = splitLine(line);
      group.boEnabled = flagOf(fields.size() > 1 && fields[1] == "ON");
    } else if (lineNo == 2) {
      Fields fields = splitLine(line);
      for (std::size_t i = 0; i < kLanguages; ++i) {
        // A short title line blanks the missing languages, so no title of an earlier load remains.
        group.csTitle[i] = i + 1 < fields.size() ? cleanField(fields[i + 1]) : std::string();
      }
    } else {
      auto no = roundToInt32(leadingValue(line));
      // Numbers stored before the unreadable line stay in the group.
      if (!no) return -1;
      if (group.wNoCount >= kDefSlots) {
        // Surplus numbers are counted but do not by themselves fail the load.
        ++wRejectedEntries;
        continue;
      }
      group.wNos[static_cast<std::size_t>(group.wNoCount++)] = *no;
    }
  }
  return 0;
}

void ParamGroups::markPresent(std::int32_t n) {
  if (n < 0 || n >= kGroupFiles) return;
  udParamGroups[static_cast<std::size_t>(n)].boPresent = kFlagOn;
  if (n > wMaxParamGroup) wMaxParamGroup = n;
}

}  // namespace tev::model
