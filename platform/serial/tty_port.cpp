#include "platform/serial/tty_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "platform/serial/line_error_counts.h"
#include "platform/serial/open_errors.h"
#include "platform/serial/open_notice.h"

namespace tev::serial {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Closes a descriptor on every early return of open().
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

OpenResult failed(std::string error, int errnum) { return OpenResult{nullptr, std::move(error), errnum}; }

// The open() errors of a device node that say something to the user.
OpenResult failedOpen(const std::string& path, int err) {
  switch (openFailureOf(err)) {
    case OpenFailure::Missing: return failed(missingDeviceText(path), err);
    case OpenFailure::InUse: return failed(busyDeviceText(path), err);
    case OpenFailure::NotAllowed:
      return failed(permissionDeniedText(path, permissionAdviceFor(path)), err);
    case OpenFailure::Other: break;
  }
  return failed(setupFailedText(path, "opening", err), err);
}

std::mutex faultHookMutex;
std::function<int(const std::string&)> faultHook;  // guarded by faultHookMutex

// The error number a test makes the open of `path` fail with, or 0.
int injectedFault(const std::string& path) {
  std::lock_guard lock(faultHookMutex);
  return faultHook ? faultHook(path) : 0;
}

// Pseudo-terminals and some adapters have no modem lines or error counters and
// answer those requests with one of these.
bool notSupported(int err) { return err == ENOTTY || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

void makeRaw8N1(termios& t, speed_t speed) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                      IXANY | INPCK | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  // With O_NONBLOCK this makes an empty read fail with EAGAIN, so that a read of
  // 0 bytes only ever means a hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
}

bool lineIsSet(const termios& t, speed_t speed) {
  return ::cfgetospeed(&t) == speed && ::cfgetispeed(&t) == speed && (t.c_cflag & CSIZE) == CS8 &&
         (t.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0 && (t.c_iflag & (IXON | IXOFF)) == 0 &&
         (t.c_lflag & ICANON) == 0 && (t.c_oflag & OPOST) == 0;
}

bool readCounts(int fd, LineErrorCounts& out) {
  serial_icounter_struct ic{};
  if (::ioctl(fd, TIOCGICOUNT, &ic) != 0) return false;
  out.frame = static_cast<std::uint32_t>(ic.frame);
  out.overrun = static_cast<std::uint32_t>(ic.overrun);
  out.parity = static_cast<std::uint32_t>(ic.parity);
  out.breaks = static_cast<std::uint32_t>(ic.brk);
  out.bufferOverrun = static_cast<std::uint32_t>(ic.buf_overrun);
  return true;
}

// Milliseconds for poll() until `deadline`, rounded up so that a wait never ends early.
int pollMillis(Clock::time_point deadline) {
  auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Time to send `bytes` bytes at `baud` (10 bits a byte), rounded up.
milliseconds transmitTime(std::size_t bytes, int baud) {
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes) * 10u * 1000u;
  return milliseconds((bits + static_cast<std::uint64_t>(baud) - 1) / static_cast<std::uint64_t>(baud));
}

}  // namespace

struct TtyPort::State {
  std::string path;
  int baud = kDefaultBaud;
  bool hasCounters = false;  // set by open() before the port is handed out

  // Set once by close(); every thread looks at it before it touches the descriptors.
  std::atomic<bool> closing{false};
  // read() and write() hold it shared while they use fd and wake; close() takes it
  // alone to release them, so a descriptor is never closed under a running call.
  std::shared_mutex fdMutex;
  int fd = -1;    // the device; changed only by close() under the exclusive lock
  int wake = -1;  // eventfd that close() signals to end every wait at once

  std::mutex countsMutex;
  LineErrorCounts counts;  // last counters seen, guarded by countsMutex

  ~State() { release(); }
  void release() {
    if (fd >= 0) {
      ::ioctl(fd, TIOCNXCL);  // a pseudo-terminal keeps the flag past the close otherwise
      ::close(fd);
      fd = -1;
    }
    if (wake >= 0) {
      ::close(wake);
      wake = -1;
    }
  }
};

void setOpenFaultHook(std::function<int(const std::string& path)> hook) {
  std::lock_guard lock(faultHookMutex);
  faultHook = std::move(hook);
}

OpenResult TtyPort::open(const std::string& path, int baud) {
  OpenResult result = openLine(path, baud);
  if (result) {
    noticePortOpened();
  } else {
    noticeOpenFailure(path, result.error);
  }
  return result;
}

OpenResult TtyPort::openQuietly(const std::string& path, int baud) { return openLine(path, baud); }

OpenResult TtyPort::openLine(const std::string& path, int baud) {
  const auto speed = speedCode(baud);
  if (!speed) return failed(unsupportedBaudText(baud), EINVAL);

  // Refuse anything that is not a character device before opening it, so that a
  // wrong path (a folder, a file, a pipe) is never opened for writing.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return failed(missingDeviceText(path), err);
    if (err == EACCES) return failed(permissionDeniedText(path, permissionAdviceFor(path)), err);
    return failed(setupFailedText(path, "looking up the device", err), err);
  }
  if (!S_ISCHR(st.st_mode)) return failed(notTerminalText(path), ENOTTY);

