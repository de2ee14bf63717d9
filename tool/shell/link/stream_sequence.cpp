/*
 * Checks the record numbers of a stream against a fixed list, a count or a mere rise, and keeps
 * the first fault found. take() compares each number with what due() works out from the records
 * received so far, and the end() forms then check the count. After a gap, a second instance in
 * rest_ carries on as if the skipped record had come, and its result at the end decides between a
 * loss and a changed order.
 */
#include "tool/shell/link/stream_sequence.h"

#include <utility>

namespace tev::shell {

StreamSequence::StreamSequence(Kind kind, std::vector<std::int32_t> numbers, std::int32_t first, std::int32_t least,
                               std::int32_t most)
    : kind_(kind), numbers_(std::move(numbers)), first_(first), least_(least), most_(most) {}

StreamSequence StreamSequence::listed(std::vector<std::int32_t> numbers) {
  // Read before the move below, since the moved-from list no longer gives its size.
  const auto count = static_cast<std::int32_t>(numbers.size());
  return StreamSequence(Kind::Listed, std::move(numbers), 0, count, count);
}

StreamSequence StreamSequence::counted(std::int32_t first, std::int32_t least, std::int32_t most) {
  return StreamSequence(Kind::Counted, {}, first, least, most);
}

StreamSequence StreamSequence::rising() { return StreamSequence(Kind::Rising, {}, 0, 0, -1); }

void StreamSequence::restart() {
  received_ = 0;
  any_ = false;
  last_ = 0;
  missing_ = 0;
  fault_ = Fault::None;
  carried_ = false;
  rest_.clear();
  lateCame_ = false;
}

bool StreamSequence::broken(Fault fault, std::int32_t missing) {
  fault_ = fault;
  missing_ = missing;
  return false;
}

bool StreamSequence::after(std::int32_t number) {
  if (fault_ != Fault::Gap || rest_.empty()) return false;
  // The rest already took this number when the gap was found, so its first late arrival is only
  // noted. A second one goes to the rest and is judged there like any other.
  if (!lateCame_ && number == missing_) {
    lateCame_ = true;
    return false;
  }
  (void)rest_.front().take(number);
  return false;
}

// A second gap inside the rest makes its own end fail, so with four records due, 1, 4, 2, 3 stays
// a Gap.
void StreamSequence::settle(bool restWhole) {
  if (fault_ == Fault::Gap && lateCame_ && restWhole) fault_ = Fault::OutOfOrder;
  rest_.clear();
}

bool StreamSequence::due(std::int32_t& number) const {
  // For a listed stream most_ is the list's size, so this test also keeps the index below in
  // range.
  if (most_ >= 0 && received_ >= most_) return false;
  switch (kind_) {
    case Kind::Listed: number = numbers_[static_cast<std::size_t>(received_)]; return true;
    case Kind::Counted: number = first_ + received_; return true;
    case Kind::Rising: number = any_ ? last_ + 1 : number; return true;
  }
  return false;
}

bool StreamSequence::take(std::int32_t number) {
  if (!ok()) return after(number);
  if (any_ && number == last_) return broken(Fault::Repeated, number);
  std::int32_t expected = number;
  if (!due(expected)) return broken(Fault::TooMany, number);
  if (kind_ == Kind::Rising) {
    // Any number above the last one is in order: the list's numbers are not known.
    if (any_ && number < last_) return broken(Fault::OutOfOrder, expected);
  } else if (number != expected) {
    // Below the number due: seen before or out of order; above it: the records between were lost.
    const bool later = kind_ == Kind::Counted ? number > expected : [&] {
      for (std::size_t i = static_cast<std::size_t>(received_); i < numbers_.size(); ++i)
        if (numbers_[i] == number) return true;
      return false;
    }();
    if (!later) return broken(Fault::OutOfOrder, expected);
    // Lost, or come ahead of the one due: the records that follow tell.
    rest_.assign(1, *this);
    (void)rest_.front().take(expected);
    (void)rest_.front().take(number);
    // The fault is set only after the copy, which must still be free of one to take records. With
    // counted(1, 3, 3) and 1, 3, 2, the rest has taken 1, 2, 3 and missing_ is 2; the late 2 sets
    // lateCame_, and end() turns the Gap into OutOfOrder.
    return broken(Fault::Gap, expected);
  }
  any_ = true;
  last_ = number;
  ++received_;
  return true;
}

StreamSequence::Closing StreamSequence::closing(std::int32_t number) const {
  if (kind_ == Kind::Rising) return !any_ || number > last_ ? Closing::Record : Closing::Bare;
  std::int32_t expected = 0;
  if (!due(expected)) return Closing::Bare;  // the count is complete
  if (number == expected) return Closing::Record;
  // With counted(1, 3, 5) and two records taken, 3 is a Record, 4 and 5 are a Gap, 0 and 6 are
  // Bare.
  if (kind_ == Kind::Counted) {
    // Beyond the number due but within the count: the records between were lost.
    const bool within = most_ < 0 || number < first_ + most_;
    return number > expected && within ? Closing::Gap : Closing::Bare;
  }
  for (std::size_t i = static_cast<std::size_t>(received_); i < numbers_.size(); ++i)
    if (numbers_[i] == number) return Closing::Gap;
  return Closing::Bare;
}

bool StreamSequence::carries(std::int32_t number) const { return closing(number) == Closing::Record; }

// Earlier numbers go through take() only to advance what is due, and its verdict is dropped. The
// last one is asked about but not taken, so received() leaves it out.
bool StreamSequence::holdsItem(std::int32_t number, bool last) {
  if (last) return carries(number);
  (void)take(number);
  return true;
}

bool StreamSequence::end(std::int32_t number) {
  carried_ = false;
  if (!ok()) {
    if (!rest_.empty() && !lateCame_ && number == missing_) {
      // The skipped record ends the stream: the rest ends bare.
      lateCame_ = true;
      settle(rest_.front().end());
    } else {
      settle(!rest_.empty() && rest_.front().end(number));
    }
    return false;
  }
  switch (closing(number)) {
    case Closing::Record:
      if (!take(number)) return false;
      carried_ = true;
      break;
    case Closing::Gap: {
      std::int32_t expected = 0;
      (void)due(expected);
      // No rest is started here: the stream is over, so the skipped record cannot come later.
      return broken(Fault::Gap, expected);
    }
    case Closing::Bare: break;
  }
  return end();
}

bool StreamSequence::end() {
  if (!ok()) {
    settle(!rest_.empty() && rest_.front().end());
    return false;
  }
  if (received_ < least_) {
    std::int32_t next = 0;
    (void)due(next);
    return broken(Fault::TooFew, next);
  }
  return true;
}

}  // namespace tev::shell
