#include "link/engine/serial_transport.h"

#include "link/frame/frame.h"

#include <algorithm>
#include <pthread.h>
#include <vector>

namespace tev::link {

namespace {
constexpr std::size_t kReadChunk = 16'384;  // what one device read may deliver
}

SerialTransport::SerialTransport(std::unique_ptr<serial::SerialDevice> device, std::function<void()> onUnits,
                                 std::function<void()> afterRead)
    : device_(std::move(device)), onUnits_(std::move(onUnits)), afterRead_(std::move(afterRead)) {
  receiver_ = std::jthread([this](std::stop_token stop) { receive(stop); });
}

SerialTransport::~SerialTransport() { close(); }

void SerialTransport::close() {
  cancelReads();
  if (device_) device_->close();  // wakes the receive thread's read
  if (receiver_.joinable()) {
    receiver_.request_stop();
    receiver_.join();
  }
}

void SerialTransport::receive(std::stop_token stop) {
  pthread_setname_np(pthread_self(), "tev-link-recv");
  std::vector<std::uint8_t> buffer(kReadChunk);
  while (!stop.stop_requested()) {
    // Waited for without taking them, the bytes count as held here from the
    // moment they leave the device: no time-out takes them for missing while
    // this thread, held up by the machine, has them and the ring not yet.
    const serial::InputWait wait = device_->waitForInput(std::chrono::milliseconds(-1));
    if (wait == serial::InputWait::Timeout) continue;
    const bool ready = wait == serial::InputWait::Ready;
    holding_ = ready;
    if (ready) {
      // What the read is about to take counts as in hand from now: a count
      // of the frames arrived never misses it while it leaves the device.
      std::lock_guard lock(ringMutex_);
      heldBytes_ = device_->pendingInput();
      reading_ = true;
    }
    const serial::ReadResult r = device_->read(buffer, std::chrono::milliseconds(ready ? 0 : -1));
    switch (r.status) {
      case serial::ReadStatus::Data: {
        if (r.count == 0) break;
        holding_ = true;
        {
          std::lock_guard lock(ringMutex_);
          heldBytes_ = r.count;
          reading_ = false;
        }
        if (afterRead_) afterRead_();
        std::size_t units = 0;
        {
          std::lock_guard lock(ringMutex_);
          units = ring_.write(std::span(buffer).first(r.count));
          intoRing_ += r.count;
          heldBytes_ = 0;
        }
        holding_ = false;
        // Woken after the lock is let go, the reader does not block on it again.
        if (units > 0) {
          dataArrived_.notify_all();
          if (onUnits_) onUnits_();
        }
        break;
      }
      case serial::ReadStatus::Timeout:
        break;
      case serial::ReadStatus::LineError:
        // The bytes of this report are lost; the next frame read fails once.
        ++lineErrors_;
        errorFlag_ = true;
        break;
      case serial::ReadStatus::Gone:
        dropHeld();
        gone_ = true;
        return;
      case serial::ReadStatus::Closed:
        dropHeld();
        return;
    }
    dropHeld();
  }
}

void SerialTransport::dropHeld() {
  std::lock_guard lock(ringMutex_);
  heldBytes_ = 0;
  reading_ = false;
  holding_ = false;
}

int SerialTransport::read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout, std::uint64_t* at) {
  std::unique_lock lock(ringMutex_);
  if (cancelled_) return -1;
  // While a drain runs the ring is its own: a read neither takes a frame nor
  // cuts what arrives into frames, so that the drain sees every byte.
  if (!draining_) ring_.setUnitSize(into.size());
  if (errorFlag_.exchange(false)) return -1;
  auto ready = [&] { return cancelled_.load() || (!draining_ && ring_.published() >= into.size()); };
  if (timeout.count() < 0) {
    dataArrived_.wait(lock, ready);
  } else if (timeout.count() > 0) {
    dataArrived_.wait_for(lock, timeout, ready);
  }
  if (cancelled_ || draining_) return -1;
  ring_.setUnitSize(into.size());
  if (ring_.published() < into.size()) return -1;
  // The bytes still in the ring are the last to have come.
  if (at) *at = intoRing_ - ring_.published() - ring_.unpublished();
  return ring_.take(into) ? 0 : -1;
}

int SerialTransport::write(std::span<const std::uint8_t> bytes) {
  if (!device_ || !device_->isOpen()) return -1;
  const serial::WriteResult r = device_->write(bytes);
  if (r.status == serial::WriteStatus::Gone) gone_ = true;
  return r ? 0 : -1;
}

void SerialTransport::beginReceiving(std::size_t unit) {
  std::lock_guard lock(ringMutex_);
  if (ring_.unitSize() == 0) ring_.setUnitSize(unit);
}

void SerialTransport::drain(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(ringMutex_);
  draining_ = true;
  ring_.setUnitSize(1);
  ring_.discardAll();
  while (!cancelled_ && std::chrono::steady_clock::now() < end) {
    const auto until = std::min(end, std::chrono::steady_clock::now() + quiet);
    if (!dataArrived_.wait_until(lock, until, [&] { return cancelled_.load() || ring_.published() > 0; })) break;
    ring_.discardAll();
  }
  ring_.discardAll();
  draining_ = false;
  // A reader that waited meanwhile looks again.
  lock.unlock();
  dataArrived_.notify_all();
}

std::size_t SerialTransport::publishedFrames() const {
  std::lock_guard lock(ringMutex_);
  return ring_.published() / kFrameSize;
}

std::uint64_t SerialTransport::bytesArrived() const {
  std::lock_guard lock(ringMutex_);
  const std::size_t inDevice =
      device_ && !gone_ && !cancelled_ && device_->isOpen() ? device_->pendingInput() : 0;
  // While a read takes them, the bytes the device held are counted once:
  // still in the device, or in the receive thread's hands.
  return intoRing_ + (reading_ ? std::max(heldBytes_, inDevice) : heldBytes_ + inDevice);
}

bool SerialTransport::inputPending() const {
  // A receive thread that has ended takes nothing more: what the device holds then is no backlog.
  if (!device_ || gone_ || cancelled_ || !device_->isOpen()) return false;
  // The device first, then this thread's hands: bytes move that way.
  if (device_->pendingInput() > 0) return true;
  return holding_.load();
}

std::size_t SerialTransport::droppedBytes() const {
  std::lock_guard lock(ringMutex_);
  return ring_.droppedBytes();
}

void SerialTransport::cancelReads() {
  std::lock_guard lock(ringMutex_);
  cancelled_ = true;
  dataArrived_.notify_all();
}

}  // namespace tev::link