  if (const int err = injectedFault(path); err != 0) return failedOpen(path, err);
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return failedOpen(path, errno);
  if (!::isatty(fd.get())) return failed(notTerminalText(path), ENOTTY);

  // The lock keeps out other programs that lock the device (and a second port of
  // our own, also for root); the exclusive flag keeps out every other open.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) return failed(busyDeviceText(path), EBUSY);
    return failed(setupFailedText(path, "locking the device", err), err);
  }
  if (::ioctl(fd.get(), TIOCEXCL) != 0) return failed(setupFailedText(path, "taking exclusive use", errno), errno);

  termios t{};
  if (::tcgetattr(fd.get(), &t) != 0) return failed(setupFailedText(path, "reading the line settings", errno), errno);
  makeRaw8N1(t, *speed);
  if (::tcsetattr(fd.get(), TCSANOW, &t) != 0) return failed(setupFailedText(path, "setting the line", errno), errno);
  // tcsetattr succeeds when any part was taken: make sure all of it was.
  termios check{};
  if (::tcgetattr(fd.get(), &check) != 0 || !lineIsSet(check, *speed))
    return failed(setupFailedText(path, "setting " + std::to_string(baud) + " baud, 8 data bits, no parity", EINVAL),
                  EINVAL);
  ::tcflush(fd.get(), TCIOFLUSH);

  int modemLines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd.get(), TIOCMBIS, &modemLines) != 0 && !notSupported(errno))
    return failed(setupFailedText(path, "raising DTR and RTS", errno), errno);

  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return failed(setupFailedText(path, "creating the wake-up event", errno), errno);

  auto state = std::make_unique<State>();
  state->path = path;
  state->baud = baud;
  state->hasCounters = readCounts(fd.get(), state->counts);
  state->fd = fd.release();
  state->wake = wake.release();
  return OpenResult{std::unique_ptr<TtyPort>(new TtyPort(std::move(state))), {}, 0};
}

TtyPort::TtyPort(std::unique_ptr<State> state) : state_(std::move(state)) {}

