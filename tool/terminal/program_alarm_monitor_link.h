#pragma once
// The alarm monitor's drive in the program: the link wrappers and status
// registers of the program context on the channel in use, with the monitor
// window as the receiver of the alarm uploads.

#include "tool/terminal/alarm_monitor_model.h"
#include "tool/terminal/program_channel.h"

namespace tev::terminal {

class ProgramAlarmMonitorLink : public AlarmMonitorLink, private ProgramChannel {
 public:
  using ProgramChannel::ProgramChannel;

  std::int32_t readStatusWord1(std::uint32_t& word) override;
  std::int32_t readHistoryCount(std::int16_t& count) override;
  std::int32_t startQueueUpload() override;
  std::int32_t startHistoryUpload() override;
  std::int32_t stopUpload() override;
  shell::WriteOutcome resetAlarm() override;
};

}  // namespace tev::terminal
