#pragma once
// A serial line on a tty device: 8 data bits, no parity, 1 stop bit, raw bytes,
// no flow control, DTR and RTS raised, held exclusively while open.

#include <functional>
#include <memory>
#include <string>

#include "platform/serial/baud_rates.h"
#include "platform/serial/serial_device.h"

namespace tev::serial {

class TtyPort;

// Outcome of TtyPort::open: a port, or the reason in words and the errno behind it.
struct OpenResult {
  std::unique_ptr<TtyPort> port;  // null when the open failed
  std::string error;              // for the user: what failed and what to do
  int errnum = 0;                 // ENOENT, EBUSY, EACCES, ENOTTY, EINVAL (baud), ...
  explicit operator bool() const { return port != nullptr; }
};

class TtyPort final : public SerialDevice {
 public:
  // Opens `path` (any terminal device, a pseudo-terminal too) non-blocking and
  // sets the line up. Refuses a baud rate outside supportedBauds(). A failure
  // is also told on the standard error stream (open_notice.h).
  static OpenResult open(const std::string& path, int baud = kDefaultBaud);
  // The same open, told nowhere: for a caller that asks again why a device
  // did not open, whose reason the first open has told already.
  static OpenResult openQuietly(const std::string& path, int baud = kDefaultBaud);

  ~TtyPort() override;
  TtyPort(TtyPort&&) noexcept;
  TtyPort& operator=(TtyPort&&) noexcept;
  TtyPort(const TtyPort&) = delete;
  TtyPort& operator=(const TtyPort&) = delete;

  ReadResult read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout) override;
  InputWait waitForInput(std::chrono::milliseconds timeout) override;
  WriteResult write(std::span<const std::uint8_t> bytes) override;
  void close() override;
  bool isOpen() const override;
  // What the driver holds in its input queue.
  std::size_t pendingInput() const override;

  const std::string& path() const;
  int baud() const;
  // Whether the driver keeps receive error counters (a pseudo-terminal does not).
  bool hasLineErrorCounters() const;

 private:
  struct State;
  explicit TtyPort(std::unique_ptr<State> state);
  static OpenResult openLine(const std::string& path, int baud);
  std::unique_ptr<State> state_;
};

// Test hook: called with the device's path before the device is opened; a
// result other than 0 makes the open fail with that error number, as if the
// system had refused it (EACCES for a user outside the device's group, which a
// superuser cannot be refused). Pass an empty function to remove it.
void setOpenFaultHook(std::function<int(const std::string& path)> hook);

// Scoped form of setOpenFaultHook for tests.
class ScopedOpenFault {
 public:
  explicit ScopedOpenFault(std::function<int(const std::string&)> hook) { setOpenFaultHook(std::move(hook)); }
  ~ScopedOpenFault() { setOpenFaultHook({}); }
  ScopedOpenFault(const ScopedOpenFault&) = delete;
  ScopedOpenFault& operator=(const ScopedOpenFault&) = delete;
};

}  // namespace tev::serial
