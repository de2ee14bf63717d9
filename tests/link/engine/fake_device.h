#pragma once
// A serial device whose reads follow a script: data, line errors, hang-ups;
// or that answers each frame written before the write returns. A
// pseudo-terminal can produce neither, so those paths are shown through this
// fake.

#include "platform/serial/serial_device.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <span>
#include <mutex>
#include <vector>

namespace tev::link {

class FakeDevice : public serial::SerialDevice {
 public:
  void pushData(std::vector<std::uint8_t> bytes) { push({serial::ReadStatus::Data, std::move(bytes)}); }
  void pushLineError() { push({serial::ReadStatus::LineError, {}}); }
  void pushGone() { push({serial::ReadStatus::Gone, {}}); }
  // From now on every read delivers these bytes at once, for ever.
  void pourForever(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    forever_ = std::move(bytes);
    changed_.notify_all();
  }
  void failWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
  }
  // A drive as quick as can be: what `answer` makes of each frame written is
  // received, and handed on by the reader, before the write returns.
  void answerWrites(std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  // Waits until every scripted read was taken and the reader is back waiting
  // for more, so that everything before has been handled.
  bool waitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return script_.empty() && readerWaiting_; });
  }

  serial::ReadResult read(std::span<std::uint8_t> into, std::chrono::milliseconds timeout) override {
    std::unique_lock lock(mutex_);
    readerWaiting_ = true;
    changed_.notify_all();
    auto ready = [&] { return closed_ || !script_.empty() || !forever_.empty(); };
    if (timeout.count() < 0) {
      changed_.wait(lock, ready);
    } else {
      changed_.wait_for(lock, timeout, ready);
    }
    readerWaiting_ = false;
    if (closed_) return {serial::ReadStatus::Closed};
    if (script_.empty() && !forever_.empty()) {
      const std::size_t n = std::min(into.size(), forever_.size());
      std::copy_n(forever_.begin(), n, into.begin());
      return {serial::ReadStatus::Data, n};
    }
    if (script_.empty()) return {serial::ReadStatus::Timeout};
    Item item = std::move(script_.front());
    script_.pop_front();
    changed_.notify_all();
    if (item.status != serial::ReadStatus::Data) return {item.status};
    const std::size_t n = std::min(into.size(), item.bytes.size());
    std::copy_n(item.bytes.begin(), n, into.begin());
    return {serial::ReadStatus::Data, n};
  }

  serial::WriteResult write(std::span<const std::uint8_t> bytes) override {
    std::unique_lock lock(mutex_);
    if (closed_) return {serial::WriteStatus::Closed};
    if (failWrites_) return {serial::WriteStatus::Failed, 0, 5};
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    if (answer_) {
      std::vector<std::uint8_t> answer = answer_(bytes);
      if (!answer.empty()) {
        script_.push_back({serial::ReadStatus::Data, std::move(answer)});
        changed_.notify_all();
        changed_.wait(lock, [&] { return closed_ || (script_.empty() && readerWaiting_); });
      }
    }
    return {serial::WriteStatus::Ok, bytes.size()};
  }

  void close() override {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  bool isOpen() const override {
    std::lock_guard lock(mutex_);
    return !closed_;
  }

  std::vector<std::uint8_t> written() const {
    std::lock_guard lock(mutex_);
    return written_;
  }

 private:
  struct Item {
    serial::ReadStatus status;
    std::vector<std::uint8_t> bytes;
  };
  void push(Item item) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(item));
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> script_;
  std::vector<std::uint8_t> written_;
  std::vector<std::uint8_t> forever_;
  bool readerWaiting_ = false;
  bool closed_ = false;
  bool failWrites_ = false;
  std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> answer_;
};

}  // namespace tev::link
