#pragma once
// The drive of the terminal's status and stream monitors in the program: the
// link wrappers and status registers of the program context on the channel
// in use, with the monitor window as the receiver of its stream, and the
// program's stop keeper for a stop refused at close.

#include "tool/terminal/monitor_link.h"
#include "tool/terminal/program_channel.h"

namespace tev::terminal {

class ProgramMonitorLink : public MonitorLink, private ProgramChannel {
 public:
  using ProgramChannel::ProgramChannel;

  std::int32_t readStatusWords() override;
  std::int32_t readStatusWord1(std::uint32_t& word) override { return readStatusReg1(word); }
  StatusWords storedStatusWords() const override;
  std::int32_t startStream(const StreamSources& sources) override;
  std::int32_t stopStream() override { return stopRealtime(); }
  void keepRefusedStop() override;
  void stopEndedStream(const std::string& job) override;
  std::int32_t readFieldbusMonitor(std::int32_t number, std::int32_t& value) override;
};

// The words of the program's status registers.
StatusWords storedStatusWords(const shell::ProgramContext& context);

}  // namespace tev::terminal
