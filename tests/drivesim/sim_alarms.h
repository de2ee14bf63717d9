#pragma once
// The simulated drive's alarms: the current alarms, the alarm history (newest
// first, with the operating-hour stamp of each entry) and the read cursors of
// the entry-by-entry commands. Handlers of the alarm commands and of the
// alarm-queue and history streams live in sim_alarms.cpp.

#include <cstdint>
#include <string>
#include <vector>

namespace tev::drivesim {

class SimDrive;

struct CurrentAlarm {
  int mainCode = 0;
  int subCode = 0;
  bool persistent = false;  // the condition stays: neither a reset nor a restart clears it
};

struct HistoryEntry {
  int mainCode = 0;
  int subCode = 0;
  int hours = 0;  // operating-hour stamp; the link carries its low 16 bits
};

struct AlarmState {
  std::vector<CurrentAlarm> current;
  std::vector<HistoryEntry> history;  // newest first
  std::size_t historyLimit = 32;      // older entries drop out
  int hours = 26;                     // the stamp of the next history entry
  std::size_t currentCursor = 0;      // GetErrorNext
  std::size_t historyCursor = 0;      // GetErrorHisNext

  // Raises an alarm (once while it is current) and writes it into the history.
  void raise(int mainCode, int subCode, bool persistent = false);
  // ResetError: clears the resettable alarms (type T2 of the data set) unless persistent.
  void reset();
  // A restart clears every alarm that is not persistent.
  void powerUp();
  void clearHistory() { history.clear(); }

  bool any() const { return !current.empty(); }
  // A major fault (kind K1) is present: the drive is not in its normal state.
  bool majorFault() const;
  // The alarm code of status register 1 and monitor 316: the first current alarm.
  int mainCode() const { return current.empty() ? 0 : current.front().mainCode; }
  int subCode() const { return current.empty() ? 0 : current.front().subCode; }
};

// The alarm name the drive sends (12-byte prompt field): the data set's name.
std::string alarmName(int mainCode, int subCode);

// GetError, GetErrorNext, GetErrorHis, GetErrorHisNext, the direct reads,
// ClearError, ResetError and the queue and history streams.
void installAlarmHandlers(SimDrive& drive);

}  // namespace tev::drivesim
