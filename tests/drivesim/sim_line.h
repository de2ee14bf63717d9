#pragma once
// A serial line with simulated drives on it: the drives sit on the master side
// of a pseudo-terminal pair, and the link under test opens the slave side as
// its port. One thread serves the line: it cuts the incoming bytes into
// 32-byte frames, hands each to the drive at its address (the single-drive
// address 0x0E goes to the first drive added) and, once per communication
// tick, sends what each drive has to say. The thread runs at a low
// real-time priority when the process may: a drive's answers do not wait on
// the load of the computer.

#include "tests/drivesim/sim_drive.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tev::drivesim {

struct LineOptions {
  std::chrono::microseconds tick{std::chrono::milliseconds(2)};  // the drives' communication cycle
  std::chrono::microseconds splitPause{std::chrono::milliseconds(3)};  // between the 20 and 12 bytes
  // The first drive added also answers the single-drive address 0x0E; false
  // for a line whose drives are all set for multi-drop, where none answers it.
  bool singleDriveAddress = true;
  // Keeps the last frames that crossed the line, both ways, with their times
  // (frameTrace()): what a test shows when an exchange went wrong.
  bool traceFrames = false;
};

// A frame that crossed the line: from the host (a request, NOP or INI, as
// the drives cut it from the bytes) or from a drive.
struct TracedFrame {
  std::chrono::microseconds at{0};  // since the line started
  bool fromHost = false;
  link::Frame frame{};
  bool answersHost = false;  // a drive's frame: the answer to a frame of the host (not a record or report of its own)
};
// The trace as text, a line a frame: time in ms, direction with the drive's
// address, and what the frame is (request key and code; answer KST, FIN,
// Mode and code, "own" for a frame the drive sent of its own accord).
std::string formatTrace(const std::vector<TracedFrame>& trace);

class SimLine {
 public:
  explicit SimLine(LineOptions options = {});
  ~SimLine();
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  // The device the link opens, e.g. /dev/pts/7.
  const std::string& slavePath() const { return slavePath_; }

  // Puts a drive at an address (0 to 9): a bare drive, or a drive with state
  // of the preset. The first one added also answers 0x0E.
  void addDrive(std::uint8_t address);
  void addDrive(std::uint8_t address, const DrivePreset& preset);
  // Runs `fn` on the drive at `address` while the line is held still; a
  // line asleep over quiet drives has caught up with the clock first and
  // wakes afterwards, since `fn` may have given the drive work.
  template <class Fn>
  auto withDrive(std::uint8_t address, Fn&& fn) {
    struct Wake {
      SimLine* line;
      ~Wake() { line->wake(); }
    } wake{this};
    std::lock_guard lock(mutex_);
    catchUpLocked(std::chrono::steady_clock::now());
    return fn(*drives_.at(address));
  }

  // Waits until `pred(line)` holds, checked under the line's lock after every
  // frame received and every tick that sent something; false on time-out.
  template <class Pred>
  bool waitUntil(Pred&& pred, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(*this); });
  }
  // For predicates of waitUntil (the lock is held there).
  SimDrive& driveLocked(std::uint8_t address) { return *drives_.at(address); }

  // Starts the line's thread; returns once it serves the line.
  void start();
  void stop();
  // Closes the master side: the port sees a hang-up and the line stays dead.
  void hangUp();
  // Writes bytes onto the line at once, outside any tick (stray bytes).
  void inject(const std::vector<std::uint8_t>& bytes);

  // Frames that went out since start, over all drives.
  long framesSent() const;
  // The last frames that crossed the line (LineOptions::traceFrames), oldest first.
  std::vector<TracedFrame> frameTrace() const;
  // The line's time as the trace counts it (since start).
  std::chrono::microseconds traceTime() const;
  // The last `count` of them as text (formatTrace): what a failed test prints.
  std::string lastFrames(std::size_t count) const;
  // Ticks served, and ticks lost because the line's thread was late.
  long ticks() const;
  long missedTicks() const;
  // Times the line's thread woke: for every tick, and from every wait it
  // ended (a byte, withDrive, the time of the next tick).
  long wakes() const;

 private:
  void run(std::stop_token stop);
  // Wakes the line's thread (to stop, or to look at the drives again).
  void wake();
  // Ends a sleep over quiet drives: the ticks due until `now` pass as idle
  // ticks. The line's lock is held.
  void catchUpLocked(std::chrono::steady_clock::time_point now);
  void cutFrames(const std::uint8_t* bytes, std::size_t n);
  // When a fast drive's next answer between ticks is due (the line's lock held).
  std::optional<std::chrono::steady_clock::time_point> nextAnswerLocked() const;
  // Sends the answers of fast drives that are due by `now`.
  void answerBetweenTicks(std::chrono::steady_clock::time_point now);
  void route(const link::Frame& frame);
  void send(const Outgoing& out);
  // A drive's frame on its way out, and the drive that sent it.
  struct Sent {
    SimDrive* drive;
    Outgoing out;
  };
  // Writes each frame onto the line, then tells its drive when it went out.
  void sendAll(const std::vector<Sent>& outgoing);
  void writeAll(const std::uint8_t* bytes, std::size_t n);

  LineOptions options_;
  int master_ = -1;
  int slaveKeeper_ = -1;  // keeps the slave side open so the master never sees a hang-up between users
  int wakeFd_ = -1;       // eventfd that wakes the line thread (to stop, or after withDrive)
  std::string slavePath_;

  mutable std::mutex mutex_;  // guards the drives, the frame cutter and the counters
  std::condition_variable changed_;  // a frame was received or sent
  std::map<std::uint8_t, std::unique_ptr<SimDrive>> drives_;
  int singleAddress_ = -1;
  std::vector<std::uint8_t> partial_;
  std::chrono::steady_clock::time_point lastByte_{};
  long framesSent_ = 0;
  std::chrono::steady_clock::time_point started_{};
  bool serving_ = false;  // the line's thread has begun its ticks
  std::deque<TracedFrame> trace_;
  void traceLocked(bool fromHost, const link::Frame& frame, bool answersHost = false);
  long ticks_ = 0;
  long missedTicks_ = 0;
  long wakes_ = 0;
  // The next tick's time. While every drive is quiet the line's thread sleeps
  // until a byte arrives or it is woken (asleep_), instead of ticking.
  std::chrono::steady_clock::time_point nextTick_{};
  bool asleep_ = false;

  std::mutex writeMutex_;  // one writer at a time on the master side
  std::jthread thread_;
};

}  // namespace tev::drivesim
