#pragma once
// The receive ring of the serial transport: bytes from the port go in at the
// write position and become readable ("published") only in whole units of the
// reader's unit size (32 for frames, 1 while draining), so a frame read never
// sees part of a frame. While the unit size is 0 (from opening until the first
// read) every write empties the ring: bytes that come before anyone reads are
// dropped. Not thread-safe: the transport guards it with its lock.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tev::link {

class ReceiveRing {
 public:
  static constexpr std::size_t kCapacity = 320'000;  // 10,000 frames

  explicit ReceiveRing(std::size_t capacity = kCapacity);

  // Writer: copies the bytes in and publishes every whole unit that is now
  // complete; returns the number of units published. When the ring would
  // overflow, the oldest waiting bytes are dropped in whole units (counted in
  // droppedBytes()) so that the positions never pass each other.
  std::size_t write(std::span<const std::uint8_t> bytes);

  // Reader: the unit size (set with every read). A new size re-cuts what
  // has arrived into whole units of it from the read position.
  void setUnitSize(std::size_t unit);
  std::size_t unitSize() const { return unit_; }

  std::size_t published() const;    // bytes the reader may take
  std::size_t unpublished() const;   // bytes that arrived but do not yet make a unit
  std::size_t publishedUnits(std::size_t unit) const { return unit == 0 ? 0 : published() / unit; }

  // Copies into.size() published bytes from the read position and moves it on;
  // false (and nothing moved) when fewer are published.
  bool take(std::span<std::uint8_t> into);
  // Drops everything received so far, published or not.
  void discardAll();
  // Empties the ring and sets the unit size back to 0 (as when the port opens).
  void reset();

  std::size_t capacity() const { return buffer_.size(); }
  std::size_t writePosition() const { return write_; }
  std::size_t readPosition() const { return read_; }
  std::size_t droppedBytes() const { return dropped_; }

 private:
  std::size_t distance(std::size_t from, std::size_t to) const;
  std::size_t advance(std::size_t pos, std::size_t by) const;
  void makeRoom(std::size_t incoming);

  std::vector<std::uint8_t> buffer_;
  std::size_t write_ = 0;    // where the next received byte goes
  std::size_t publish_ = 0;  // end of the bytes the reader may take
  std::size_t read_ = 0;     // where the reader takes the next byte
  std::size_t unit_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace tev::link
