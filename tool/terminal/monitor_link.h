#pragma once
// The drive operations of the terminal's status and stream monitors (the
// status register window, the axis, parameter and CC-Link monitors), on the
// channel in use. Each call lets window events run while it waits, so the
// window may have begun to close when it returns.

#include <array>
#include <cstdint>
#include <string>

#include "tool/terminal/status_words.h"

namespace tev::terminal {

// The four sources of a realtime stream.
using StreamSources = std::array<std::int32_t, 4>;

class MonitorLink {
 public:
  virtual ~MonitorLink() = default;
  // GetStatusRegAll: 0 when read; the words read are stored by the program.
  virtual std::int32_t readStatusWords() = 0;
  // GetStatusReg1: 0 when read, with status word 1 as stored after the read.
  virtual std::int32_t readStatusWord1(std::uint32_t& word) = 0;
  // The three status words as the program last stored them.
  virtual StatusWords storedStatusWords() const = 0;
  // wAmpRealtimeStart of `sources` to the window: 0 when the stream runs.
  virtual std::int32_t startStream(const StreamSources& sources) = 0;
  // csAmpRealtimeStop: 0 when the stream stopped.
  virtual std::int32_t stopStream() = 0;
  // Hands the window's stream, whose stop was refused, to the program's stop keeper.
  virtual void keepRefusedStop() = 0;
  // The link ended the window's stream: its stop goes to the program's stop
  // keeper, which sends it without waiting and names `job` when a failed
  // link cuts it off.
  virtual void stopEndedStream(const std::string& job) = 0;
  // wAmpCMR: 0 when read, with the fieldbus monitor's value in `value`.
  virtual std::int32_t readFieldbusMonitor(std::int32_t number, std::int32_t& value) = 0;
};

}  // namespace tev::terminal
