/*
 * Fills fixed arrays of alarm definitions, alarm kinds, alarm types and terminal commands from
 * comma-separated text, and looks entries up by key or code. The loaders give walkDefinitionRows a
 * callback that stores one row and reports it as stored, refused or faulty. Each array goes with a
 * count, and only the entries below that count are valid, since resetting a count leaves the old
 * strings in place.
 */
#include "tool/services/model/alarm_list.h"

#include "tool/services/model/definition_text.h"
#include "tool/services/model/field_number.h"

namespace tev::model {
namespace {

// Fields a line must have: the kind or type key and its four names; the alarm
// codes and six texts; a command's code, name and description.
constexpr std::size_t kClassFields = 5;
constexpr std::size_t kAlarmFields = 8;
constexpr std::size_t kCommandFields = 3;

// Linear search in which the first entry with the key wins; a key that is not found gives an empty
// string.
std::string classText(const std::array<AlarmClassText, kAlarmClassSlots>& table, std::int32_t count,
                      std::string_view key, std::int32_t language) {
  // The counts are public members, so the second bound keeps the index inside the array whatever a
  // count holds.
  for (std::int32_t i = 0; i < count && i < kAlarmClassSlots; ++i) {
    const AlarmClassText& entry = table[static_cast<std::size_t>(i)];
    if (entry.csKey == key) return entry.csNames[languageColumn(language)];
  }
  return {};
}

}  // namespace

void AlarmList::resetCounts() {
  wAlarmCount = 0;
  wAlarmKindCount = 0;
  wAlarmTypeCount = 0;
}

// Appends at `count` without resetting it, so resetCounts has to come before a reload. Otherwise
// the new rows land behind the old ones, and classText still finds the old texts first.
std::int32_t AlarmList::loadClassText(std::string_view text, std::array<AlarmClassText, kAlarmClassSlots>& table,
                                      std::int32_t& count) {
  return walkDefinitionRows(text, kClassFields, wRejectedEntries, [&](const Fields& fields) {
    if (count >= kAlarmClassSlots) return RowOutcome::Refused;
    AlarmClassText& entry = table[static_cast<std::size_t>(count++)];
    entry.csKey = cleanField(fields[0]);
    for (std::size_t i = 0; i < kLanguages; ++i) entry.csNames[i] = cleanField(fields[i + 1]);
    return RowOutcome::Stored;
  });
}

std::int32_t AlarmList::loadAlarmText(std::string_view text) {
  wAlarmCount = 0;
  return walkDefinitionRows(text, kAlarmFields, wRejectedEntries, [&](const Fields& fields) {
    auto main = fieldToInt16(fields[0]);
    auto sub = fieldToInt16(fields[1]);
    // Both codes are checked before a slot is taken, so a faulty row neither raises wAlarmCount
    // nor leaves a half-filled entry.
    if (!main || !sub) return RowOutcome::Fault;
    if (wAlarmCount >= kAlarmSlots) return RowOutcome::Refused;
    AlarmDef& entry = udAlarmDefs[static_cast<std::size_t>(wAlarmCount++)];
    entry.hMain = *main;
    entry.hSub = *sub;
    entry.csKind = cleanField(fields[2]);
    entry.csType = cleanField(fields[3]);
    entry.csInfo = cleanField(fields[4]);
    entry.csName = cleanField(fields[5]);
    entry.csMeasure = cleanField(fields[6]);
    entry.csCause = cleanField(fields[7]);
    return RowOutcome::Stored;
  });
}

std::string AlarmList::csGetAlarmKindText(std::string_view key, std::int32_t language) const {
  return classText(udAlarmKinds, wAlarmKindCount, key, language);
}

std::string AlarmList::csGetAlarmTypeText(std::string_view key, std::int32_t language) const {
  return classText(udAlarmTypes, wAlarmTypeCount, key, language);
}

AlarmDef AlarmList::udGetAlarmDef(std::int16_t main, std::int16_t sub) const {
  for (std::int32_t i = 0; i < wAlarmCount && i < kAlarmSlots; ++i) {
    const AlarmDef& entry = udAlarmDefs[static_cast<std::size_t>(i)];
    if (entry.hMain == main && entry.hSub == sub) return entry;
  }
  return AlarmDef{};
}

std::int32_t CommandList::loadCommandText(std::string_view text) {
  wCommandCount = 0;
  return walkDefinitionRows(text, kCommandFields, wRejectedEntries, [&](const Fields& fields) {
    if (wCommandCount >= kCommandSlots) return RowOutcome::Refused;
    ComDef& entry = udCommands[static_cast<std::size_t>(wCommandCount)];
    // The index is the count before it is raised: the first stored command gets wIndex 0, and
    // refused rows use up no number.
    entry.wIndex = wCommandCount++;
    entry.csCode = cleanField(fields[0]);
    entry.csName = cleanField(fields[1]);
    entry.csMemo = cleanField(fields[2]);
    return RowOutcome::Stored;
  });
}

}  // namespace tev::model
