#pragma once
// What this folder's drive links (ProgramOpeLink, ProgramAlarmMonitorLink,
// ProgramMonitorLink, ProgramTermLink, ProgramReferenceListLink) hold: the
// program context, whose link wrappers they call on the channel in use, and
// the window that receives the answers of their event-style requests.

#include <cstdint>

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class DriveReceiver;
}

namespace tev::terminal {

class ProgramChannel {
 public:
  ProgramChannel(shell::ProgramContext& context, ui::DriveReceiver& receiver)
      : context_(context), receiver_(receiver) {}

 protected:
  // The channel in use, read at each request.
  std::int32_t channel() const;
  // GetStatusReg1 on that channel: its result, and the status word it left.
  std::int32_t readStatusReg1(std::uint32_t& word);
  // csAmpRealtimeStop on that channel: its return code, 0 when the channel's
  // cyclic transfer stopped.
  std::int32_t stopRealtime();

  shell::ProgramContext& context_;
  ui::DriveReceiver& receiver_;
};

}  // namespace tev::terminal
