#pragma once
// The alarm definitions of the current language (ALARM file) with the kind and
// type texts of the language-neutral ALARM_KIND and ALARM_TYPE files, and the
// terminal's command list (COM file).
//
// Entries beyond the slots (101 alarms, 11 kinds, 11 types, 101 commands) and
// lines with too few fields are refused and counted (`wRejectedEntries`).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/model/model_types.h"

namespace tev::model {

class AlarmList {
 public:
  std::array<AlarmDef, kAlarmSlots> udAlarmDefs{};
  std::int32_t wAlarmCount = 0;
  std::array<AlarmClassText, kAlarmClassSlots> udAlarmKinds{};
  std::int32_t wAlarmKindCount = 0;
  std::array<AlarmClassText, kAlarmClassSlots> udAlarmTypes{};
  std::int32_t wAlarmTypeCount = 0;
  std::int32_t wRejectedEntries = 0;

  // Sets the three counts to 0 (the start of wLoadAlarmKindType).
  void resetCounts();
  // "key,J,E,C,T": 0, or -1 on a read fault.
  std::int32_t loadKindText(std::string_view text) { return loadClassText(text, udAlarmKinds, wAlarmKindCount); }
  std::int32_t loadTypeText(std::string_view text) { return loadClassText(text, udAlarmTypes, wAlarmTypeCount); }
  // "main,sub,kind,type,info,name,measure,cause": 0, or -1 on a conversion fault.
  std::int32_t loadAlarmText(std::string_view text);

  std::string csGetAlarmKindText(std::string_view key, std::int32_t language) const;
  std::string csGetAlarmTypeText(std::string_view key, std::int32_t language) const;
  // The first definition with these codes; an empty record when none matches.
  AlarmDef udGetAlarmDef(std::int16_t main, std::int16_t sub) const;

 private:
  std::int32_t loadClassText(std::string_view text, std::array<AlarmClassText, kAlarmClassSlots>& table,
                             std::int32_t& count);
};

class CommandList {
 public:
  std::array<ComDef, kCommandSlots> udCommands{};
  std::int32_t wCommandCount = 0;
  std::int32_t wRejectedEntries = 0;

  // "code,name,memo": 0.
  std::int32_t loadCommandText(std::string_view text);
};

}  // namespace tev::model
