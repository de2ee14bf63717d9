/*
 * Forwards the alarm monitor's requests to the link wrappers on the channel in use, which is
 * looked up anew for each request. The two uploads also pass the receiver, to which their answers
 * are addressed.
 */
#include "tool/terminal/program_alarm_monitor_link.h"

#include "tool/shell/context/program_context.h"

namespace tev::terminal {

std::int32_t ProgramAlarmMonitorLink::readStatusWord1(std::uint32_t& word) { return readStatusReg1(word); }

std::int32_t ProgramAlarmMonitorLink::readHistoryCount(std::int16_t& count) {
  std::int32_t main = 0;
  std::int32_t sub = 0;
  std::int16_t time = 0;
  // Starts as a failure, so a wrapper that leaves it unwritten isn't taken for a successful read.
  std::int32_t result = -1;
  count = 0;
  context_.wrappers.csAmpGetErrorHisDirect(channel(), 1, count, main, sub, time, result);
  return result;
}

std::int32_t ProgramAlarmMonitorLink::startQueueUpload() {
  return context_.wrappers.wAmpGetErrorQue(receiver_, channel());
}

std::int32_t ProgramAlarmMonitorLink::startHistoryUpload() {
  return context_.wrappers.wAmpGetErrorHistory(receiver_, channel());
}

std::int32_t ProgramAlarmMonitorLink::stopUpload() { return stopRealtime(); }

shell::WriteOutcome ProgramAlarmMonitorLink::resetAlarm() {
  const std::int32_t rc = context_.wrappers.wAmpResetError(channel());
  // Judged after the reset has returned, from the connection and registers as it left them.
  return shell::writeOutcome(rc, shell::linkDown(context_.connection, context_.registers),
                             shell::driveAnswered(context_.registers));
}

}  // namespace tev::terminal
