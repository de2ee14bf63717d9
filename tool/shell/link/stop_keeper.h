#pragma once
// The program-wide keeper of stream stops that no window waits for.
//
// A monitor that closes while its stream runs sends one stop; when the drive
// or the busy channel refuses it, the window hands the stream to the keeper
// and closes. Without the keeper the stream would run on with no receiver and
// every later START of a monitor would fail until the next connection.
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
//
// A stream that the link ended as silent (its drive stopped sending records
// while it still answers, and may run the stream on) is stopped here too
// (stopSilent): the window that ran it shows it stopped at once and hands
// the stop over, since the drive may hold the stop's answer for the link's
// whole busy bound and no window may wait on that. The stop goes out at once
// on a thread of its own, one at a time: the next only once the last has
// returned. A busy channel is tried again at the next tick and a refused
// realtime stop as above; nothing more is sent once another stream runs on
// the channel, the connection has ended or the link has failed. Until its
// stop has been answered the stream's job is under way (the context's
// jobs): a failed link cuts it off, and the main window names it.
//
// A stop still pending at shut-down is tried once more from the context's
// beforeLinkClose, while the link is open (a silent stream's is not).
//
// Qt-free: the Qt program installs the host (the 100 ms timer and the
// message box), as it installs the pumping wait; tests install their own and
// fire tick() themselves. UI thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/answer_router.h"
#include "tool/shell/context/cut_jobs_text.h"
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

// The jobs `jobs` named as a failed link cut them off (jobsCutText), then
// Init; empty for none.
std::string streamsCutText(const std::vector<std::string>& jobs);

class StopKeeper {
 public:
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr int kRefusalLimit = 10;
  // The message when the keeper gives a stop up.
  static constexpr std::int32_t kMsgStopAbandoned = 46;
  // "%1 stopped: the link to the drive was lost." and, once after such lines,
  // "Press Init in the main window ..." (cut_jobs_text.h).
  static constexpr std::int32_t kMsgStreamCut = kMsgJobCut;
  static constexpr std::int32_t kMsgInitFirst = kMsgLinkInitFirst;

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

  // The stop of the stream on `hCh` that the link ended as silent. `job`
  // names the stream's work for the user (the title of the window that ran
  // it) and `owner` that window. The result is the call of the stop sent at
  // once, or null when none could go out at once (a busy channel, a failed
  // link, no connection).
  std::shared_ptr<const DetachedStop> stopSilent(std::int32_t hCh, StreamStop kind, std::string job,
                                                 const void* owner);
  // The link has failed: the silent streams' stops are dropped (the link is
  // started afresh). Their jobs not answered yet have been named before.
  void linkLost();

  bool pending() const { return !pending_.empty() || !silent_.empty(); }
  std::size_t pendingCount() const { return pending_.size() + silent_.size(); }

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
  struct Silent {
    std::int32_t hCh = 0;
    StreamStop kind = StreamStop::Realtime;
    std::string job;
    const void* owner = nullptr;
    std::uint64_t since = 0;  // the router's request mark when it was handed over
    int refusals = 0;
    std::shared_ptr<const DetachedStop> call;  // the stop under way, or returned and not yet looked at
    // The stream's job, under way until its stop has been answered.
    JobRegistry::Job underWay;
  };
  enum class Outcome { Done, Again, Refused };

  Outcome attempt(const RequestId& stream);
  Outcome attemptSilent(Silent& stop);
  // Every silent stop once; true when one was given up after its refusals.
  bool tickSilent();
  void updateTimer();
  void abandoned();

  ProgramContext& context_;
  StopKeeperHost* host_ = nullptr;
  std::vector<Pending> pending_;
  std::vector<Silent> silent_;
  bool ticking_ = false;
  bool timerRunning_ = false;
};

}  // namespace tev::shell
