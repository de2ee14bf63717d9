#pragma once
// The alarm monitor's drive in the program: the link wrappers and status
// registers of the program context on the channel in use, with the monitor
// window as the receiver of the alarm uploads.

#include "tool/terminal/alarm_monitor_model.h"

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class DriveReceiver;
}

namespace tev::terminal {

class ProgramAlarmMonitorLink : public AlarmMonitorLink {
 public:
  ProgramAlarmMonitorLink(shell::ProgramContext& context, ui::DriveReceiver& receiver)
      : context_(context), receiver_(receiver) {}

  std::int32_t readStatusWord1(std::uint32_t& word) override;
  std::int32_t readHistoryCount(std::int16_t& count) override;
  std::int32_t startQueueUpload() override;
  std::int32_t startHistoryUpload() override;
  std::int32_t stopUpload() override;
  std::int32_t resetAlarm() override;

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
  ui::DriveReceiver& receiver_;
};

}  // namespace tev::terminal