TtyPort::~TtyPort() { close(); }
TtyPort::TtyPort(TtyPort&&) noexcept = default;
TtyPort& TtyPort::operator=(TtyPort&& other) noexcept {
  if (this != &other) {
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

const std::string& TtyPort::path() const {
  static const std::string none;
  return state_ ? state_->path : none;
}
int TtyPort::baud() const { return state_ ? state_->baud : 0; }
bool TtyPort::hasLineErrorCounters() const { return state_ && state_->hasCounters; }
bool TtyPort::isOpen() const { return state_ && !state_->closing.load(); }

std::size_t TtyPort::pendingInput() const {
  if (!state_ || state_->closing.load()) return 0;
  std::shared_lock lock(state_->fdMutex);
  int queued = 0;
  if (state_->fd < 0 || ::ioctl(state_->fd, FIONREAD, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

void TtyPort::close() {
  if (!state_) return;
  if (!state_->closing.exchange(true)) {
    // Only the first close signals; the descriptor stays valid until the lock below.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(state_->wake, &one, sizeof one);
  }
  std::unique_lock lock(state_->fdMutex);
  state_->release();
}

ReadResult TtyPort::read(std::span<std::uint8_t> into, milliseconds timeout) {
  // Checked before the lock so that callers looping on a closed port never hold
  // close() off.
  if (!state_ || state_->closing.load()) return {ReadStatus::Closed};
  std::shared_lock lock(state_->fdMutex);
  State& s = *state_;
  if (s.fd < 0 || s.closing.load()) return {ReadStatus::Closed};
  if (into.empty()) return {ReadStatus::Data, 0};

  const bool forever = timeout.count() < 0;
  const auto deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
  for (;;) {
    pollfd fds[2] = {{s.fd, POLLIN, 0}, {s.wake, POLLIN, 0}};
    const int ready = ::poll(fds, 2, forever ? -1 : pollMillis(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return {ReadStatus::Gone, 0, errno};
    }
    if (fds[1].revents != 0) return {ReadStatus::Closed};
    if (ready == 0) return {ReadStatus::Timeout};
    const short events = fds[0].revents;
    if (events & POLLNVAL) return {ReadStatus::Gone, 0, EBADF};
    const ssize_t n = ::read(s.fd, into.data(), into.size());
    if (n > 0) {
      if (s.hasCounters) {
        LineErrorCounts now;
        if (readCounts(s.fd, now)) {
          std::lock_guard countsLock(s.countsMutex);
          if (newLineErrors(s.counts, now)) {
            s.counts = now;
            return {ReadStatus::LineError};
          }
        }
      }
      return {ReadStatus::Data, static_cast<std::size_t>(n)};
    }
    if (n == 0) return {ReadStatus::Gone, 0, EIO};  // end of file: hung up
    const int err = errno;
    if (err == EAGAIN || err == EINTR) {
      if (events & (POLLHUP | POLLERR)) return {ReadStatus::Gone, 0, EIO};
      continue;  // woken without data: wait for what is left of the time-out
    }
    return {ReadStatus::Gone, 0, err};
  }
}

InputWait TtyPort::waitForInput(milliseconds timeout) {
  if (!state_ || state_->closing.load()) return InputWait::Ready;
  std::shared_lock lock(state_->fdMutex);
  State& s = *state_;
  if (s.fd < 0 || s.closing.load()) return InputWait::Ready;
  const bool forever = timeout.count() < 0;
  const auto deadline = Clock::now() + (forever ? milliseconds(0) : timeout);
  for (;;) {
    pollfd fds[2] = {{s.fd, POLLIN, 0}, {s.wake, POLLIN, 0}};
    const int ready = ::poll(fds, 2, forever ? -1 : pollMillis(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // An error, a hang-up or a close: the read says which.
    return ready == 0 ? InputWait::Timeout : InputWait::Ready;
  }
}

WriteResult TtyPort::write(std::span<const std::uint8_t> bytes) {
  if (!state_ || state_->closing.load()) return {WriteStatus::Closed};
  std::shared_lock lock(state_->fdMutex);
  State& s = *state_;
  if (s.fd < 0 || s.closing.load()) return {WriteStatus::Closed};

  // The write's own bound: 100 ms plus the time the bytes take on the line.
  const auto deadline = Clock::now() + milliseconds(100) + transmitTime(bytes.size(), s.baud);
  WriteResult result{WriteStatus::Ok};

  // Waits for `events` on the device or a close; Ok means "try again".
  auto waitFor = [&](short events, int millis) -> WriteStatus {
    pollfd fds[2] = {{s.fd, events, 0}, {s.wake, POLLIN, 0}};
    const int ready = ::poll(fds, 2, millis);
    if (ready < 0) {
      if (errno == EINTR) return WriteStatus::Ok;
      result.errnum = errno;
      return WriteStatus::Failed;
    }
    if (fds[1].revents != 0) return WriteStatus::Closed;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WriteStatus::Gone;
    return WriteStatus::Ok;
  };

  while (result.written < bytes.size()) {
    const ssize_t n = ::write(s.fd, bytes.data() + result.written, bytes.size() - result.written);
    if (n > 0) {
      result.written += static_cast<std::size_t>(n);
      continue;
    }
    const int err = n < 0 ? errno : EAGAIN;
    if (err == EINTR) continue;
    if (err != EAGAIN) {
      result.status = err == EIO ? WriteStatus::Gone : WriteStatus::Failed;
      result.errnum = err;
      return result;
    }
    if (Clock::now() >= deadline) {
      result.status = WriteStatus::Timeout;
      return result;
    }
    if (auto st = waitFor(POLLOUT, pollMillis(deadline)); st != WriteStatus::Ok) {
      result.status = st;
      return result;
    }
  }

  // Wait until the driver's queue and, where it tells, the transmitter are empty.
  for (;;) {
    int queued = 0;
    if (::ioctl(s.fd, TIOCOUTQ, &queued) != 0) {
      if (errno == EIO) return {WriteStatus::Gone, result.written, EIO};
      break;  // the driver cannot tell: the bytes were taken, take them as sent
    }
    if (queued <= 0) {
      unsigned int lsr = 0;
      if (::ioctl(s.fd, TIOCSERGETLSR, &lsr) != 0 || (lsr & TIOCSER_TEMT)) break;
    }
    if (Clock::now() >= deadline) return {WriteStatus::Timeout, result.written, 0};
    const int slice = std::max<int>(1, static_cast<int>(transmitTime(static_cast<std::size_t>(queued), s.baud).count()));
    if (auto st = waitFor(0, std::min(slice, pollMillis(deadline))); st != WriteStatus::Ok) {
      result.status = st;
      return result;
    }
  }
  return result;
}

}  // namespace tev::serial
