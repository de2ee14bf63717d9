// The command tables together: the lookups of a row by its members' DISPID
// and by its command code.

#include <unordered_map>

#include "link/control/commands/command_row.h"

namespace tev::link::control {

// The order counts for lookups that take the first match. The spans only refer to the tables'
// rows.
std::array<std::span<const CommandRow>, 6> commandTables() {
  return {parameterCommands(), motionCommands(), alarmResetCommands(),
          ioTableCommands(),   streamCommands(), maintenanceCommands()};
}

CommandMember findCommandMember(automation::DispId dispid) {
  // Built on the first call and only read afterwards. The entries point at table rows, so the rows
  // must outlive the map.
  static const std::unordered_map<automation::DispId, CommandMember> byDispid = [] {
    std::unordered_map<automation::DispId, CommandMember> map;
    for (std::span<const CommandRow> table : commandTables()) {
      for (const CommandRow& row : table) {
        // Forms a row lacks are skipped: RST has no Ev form, RealtimeStart no synchronous one. For
        // a repeated DISPID, emplace keeps the earlier entry.
        if (row.sync != kNoMember) map.emplace(row.sync, CommandMember{&row, false});
        if (row.ev != kNoMember) map.emplace(row.ev, CommandMember{&row, true});
      }
    }
    return map;
  }();
  const auto it = byDispid.find(dispid);
  return it != byDispid.end() ? it->second : CommandMember{};
}

const CommandRow* findCommandRow(COMMAND_CODE code) {
  for (std::span<const CommandRow> table : commandTables()) {
    for (const CommandRow& row : table) {
      // Codes may repeat: RealtimeStop and CaptureStop share HOSTCOM_SYS_COM_CONTROL_STP, and the
      // search reaches RealtimeStop's row first, so CaptureStop's is never returned.
      if (row.code == code) return &row;
    }
  }
  return nullptr;
}

}  // namespace tev::link::control
