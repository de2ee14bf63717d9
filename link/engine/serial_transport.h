#pragma once
// The engine's serial port: a receive thread moves every byte the device
// delivers into the receive ring; the scheduler reads whole frames out of it
// with a time-out; frames are written on the caller's thread. It does not look
// at the bytes it carries.

#include "link/engine/receive_ring.h"
#include "platform/serial/serial_device.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace tev::link {

class SerialTransport {
 public:
  // Takes the open device and starts the receive thread. Bytes that arrive
  // before the first read are dropped. `onUnits`, when given, is called on the
  // receive thread each time whole units (frames) have been published, after
  // the readers were woken; it must not call back into the transport.
  // `afterRead`, when given (a test seam), is called on the receive thread
  // after each read that took bytes from the device, before they go into the
  // ring; it may block, as a receive thread held up by the machine would.
  explicit SerialTransport(std::unique_ptr<serial::SerialDevice> device, std::function<void()> onUnits = {},
                           std::function<void()> afterRead = {});
  ~SerialTransport();
  SerialTransport(const SerialTransport&) = delete;
  SerialTransport& operator=(const SerialTransport&) = delete;

  // Copies into.size() published bytes (the unit size becomes into.size()).
  // 0 on success; -1 when not enough came within the time-out (negative: no
  // limit), once after a line error, after cancelReads(), or when closed.
  // `at`, when given, receives where the bytes read began in the count of
  // bytesArrived().
  int read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout, std::uint64_t* at = nullptr);
  // 0 when every byte went out, -1 otherwise.
  int write(std::span<const std::uint8_t> bytes);
  // Keeps what arrives from now on in units of `unit`, if no read has set a
  // unit size yet. Called before the first frame goes out, so that its answer
  // is kept even when it comes before the first read.
  void beginReceiving(std::size_t unit);
  // Drops every byte received so far, then what keeps arriving until the line
  // has been quiet for `quiet`, but for no longer than `limit` in all (a
  // streaming drive never goes quiet). Reads meanwhile fail and leave the
  // ring as it is. Leaves the unit size at 1 until the next frame read.
  void drain(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
  // Complete frames waiting in the ring.
  std::size_t publishedFrames() const;
  // The bytes that have reached this side since the transport opened: put
  // into the ring (read since, dropped or still there), in the receive
  // thread's hands, or in the device. Asked before a frame is written: a
  // frame whose first byte is among them was sent before that frame arrived.
  std::uint64_t bytesArrived() const;
  // Bytes the device holds that the receive thread has not taken yet, or
  // bytes it has taken and not yet put into the ring (it is held up): frames
  // may be among them. A caller that also asks for the frames in the ring
  // asks here first: bytes on their way pass from the device to the receive
  // thread to the ring, so asked in that order they are seen at one of the
  // three.
  bool inputPending() const;
  // Makes every read, waiting or later, fail at once (the engine is closing).
  void cancelReads();
  // Ends the receive thread and closes the device.
  void close();

  bool gone() const { return gone_.load(); }
  std::uint64_t lineErrors() const { return lineErrors_.load(); }
  std::size_t droppedBytes() const;

 private:
  void receive(std::stop_token stop);
  // The receive thread holds nothing (any more).
  void dropHeld();

  std::unique_ptr<serial::SerialDevice> device_;  // used by the receive thread and the writers; closed by close()
  std::function<void()> onUnits_;                 // set before the receive thread starts
  std::function<void()> afterRead_;               // set before the receive thread starts
  mutable std::mutex ringMutex_;                  // guards ring_
  std::condition_variable dataArrived_;           // a unit was published, or reads were cancelled
  ReceiveRing ring_;
  std::atomic<bool> errorFlag_{false};   // W: receive thread (line error), reader (clears); R: reader
  std::atomic<bool> cancelled_{false};   // W: closing engine; R: reader
  bool draining_ = false;                // a drain runs; guarded by ringMutex_
  std::atomic<bool> gone_{false};        // W: receive thread, writers; R: anyone
  // The receive thread holds bytes it took from the device that are not yet
  // in the ring; set before they leave the device when it can wait without
  // taking them. W: receive thread; R: anyone
  std::atomic<bool> holding_{false};
  // The bytes the receive thread has taken from the device and not yet put
  // into the ring: before its read, those the device then held (counted
  // here while the read takes them), then what the read took. Guarded by ringMutex_.
  std::size_t heldBytes_ = 0;
  bool reading_ = false;  // between the count before a read and its end; guarded by ringMutex_
  std::uint64_t intoRing_ = 0;  // bytes ever put into the ring; guarded by ringMutex_
  std::atomic<std::uint64_t> lineErrors_{0};
  std::jthread receiver_;
};

}  // namespace tev::link
