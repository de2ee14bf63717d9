#pragma once
// A port whose reader can be held up, as a receive thread starved by a
// loaded machine is: before it takes anything (what arrives meanwhile stays
// in the port's input queue), or just after its read has taken the bytes
// from the port (they are in its hands, in neither the port nor the ring).
// It waits for input through the port itself, as the program's port does,
// so that the reader marks bytes as on their way before they leave the port.

#include "platform/serial/serial_device.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace tev::link {

class HeldReads final : public serial::SerialDevice {
 public:
  enum class Hold { None, BeforeRead, AfterRead };

  explicit HeldReads(std::unique_ptr<serial::SerialDevice> inner) : inner_(std::move(inner)) {}

  // Holds the reader before it takes anything (true) or lets it go (false).
  void hold(bool held) { holdAt(held ? Hold::BeforeRead : Hold::None); }
  // Holds the reader where `at` says, from its next wait or read on.
  void holdAt(Hold at) {
    {
      std::lock_guard lock(mutex_);
      hold_ = at;
    }
    changed_.notify_all();
  }
  // Called on the reader's thread after each read that took bytes from the
  // port, before the read returns (a seam that may block: the bytes are then
  // in the reader's hands). Set before the port is handed to the engine.
  void afterEachRead(std::function<void()> seam) { afterEachRead_ = std::move(seam); }
  // Bytes the reader has taken from the port, and whether it has come back
  // to wait for more since then (what it took is in the ring then).
  std::uint64_t bytesTaken() const {
    std::lock_guard lock(mutex_);
    return taken_;
  }
  bool waitBackAfter(std::uint64_t taken, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return closed_ || (taken_ >= taken && waitingSince_ >= taken); });
  }
  // Whether the reader is held up after a read, with bytes in its hands.
  bool waitHeldAfterRead(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return closed_ || heldAfterRead_; });
  }

  serial::InputWait waitForInput(std::chrono::milliseconds timeout) override {
    {
      std::unique_lock lock(mutex_);
      waitingSince_ = taken_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return hold_ != Hold::BeforeRead || closed_; });
    }
    return inner_->waitForInput(timeout);
  }
  serial::ReadResult read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout) override {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return hold_ != Hold::BeforeRead || closed_; });
    }
    const serial::ReadResult r = inner_->read(into, timeout);
    if (afterEachRead_ && r.status == serial::ReadStatus::Data && r.count > 0) afterEachRead_();
    std::unique_lock lock(mutex_);
    if (r.status == serial::ReadStatus::Data) taken_ += r.count;
    if (r.status == serial::ReadStatus::Data && r.count > 0 && hold_ == Hold::AfterRead) {
      heldAfterRead_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return hold_ != Hold::AfterRead || closed_; });
      heldAfterRead_ = false;
    }
    changed_.notify_all();
    return r;
  }
  serial::WriteResult write(std::span<const std::uint8_t> bytes) override { return inner_->write(bytes); }
  void close() override {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
    inner_->close();
  }
  bool isOpen() const override { return inner_->isOpen(); }
  std::size_t pendingInput() const override { return inner_->pendingInput(); }

 private:
  std::unique_ptr<serial::SerialDevice> inner_;
  std::function<void()> afterEachRead_;  // set before the reader starts
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Hold hold_ = Hold::None;       // guarded by mutex_, as all below
  bool closed_ = false;
  bool heldAfterRead_ = false;
  std::uint64_t taken_ = 0;
  std::uint64_t waitingSince_ = 0;  // the bytes taken when the reader last came back to wait
};

}  // namespace tev::link
