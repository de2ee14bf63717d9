/*
 * Connects the status and stream monitors to the wrappers, the status registers and the stop
 * keeper. Reading the words and fetching them are separate steps: readStatusWords() asks the
 * drive, storedStatusWords() only copies what the registers hold.
 */
#include "tool/terminal/program_monitor_link.h"

#include "tool/shell/context/program_context.h"

namespace tev::terminal {

StatusWords storedStatusWords(const shell::ProgramContext& context) {
  const auto& r = context.registers;
  return {static_cast<std::uint32_t>(r.wStatusReg1), static_cast<std::uint32_t>(r.wStatusReg2),
          static_cast<std::uint32_t>(r.wStatusReg3)};
}

std::int32_t ProgramMonitorLink::readStatusWords() { return context_.wrappers.GetStatusRegAll(channel()); }

// The qualifier is needed: the member of the same name hides the free function.
StatusWords ProgramMonitorLink::storedStatusWords() const { return terminal::storedStatusWords(context_); }

std::int32_t ProgramMonitorLink::startStream(const StreamSources& s) {
  return context_.wrappers.wAmpRealtimeStart(receiver_, channel(), s[0], s[1], s[2], s[3]);
}

void ProgramMonitorLink::keepRefusedStop() { context_.stopKeeper.keep(receiver_, channel()); }

void ProgramMonitorLink::stopEndedStream(const std::string& job) {
  (void)context_.stopKeeper.stopSilent(channel(), shell::StreamStop::Realtime, job, &receiver_);
}

std::int32_t ProgramMonitorLink::readFieldbusMonitor(std::int32_t number, std::int32_t& value) {
  // Required by the wrapper; callers get the value without it.
  std::int32_t exp = 0;
  return context_.wrappers.wAmpCMR(channel(), number, value, exp);
}

}  // namespace tev::terminal
