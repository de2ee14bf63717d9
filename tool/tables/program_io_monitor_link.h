#pragma once
// The I/O monitor's drive in the program: the link wrappers of the program
// context on the channel in use, with the monitor window as the receiver of
// its stream. It reads the I/O assignment and logic of both sides into the
// drive model's I/O tables, a snapshot of monitors 310-313, and starts and
// stops their stream.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class DriveReceiver;
}

namespace tev::tables {

class ProgramIoMonitorLink {
 public:
  ProgramIoMonitorLink(shell::ProgramContext& context, ui::DriveReceiver& receiver)
      : context_(context), receiver_(receiver) {}

  // The assignment of every input and output bit and the two logic maps,
  // `step` before each read. `closing` is asked before each group of reads
  // (a direction's bits, each logic map): once true, the rest is skipped.
  void readIoSettings(const std::function<void()>& step, const std::function<bool()>& closing);
  // Monitors 310-313 once (a failed read gives 0); nothing when `closing`
  // turned true after a read.
  std::optional<std::array<std::uint32_t, 4>> readWords(const std::function<bool()>& closing);
  // The stream of monitors 310-313 to the receiver, and its stop: 0 on
  // success. A refused stop is handed to the program's stop keeper.
  std::int32_t startStream();
  std::int32_t stopStream();
  void keepRefusedStop();
  // The link ended the stream: the program's stop keeper stops it, and names
  // `job` when a failed link cuts it off.
  void stopEndedStream(const std::string& job);

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
  ui::DriveReceiver& receiver_;
};

}  // namespace tev::tables
