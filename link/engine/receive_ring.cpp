#include "link/engine/receive_ring.h"

#include <algorithm>

namespace tev::link {

ReceiveRing::ReceiveRing(std::size_t capacity) : buffer_(capacity) {}

std::size_t ReceiveRing::distance(std::size_t from, std::size_t to) const {
  return to >= from ? to - from : to + buffer_.size() - from;
}

std::size_t ReceiveRing::advance(std::size_t pos, std::size_t by) const {
  pos += by;
  return pos >= buffer_.size() ? pos - buffer_.size() : pos;
}

std::size_t ReceiveRing::published() const { return distance(read_, publish_); }

std::size_t ReceiveRing::unpublished() const { return distance(publish_, write_); }

void ReceiveRing::makeRoom(std::size_t incoming) {
  // One byte always stays free, so that equal positions mean "empty".
  const std::size_t limit = buffer_.size() - 1;
  const std::size_t held = distance(read_, write_);
  if (held + incoming <= limit) return;
  const std::size_t unit = std::max<std::size_t>(unit_, 1);
  std::size_t excess = held + incoming - limit;
  excess = (excess + unit - 1) / unit * unit;
  excess = std::min(excess, held);
  const std::size_t wasPublished = published();
  read_ = advance(read_, excess);
  if (excess >= wasPublished) publish_ = read_;
  dropped_ += excess;
}

std::size_t ReceiveRing::write(std::span<const std::uint8_t> bytes) {
  if (unit_ == 0) {
    // Nobody reads yet: what arrives now is stale by the time someone does.
    write_ = publish_ = read_ = 0;
    return 0;
  }
  const std::size_t limit = buffer_.size() - 1;
  if (bytes.size() > limit) {
    dropped_ += bytes.size() - limit;
    bytes = bytes.last(limit);
  }
  makeRoom(bytes.size());
  const std::size_t first = std::min(bytes.size(), buffer_.size() - write_);
  std::copy_n(bytes.begin(), first, buffer_.begin() + static_cast<std::ptrdiff_t>(write_));
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), buffer_.begin());
  write_ = advance(write_, bytes.size());

  std::size_t units = 0;
  while (unpublished() >= unit_) {
    publish_ = advance(publish_, unit_);
    ++units;
  }
  return units;
}

void ReceiveRing::setUnitSize(std::size_t unit) {
  if (unit == unit_) return;
  unit_ = unit;
  if (unit_ == 0) return;
  // What arrived is cut again into whole units of the new size from the read
  // position: bytes published one by one (while draining) that make only part
  // of a frame wait for the rest of it, and the frame after it is not held
  // back behind a cut that falls inside it.
  publish_ = advance(read_, distance(read_, write_) / unit_ * unit_);
}

bool ReceiveRing::take(std::span<std::uint8_t> into) {
  if (published() < into.size()) return false;
  const std::size_t first = std::min(into.size(), buffer_.size() - read_);
  std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(read_), first, into.begin());
  std::copy_n(buffer_.begin(), into.size() - first, into.begin() + static_cast<std::ptrdiff_t>(first));
  read_ = advance(read_, into.size());
  return true;
}

void ReceiveRing::discardAll() { read_ = publish_ = write_; }

void ReceiveRing::reset() {
  write_ = publish_ = read_ = 0;
  unit_ = 0;
}

}  // namespace tev::link
