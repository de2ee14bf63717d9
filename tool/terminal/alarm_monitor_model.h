#pragma once
// The alarm monitor's behaviour without widgets: the read cycle over its two
// modes (the current alarms of the drive's queue, or its alarm history), the
// handling of the uploaded records, START/STOP, the mode choice and Clear.
//
// The read cycle (the 1 s timer's tick, the first activation's one-time read,
// the read after Clear) switches the timer off, then
//   - History: reads history entry 1 directly for its count; a failed read or
//     a count of 0 or less empties the list; an unchanged count leaves it;
//     a new count empties the list and starts the history upload;
//   - Status: reads status word 1; without the error bit (19) the list is
//     emptied; with it the list is emptied and the queue upload started.
// A read that ends without an upload, and an upload's last record, re-arm the
// timer unless the read was the one-time read. Records of the shown mode's
// upload add a row when their main code is not 0 and their count differs
// from the last added one; an aborted upload (final -1) stops a running
// monitor.
//
// Differences from a plain reading of the window's rules, each on purpose:
//   - the timer is re-armed only while the monitor runs: a read made while
//     it shows "stopped" (Clear) reads once and does not start polling;
//   - while it runs, a refused upload start or an error answer to the upload
//     re-arms the timer, so that the next tick tries again instead of the
//     window showing "running" and nothing more; a refused history upload
//     also forgets the count it was to load, so the next tick loads it;
//   - choosing the other mode while stopped empties the list and reads the
//     new mode's list once (a one-time read, as at the first activation), so
//     that the window does not show an empty history as if it were the
//     drive's; the records of the other mode's upload still under way are
//     not added to it.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/shell/common/write_outcome.h"
#include "tool/shell/context/job_registry.h"
#include "tool/terminal/alarm_rows.h"

namespace tev::terminal {

enum class AlarmMode : std::int32_t { Status = 0, History = 1 };

// The drive operations of the monitor (the link wrappers on the channel in use).
class AlarmMonitorLink {
 public:
  virtual ~AlarmMonitorLink() = default;
  // GetStatusReg1: 0 when read, with the word in `word`.
  virtual std::int32_t readStatusWord1(std::uint32_t& word) = 0;
  // csAmpGetErrorHisDirect of history entry 1: its return code, the count.
  virtual std::int32_t readHistoryCount(std::int16_t& count) = 0;
  // wAmpGetErrorQue / wAmpGetErrorHistory: 0 when the upload started.
  virtual std::int32_t startQueueUpload() = 0;
  virtual std::int32_t startHistoryUpload() = 0;
  // csAmpRealtimeStop: 0 when the channel's cyclic transfer stopped.
  virtual std::int32_t stopUpload() = 0;
  // wAmpResetError: taken, refused by the drive, or cut by the lost link.
  virtual shell::WriteOutcome resetAlarm() = 0;
};

// What the monitor shows and runs.
class AlarmMonitorView {
 public:
  virtual ~AlarmMonitorView() = default;
  virtual void rowsCleared() = 0;
  virtual void rowAdded(const AlarmRow& row) = 0;
  // Switches the 1000 ms timer on or off.
  virtual void setTimer(bool on) = 0;
  // The alarm reset did not take: message `id` (the drive's refusal, or the
  // lost link's).
  virtual void showClearFailed(std::int32_t id) = 0;
  // The window's job on the drive while the alarm reset runs: Stop and the
  // close of the main window wait for its answer, and a lost link names it
  // (by the window) in the main window's message.
  virtual shell::JobRegistry::Job holdDrive() = 0;
};

class AlarmMonitorModel {
 public:
  static constexpr std::int32_t kQueueCommand = 0x1300;
  static constexpr std::int32_t kHistoryCommand = 0x1301;
  static constexpr std::uint32_t kErrorBit = 0x80000;  // status word 1, bit 19
  // The drive did not accept the alarm reset.
  static constexpr std::int32_t kMsgResetRefused = 75;
  // The alarm reset as drive work ("Reset of the alarms").
  static constexpr std::int32_t kTextWork = 7220;
  // The alarm reset as its job's request ("alarm reset").
  static constexpr std::int32_t kTextResetItem = 7221;

  AlarmMonitorModel(AlarmMonitorLink& link, AlarmMonitorView& view) : link_(link), view_(view) {}

  // boClosing: from now on reads and records do nothing; the timer stops.
  void setClosing();
  bool closing() const { return closing_; }

  // One read cycle (the timer's tick).
  void readCycle();

  // START: 0 (the first read follows at the timer's tick).
  std::int32_t start();
  // STOP: the link stop's result; the monitor stops only when it is 0.
  std::int32_t stop();
  bool running() const { return running_; }

  // What a record asks of the window.
  enum class RecordOutcome { None, Stop };
  RecordOutcome record(std::int32_t wComNo, std::int32_t wCount, std::int16_t hFinal, std::int16_t hD1,
                       std::int16_t hD2, std::int32_t wD1, const std::string& text);
  // An error answer to a request of the window.
  void errorAnswer(std::int32_t wComNo);

  // The mode choice: a changed mode empties the list and, while stopped,
  // reads the new mode's list once.
  void chooseMode(AlarmMode mode);
  AlarmMode mode() const { return mode_; }

  // Clear: the drive's alarm reset, then one read when it was taken; a
  // reset that did not take is told (the drive's refusal, or the lost
  // link), never passed over. The reset holds the drive work; asked to end
  // meanwhile (Stop, the close of the main window) it reads nothing after
  // it, and a refusal is told through the drive work's report. The reset
  // and its read are the window's job on the drive: a lost link leaves it to
  // the main window's one message, which names the window and says whether
  // the drive took the reset (not known while its answer had not come). The
  // reset's outcome.
  shell::WriteOutcome clearAlarms();

  const std::vector<AlarmRow>& rows() const { return rows_; }
  bool timerOn() const { return timerOn_; }

 private:
  void setTimer(bool on);
  void clearRows();
  // The upload command of the shown mode.
  std::int32_t modeCommand() const;
  // A read that ended without an upload.
  void endRead();
  // An upload that did not start, or was answered with an error.
  void uploadFailed();

  AlarmMonitorLink& link_;
  AlarmMonitorView& view_;
  std::vector<AlarmRow> rows_;
  AlarmMode mode_ = AlarmMode::Status;
  bool running_ = false;       // boAction
  bool closing_ = false;       // boClosing
  bool singleRead_ = true;     // boSingleRead: the first activation's read is a one-time read
  bool timerOn_ = false;
  std::int32_t lastRecordCount_ = -1;   // wLastRecordCount
  std::int32_t lastHistoryCount_ = 0;   // wLastHistoryCount
};

}  // namespace tev::terminal
