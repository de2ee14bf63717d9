#pragma once
// What the link engine needs of a serial line: read with a time-out, write all
// bytes, close from any thread. TtyPort is the real device; tests of the engine
// put a fake in its place to produce line errors, failed reads and hang-ups.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tev::serial {

enum class ReadStatus {
  Data,       // `count` bytes were delivered (at least 1 unless the buffer was empty)
  Timeout,    // nothing arrived within the time-out
  LineError,  // the driver counted framing/overrun/parity/break errors; the bytes of this read were dropped
  Closed,     // close() was called (before or during the read)
  Gone,       // the device vanished or hung up; every later read says so too
};

// What a wait for input found (SerialDevice::waitForInput).
enum class InputWait {
  Ready,    // a read would not wait: bytes came, or the device was closed or vanished (the read tells which)
  Timeout,  // nothing came within the time-out
  Unknown,  // the device cannot wait without reading: its read waits itself
};

struct ReadResult {
  ReadStatus status = ReadStatus::Timeout;
  std::size_t count = 0;  // bytes delivered, only with Data
  int errnum = 0;         // errno behind a Gone, when there was one
};

enum class WriteStatus {
  Ok,       // every byte was handed to the device and the transmitter ran empty
  Timeout,  // the device did not take or send the bytes within the write's own time-out
  Closed,   // close() was called
  Gone,     // the device vanished or hung up
  Failed,   // any other system error (errnum)
};

struct WriteResult {
  WriteStatus status = WriteStatus::Failed;
  std::size_t written = 0;  // bytes handed to the device, also when it failed part-way
  int errnum = 0;
  explicit operator bool() const { return status == WriteStatus::Ok; }
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Waits up to `timeout` for bytes and copies what is there, up to into.size().
  // A negative time-out waits without limit; zero only looks.
  virtual ReadResult read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout) = 0;
  // Waits up to `timeout` (negative: no limit) until a read would not wait,
  // taking nothing: a reader that must account for every byte from the
  // moment it leaves the device waits here, then reads without waiting.
  virtual InputWait waitForInput(std::chrono::milliseconds timeout) {
    (void)timeout;
    return InputWait::Unknown;
  }
  // Writes all bytes and waits until they have left the transmitter.
  virtual WriteResult write(std::span<const std::uint8_t> bytes) = 0;
  // Thread-safe and idempotent: wakes every blocked read and write at once.
  virtual void close() = 0;
  // False once close() was called.
  virtual bool isOpen() const = 0;
  // Bytes the device has received that no read has taken yet (0 when it
  // cannot tell): a reader held up by the machine leaves them there.
  virtual std::size_t pendingInput() const { return 0; }
};

}  // namespace tev::serial
