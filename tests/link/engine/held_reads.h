#pragma once
// A port whose reads can be held back, as a receive thread starved by a
// loaded machine holds them: what arrives meanwhile stays in the port's
// input queue.

#include "platform/serial/serial_device.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tev::link {

class HeldReads final : public serial::SerialDevice {
 public:
  explicit HeldReads(std::unique_ptr<serial::SerialDevice> inner) : inner_(std::move(inner)) {}

  void hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    changed_.notify_all();
  }

  serial::ReadResult read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout) override {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !held_ || closed_; });
    }
    return inner_->read(into, timeout);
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
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;    // guarded by mutex_
  bool closed_ = false;  // guarded by mutex_
};

}  // namespace tev::link
