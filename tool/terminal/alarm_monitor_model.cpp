#include "tool/terminal/alarm_monitor_model.h"

#include "tool/services/lang/language.h"

namespace tev::terminal {

void AlarmMonitorModel::setTimer(bool on) {
  timerOn_ = on;
  view_.setTimer(on);
}

void AlarmMonitorModel::clearRows() {
  rows_.clear();
  view_.rowsCleared();
}

std::int32_t AlarmMonitorModel::modeCommand() const {
  return mode_ == AlarmMode::History ? kHistoryCommand : kQueueCommand;
}

void AlarmMonitorModel::setClosing() {
  closing_ = true;
  setTimer(false);
}

void AlarmMonitorModel::endRead() {
  if (!singleRead_ && running_) setTimer(true);
  singleRead_ = false;
}

void AlarmMonitorModel::uploadFailed() {
  singleRead_ = false;
  // The count of a history that did not load is loaded at the next tick.
  lastHistoryCount_ = 0;
  if (running_ && !closing_) setTimer(true);
}

void AlarmMonitorModel::readCycle() {
  setTimer(false);
  if (closing_) return;
  if (mode_ == AlarmMode::History) {
    std::int16_t count = 0;
    const std::int32_t result = link_.readHistoryCount(count);
    if (closing_) return;  // the read let events run: the window may be closing now
    if (result != 0 || count <= 0) {
      clearRows();
      endRead();
      return;
    }
    if (count == lastHistoryCount_) {
      endRead();
      return;
    }
    lastHistoryCount_ = count;
    lastRecordCount_ = -1;
    clearRows();
    if (link_.startHistoryUpload() != 0) uploadFailed();
    return;
  }
  std::uint32_t word = 0;
  const std::int32_t result = link_.readStatusWord1(word);
  if (closing_) return;
  // A failed read shows nothing, as a drive without an alarm does.
  if (result != 0 || (word & kErrorBit) == 0) {
    clearRows();
    endRead();
    return;
  }
  lastRecordCount_ = -1;
  clearRows();
  if (link_.startQueueUpload() != 0) uploadFailed();
}

std::int32_t AlarmMonitorModel::start() {
  setTimer(false);
  lastHistoryCount_ = 0;
  running_ = true;
  setTimer(true);
  return 0;
}

std::int32_t AlarmMonitorModel::stop() {
  setTimer(false);
  const std::int32_t result = link_.stopUpload();
  if (result == 0) running_ = false;
  return result;
}

AlarmMonitorModel::RecordOutcome AlarmMonitorModel::record(std::int32_t wComNo, std::int32_t wCount,
                                                           std::int16_t hFinal, std::int16_t hD1, std::int16_t hD2,
                                                           std::int32_t wD1, const std::string& text) {
  if (closing_ || wComNo != modeCommand()) return RecordOutcome::None;
  if (hFinal == -1) return running_ ? RecordOutcome::Stop : RecordOutcome::None;
  if (hD1 != 0 && wCount != lastRecordCount_) {
    const std::optional<std::int32_t> history =
        wComNo == kHistoryCommand ? std::optional<std::int32_t>(wD1) : std::nullopt;
    rows_.push_back(alarmRow(hD1, hD2, text, history));
    view_.rowAdded(rows_.back());
    lastRecordCount_ = wCount;
  }
  if (hFinal == 1) {
    if (singleRead_) {
      singleRead_ = false;
    } else if (running_) {
      setTimer(true);
    }
  }
  return RecordOutcome::None;
}

void AlarmMonitorModel::errorAnswer(std::int32_t wComNo) {
  if (closing_ || wComNo != modeCommand()) return;
  uploadFailed();
}

void AlarmMonitorModel::chooseMode(AlarmMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  clearRows();
  // The other list is loaded whole, whatever count the last one had.
  lastHistoryCount_ = 0;
  if (running_ || closing_) return;  // a running monitor reads it at its next tick
  singleRead_ = true;
  readCycle();
}

shell::WriteOutcome AlarmMonitorModel::clearAlarms() {
  if (closing_) return shell::WriteOutcome::Refused;
  shell::JobRegistry::Job job = view_.holdDrive();
  job.sent(services::csGetLangText(kTextResetItem));
  const shell::WriteOutcome outcome = link_.resetAlarm();
  if (outcome != shell::WriteOutcome::LinkLost) job.answered(outcome == shell::WriteOutcome::Written);
  const std::int32_t failed = outcome == shell::WriteOutcome::Refused    ? kMsgResetRefused
                              : outcome == shell::WriteOutcome::LinkLost ? shell::kMsgWriteLinkLost
                                                                         : 0;
  if (job.interrupted()) {
    // The main window ends the work now and closes the drive's windows: it
    // tells what did not take (a lost link with the job), and nothing is read.
    if (outcome == shell::WriteOutcome::Refused) job.report(services::csGetMsgText(failed));
    return outcome;
  }
  // The main window names a job the lost link cut off, with its reset.
  const bool named = job.end();
  if (closing_) return outcome;
  if (failed == 0) {
    readCycle();
    return outcome;
  }
  if (outcome == shell::WriteOutcome::LinkLost && named) return outcome;
  view_.showClearFailed(failed);
  return outcome;
}

}  // namespace tev::terminal
