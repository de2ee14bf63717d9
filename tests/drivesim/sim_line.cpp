/*
 * Puts simulated drives on the master side of a pseudo terminal, so that a host can open the slave
 * side like a serial port. One thread cuts the incoming bytes into frames, routes them to the
 * drives by address, ticks the drives and writes out what they answer. The drives, counters and
 * trace are guarded by mutex_, while writeMutex_ keeps writes to the terminal apart. When no drive
 * has anything to do, the thread sleeps without a timeout, and the ticks slept through are made up
 * on waking.
 */
#include "tests/drivesim/sim_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace tev::drivesim {

namespace {

// A partial frame older than this is dropped: the drive resynchronises on a gap.
constexpr auto kResyncGap = std::chrono::milliseconds(50);

// A drive is a device of its own: the load of the computer never delays its
// answers. The line's thread stands for it, so it runs before the ordinary
// threads of the machine's other work (a low real-time priority; it sleeps
// between its ticks). Without the right to do so it stays as it was.
void serveBeforeOrdinaryThreads() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

// Without raw mode the terminal layer would echo bytes, translate line ends and act on control
// characters, which would spoil binary frames.
void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

SimLine::SimLine(LineOptions options) : options_(options) {
  char name[128] = {};
  // The line holds the slave side open itself, so the master sees no hang-up when the host closes
  // its port and opens it again.
  if (openpty(&master_, &slaveKeeper_, name, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  makeRaw(slaveKeeper_);
  makeRaw(master_);
  // Non-blocking, so a host that doesn't read shows up in writeAll as EAGAIN instead of blocking
  // inside write.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  slavePath_ = name;
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// The thread uses these descriptors, so it must have ended before they are closed. Those already
// closed by hangUp are -1 and are skipped.
SimLine::~SimLine() {
  stop();
  if (master_ >= 0) close(master_);
  if (slaveKeeper_ >= 0) close(slaveKeeper_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

void SimLine::addDrive(std::uint8_t address) {
  std::lock_guard lock(mutex_);
  drives_[address] = std::make_unique<SimDrive>(address);
  drives_[address]->setTickLength(options_.tick);
  // The first drive added also answers frames sent to the single-drive address.
  if (singleAddress_ < 0) singleAddress_ = address;
}

void SimLine::addDrive(std::uint8_t address, const DrivePreset& preset) {
  std::lock_guard lock(mutex_);
  drives_[address] = std::make_unique<SimDrive>(address, preset);
  drives_[address]->setTickLength(options_.tick);
  if (singleAddress_ < 0) singleAddress_ = address;
}

void SimLine::start() {
  if (thread_.joinable()) return;
  thread_ = std::jthread([this](std::stop_token st) { run(st); });
  // The drives' clocks count from the line's start: a thread that a loaded
  // machine starts late must not leave the time before it uncounted.
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return serving_; });
}

void SimLine::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  // Needed because a quiet line waits without a timeout and would not notice the stop request.
  wake();
  thread_.join();
}

// Adds one to the event counter, which stays readable until the thread reads it. A wake sent just
// before the thread goes to sleep is therefore not lost.
void SimLine::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
}

// Credits the drives with the ticks that passed during a sleep; the caller holds mutex_. With a
// tick of 1 ms, nextTick_ at 10 ms and now at 12.4 ms, due is 2 + 1 = 3, for the ticks at 10, 11
// and 12, and nextTick_ moves to 13 ms. Clearing asleep_ keeps a second call from counting them
// again.
void SimLine::catchUpLocked(std::chrono::steady_clock::time_point now) {
  if (!asleep_) return;
  asleep_ = false;
  if (now < nextTick_) return;
  const long due = static_cast<long>((now - nextTick_) / options_.tick) + 1;
  for (auto& [address, drive] : drives_) drive->idle(due);
  ticks_ += due;
  nextTick_ += due * options_.tick;
}

void SimLine::hangUp() {
  // The thread is joined before the locks are taken. It needs both mutexes itself, so joining
  // while holding them would deadlock.
  stop();
  std::scoped_lock lock(mutex_, writeMutex_);
  if (slaveKeeper_ >= 0) close(slaveKeeper_);
  slaveKeeper_ = -1;
  if (master_ >= 0) close(master_);
  // The -1 makes later writes return at once and keeps the destructor from closing the descriptor
  // twice.
  master_ = -1;
}

long SimLine::framesSent() const {
  std::lock_guard lock(mutex_);
  return framesSent_;
}

long SimLine::ticks() const {
  std::lock_guard lock(mutex_);
  return ticks_;
}

long SimLine::missedTicks() const {
  std::lock_guard lock(mutex_);
  return missedTicks_;
}

long SimLine::wakes() const {
  std::lock_guard lock(mutex_);
  return wakes_;
}

std::vector<TracedFrame> SimLine::frameTrace() const {
  std::lock_guard lock(mutex_);
  return {trace_.begin(), trace_.end()};
}

// Counts from the same start as the times in the trace, so the two can be compared directly.
std::chrono::microseconds SimLine::traceTime() const {
  std::lock_guard lock(mutex_);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
}

std::string SimLine::lastFrames(std::size_t count) const {
  const std::vector<TracedFrame> trace = frameTrace();
  // The comparison guards the unsigned subtraction: asking for 10 frames of a trace of 4 starts at
  // 0 instead of wrapping around.
  const std::size_t from = trace.size() > count ? trace.size() - count : 0;
  return formatTrace({trace.begin() + static_cast<std::ptrdiff_t>(from), trace.end()});
}

void SimLine::traceLocked(bool fromHost, const link::Frame& frame, bool answersHost) {
  if (!options_.traceFrames) return;
  constexpr std::size_t kTraceSize = 4096;
  const auto at = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
  trace_.push_back({at, fromHost, frame, answersHost});
  // Drops the oldest entry, so the trace holds the latest 4096 frames.
  if (trace_.size() > kTraceSize) trace_.pop_front();
}

std::string formatTrace(const std::vector<TracedFrame>& trace) {
  std::string out;
  char line[160];
  for (const TracedFrame& t : trace) {
    const link::Frame& f = t.frame;
    const double ms = static_cast<double>(t.at.count()) / 1000.0;
    if (t.fromHost) {
      const link::RequestHeader h = link::readRequestHeader(f);
      // A request carries the drive's address in the low four bits of this byte; an answer,
      // printed further down, has it in the high four.
      const int to = f[link::fb::kAddress] & 0x0F;
      if (h.isNop()) {
        std::snprintf(line, sizeof line, "%10.3f  host>%X  NOP%s\n", ms, to, h.dataAck ? " ack" : "");
      } else if (h.isIni()) {
        std::snprintf(line, sizeof line, "%10.3f  host>%X  INI\n", ms, to);
      } else {
        std::snprintf(line, sizeof line, "%10.3f  host>%X  request key %d code %04X\n", ms, to, h.key, h.code());
      }
    } else {
      const link::AnswerHeader h = link::readAnswerHeader(f);
      std::snprintf(line, sizeof line, "%10.3f  drive%X KST %X FIN %X Mode %d code %02X%02X%s%s%s\n", ms,
                    f[link::fb::kAddress] >> 4, h.kst, h.fin, h.mode ? 1 : 0, h.mainCode, h.subCode,
                    h.error ? " error" : "", link::sumMatches(f) ? "" : " bad sum", t.answersHost ? "" : " own");
    }
    out += line;
  }
  return out;
}

// These bytes go straight to the line, neither traced nor counted as a frame.
void SimLine::inject(const std::vector<std::uint8_t>& bytes) { writeAll(bytes.data(), bytes.size()); }

// Repeats until all bytes are written, since one write may take only part of them. The lock is
// held throughout, so bytes of another call can't get in between.
void SimLine::writeAll(const std::uint8_t* bytes, std::size_t n) {
  std::lock_guard lock(writeMutex_);
  while (n > 0 && master_ >= 0) {
    const ssize_t w = ::write(master_, bytes, n);
    if (w > 0) {
      bytes += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EAGAIN) {
      // The terminal's buffer is full: wait up to 10 ms for room, then try again.
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the line is gone
    }
  }
}

void SimLine::send(const Outgoing& out) {
  if (!out.garbageBefore.empty()) writeAll(out.garbageBefore.data(), out.garbageBefore.size());
  if (out.split) {
    // Sends 20 of the 32 bytes, pauses, then sends the other 12, so the host has to join a frame
    // that arrives in two pieces.
    writeAll(out.frame.data(), 20);
    std::this_thread::sleep_for(options_.splitPause);
    writeAll(out.frame.data() + 20, 12);
  } else {
    writeAll(out.frame.data(), out.frame.size());
  }
}

// Called without mutex_ held. The lock is taken only to tell the drive when its frame went out, so
// a slow write doesn't block other users of the state.
void SimLine::sendAll(const std::vector<Sent>& outgoing) {
  for (const Sent& s : outgoing) {
    send(s.out);
    const auto at = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    s.drive->wentOut(s.out, at);
  }
}

void SimLine::route(const link::Frame& frame) {
  const std::uint8_t address = frame[link::fb::kAddress] & 0x0F;
  // With the single-drive address switched off, such a frame is dropped before it is traced. A
  // frame for an address that has no drive is traced but goes unanswered.
  if (address == link::kSingleDriveAddress && !options_.singleDriveAddress) return;
  const int target = address == link::kSingleDriveAddress ? singleAddress_ : address;
  auto it = drives_.find(static_cast<std::uint8_t>(target));
  traceLocked(true, frame);
  if (it != drives_.end()) it->second->receive(frame, std::chrono::steady_clock::now());
}

void SimLine::cutFrames(const std::uint8_t* bytes, std::size_t n) {
  const auto now = std::chrono::steady_clock::now();
  // After 20 bytes and a pause of 60 ms the 20 are dropped and the next byte starts a new frame.
  // After a pause of 10 ms another 12 bytes complete the old one.
  if (!partial_.empty() && now - lastByte_ > kResyncGap) partial_.clear();
  lastByte_ = now;
  partial_.insert(partial_.end(), bytes, bytes + n);
  std::size_t used = 0;
  while (partial_.size() - used >= link::kFrameSize) {
    link::Frame f{};
    std::copy_n(partial_.begin() + static_cast<std::ptrdiff_t>(used), link::kFrameSize, f.begin());
    used += link::kFrameSize;
    route(f);
  }
  // Removes the routed frames in one go and keeps the rest for the next read: of 70 bytes two
  // frames are used and 6 stay.
  partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(used));
}

// Finds the earliest answer due among the drives, or nothing when none is waiting. The caller
// holds mutex_.
std::optional<std::chrono::steady_clock::time_point> SimLine::nextAnswerLocked() const {
  std::optional<std::chrono::steady_clock::time_point> next;
  for (const auto& [address, drive] : drives_) {
    if (const auto due = drive->answerDue(); due && (!next || *due < *next)) next = due;
  }
  return next;
}

void SimLine::answerBetweenTicks(std::chrono::steady_clock::time_point now) {
  std::vector<Sent> outgoing;
  {
    std::lock_guard lock(mutex_);
    for (auto& [address, drive] : drives_) {
      const auto due = drive->answerDue();
      if (!due || *due > now) continue;
      if (auto out = drive->answerBetweenTicks(now)) outgoing.push_back({drive.get(), std::move(*out)});
    }
    framesSent_ += static_cast<long>(outgoing.size());
    for (const Sent& s : outgoing) traceLocked(false, s.out.frame, s.out.answersHost);
  }
  if (!outgoing.empty()) changed_.notify_all();
  // Sent after the block above has released mutex_, because sendAll takes it again.
  sendAll(outgoing);
}

void SimLine::run(std::stop_token stop) {
  using clock = std::chrono::steady_clock;
  serveBeforeOrdinaryThreads();
  {
    std::lock_guard lock(mutex_);
    started_ = clock::now();
    nextTick_ = started_ + options_.tick;
    asleep_ = false;
    // Set together with the clock's start, under the lock that start() waits with, so start()
    // returns only once both are valid.
    serving_ = true;
  }
  changed_.notify_all();
  bool quiet = false;
  std::uint8_t buffer[4096];
  while (!stop.stop_requested()) {
    const auto now = clock::now();
    clock::time_point nextTick;
    std::optional<clock::time_point> nextAnswer;
    {
      std::lock_guard lock(mutex_);
      ++wakes_;
      // Marked before the wait, so that whoever takes the lock during the sleep can tell that the
      // drives' clocks are behind.
      if (quiet) asleep_ = true;
      nextTick = nextTick_;
      nextAnswer = nextAnswerLocked();
    }
    // A fast drive's answer between two ticks.
    if (!quiet && nextAnswer && now >= *nextAnswer) {
      answerBetweenTicks(now);
      continue;
    }
    if (!quiet && now >= nextTick) {
      std::vector<Sent> outgoing;
      {
        std::lock_guard lock(mutex_);
        for (auto& [address, drive] : drives_)
          if (auto out = drive->tick()) outgoing.push_back({drive.get(), std::move(*out)});
        framesSent_ += static_cast<long>(outgoing.size());
        for (const Sent& s : outgoing) traceLocked(false, s.out.frame, s.out.answersHost);
        ++ticks_;
        // A partly received frame also keeps the line awake, as do a frame sent in this tick and a
        // drive that is not yet quiet.
        quiet = outgoing.empty() && partial_.empty() &&
                std::all_of(drives_.begin(), drives_.end(), [](const auto& d) { return d.second->quiet(); });
      }
      if (!outgoing.empty()) changed_.notify_all();
      sendAll(outgoing);
      std::lock_guard lock(mutex_);
      nextTick_ += options_.tick;
      const auto late = clock::now();
      // With a tick of 1 ms, nextTick_ at 10 ms and the time at 12.5 ms, lost is 2 + 1 = 3 and the
      // next tick comes at 13 ms. Skipped ticks count in missedTicks_, not in ticks_.
      if (nextTick_ < late) {
        // Fell behind by whole ticks: skip them rather than send in a burst.
        // Quiet drives pass them as idle ticks, as over a sleep, so that
        // their clocks still follow the time.
        const long lost = static_cast<long>((late - nextTick_) / options_.tick) + 1;
        nextTick_ += lost * options_.tick;
        missedTicks_ += lost;
        if (quiet)
          for (auto& [address, drive] : drives_) drive->idle(lost);
      }
      continue;
    }
    // Quiet drives: sleep until a byte arrives or withDrive wakes the line.
    timespec ts{};
    if (!quiet) {
      const auto until = nextAnswer ? std::min(nextTick, *nextAnswer) : nextTick;
      // Positive here, because a tick or answer already due was handled above and continued the
      // loop.
      const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
      ts = {static_cast<time_t>(wait.count() / 1'000'000'000), static_cast<long>(wait.count() % 1'000'000'000)};
    }
    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int r = ppoll(fds, 2, quiet ? nullptr : &ts, nullptr);
    if (r <= 0) continue;
    if (quiet) {
      std::lock_guard lock(mutex_);
      // The clocks are brought up to date before any received byte is handled, so a request meets
      // its drive at the present time.
      catchUpLocked(clock::now());
      quiet = false;
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t count = 0;
      // Reading resets the event counter; left alone, it would end every later wait at once. Host
      // bytes that arrived meanwhile stay in the terminal and are read on the next pass.
      [[maybe_unused]] auto n = read(wakeFd_, &count, sizeof count);
      continue;
    }
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard lock(mutex_);
        cutFrames(buffer, static_cast<std::size_t>(n));
        changed_.notify_all();
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      // Nobody holds the slave side (only after hangUp); wait for the next tick.
      std::this_thread::sleep_until(nextTick);
    }
  }
}

}  // namespace tev::drivesim
