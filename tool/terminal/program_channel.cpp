/*
 * Holds the three steps the drive links share: finding the channel in use, reading status word 1
 * and stopping the cyclic transfer.
 */
#include "tool/terminal/program_channel.h"

#include "tool/shell/context/program_context.h"

namespace tev::terminal {

std::int32_t ProgramChannel::channel() const { return context_.settings.wActiveCh; }

std::int32_t ProgramChannel::readStatusReg1(std::uint32_t& word) {
  const std::int32_t result = context_.wrappers.GetStatusReg1(channel());
  // Copied whatever the result, so the caller must check that.
  word = static_cast<std::uint32_t>(context_.registers.wStatusReg1);
  return result;
}

std::int32_t ProgramChannel::stopRealtime() {
  std::int32_t result = -1;
  context_.wrappers.csAmpRealtimeStop(channel(), result);
  return result;
}

}  // namespace tev::terminal
