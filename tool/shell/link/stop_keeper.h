#pragma once
// The program-wide keeper of realtime-stream stops that a closing window could
// not make: a monitor that closes while its stream runs sends one stop; when
// the drive or the busy channel refuses it, the window hands the stream to the
// keeper and closes. Without the keeper the stream would run on with no
// receiver and every later START of a monitor would fail until the next
// connection.
//
// The keeper retries csAmpRealtimeStop every 100 ms (its timer ticks):
//   - while the channel is busy (asked with GetCommandStatus first, since the
//     wrapper answers a busy channel and a refusal both with -1) or the
//     wrapper timed out (-4), without limit;
//   - at most kRefusalLimit times when the drive itself refuses the stop;
//     then it gives up and tells the user (message 46);
//   - no more once the stop is accepted or the stream has ended (its final or
//     abort record arrived: AnswerRouter::inFlight);
//   - not at all after a link failure (connection.boReinitNeeded, also when
//     the stop itself met it) or without an open connection: the link is
//     started afresh anyway, so the stop is dropped without a message;
//   - never while the stop of the same stream is still on its way (the
//     wrappers send one stop of a stream at a time, -4 meanwhile).
// A stop still pending at shut-down is tried once more from the context's
// beforeLinkClose, while the link is open.
//
// Qt-free: the Qt program installs the host (the 100 ms timer and the
// message box), as it installs the pumping wait; tests install their own and
// fire tick() themselves. UI thread only.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/shell/link/answer_router.h"
#include "tool/ui/drive_receiver.h"

namespace tev::shell {

class ProgramContext;

// What the keeper needs of the program around it.
class StopKeeperHost {
 public:
  virtual ~StopKeeperHost() = default;
  // Runs (true) or stops (false) the timer that calls StopKeeper::tick() every
  // StopKeeper::kInterval.
  virtual void runTimer(bool run) = 0;
  // Tells the user that a stream could not be stopped.
  virtual void showStopAbandoned(const std::string& text) = 0;
};

class StopKeeper {
 public:
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr int kRefusalLimit = 10;
  // The message when the keeper gives a stop up.
  static constexpr std::int32_t kMsgStopAbandoned = 46;

  explicit StopKeeper(ProgramContext& context) : context_(context) {}
  StopKeeper(const StopKeeper&) = delete;
  StopKeeper& operator=(const StopKeeper&) = delete;

  // Installs the host (null: no timer, no message).
  void setHost(StopKeeperHost* host);
  StopKeeperHost* host() const { return host_; }

  // Takes over the stop of the stream that `window` started on `hCh` and could
  // not stop. Nothing is kept when the window has no stream in flight there.
  void keep(const ui::DriveReceiver& window, std::int32_t hCh);
  void keep(const RequestId& stream);

  bool pending() const { return !pending_.empty(); }
  std::size_t pendingCount() const { return pending_.size(); }

  // One retry of every pending stop (the timer's tick).
  void tick();
  // The last try at shut-down, while the link is still open: one attempt
  // each, then nothing is pending.
  void lastTry();

 private:
  struct Pending {
    RequestId stream;
    int refusals = 0;
  };
  enum class Outcome { Done, Again, Refused };

  Outcome attempt(const RequestId& stream);
  void updateTimer();
  void abandoned();

  ProgramContext& context_;
  StopKeeperHost* host_ = nullptr;
  std::vector<Pending> pending_;
  bool ticking_ = false;
  bool timerRunning_ = false;
};

}  // namespace tev::shell
