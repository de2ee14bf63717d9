#pragma once
// Whether the records of one stream came whole: each record's own number
// (a parameter's number, a table's number, a sample's or a point's number) in
// the order the drive sends them, and as many as the list or the drive
// announced. The link's record index cannot tell a lost record: it counts the
// records the host stored, so a record the line lost leaves no gap in it.
//
// Every reading job keeps one per stream it reads: restart() at the stream's
// start, take() for each record that carries a number, end() at the stream's
// last record. The first fault found is kept; a job whose sequence failed
// ends its read as cut off and keeps nothing of it.
//
// A drive ends a stream in one of two ways: after its last numbered record
// it sends a record of its own that carries no item (often all zeros), or
// the record that ends the stream is its last numbered one. end(number)
// tells the two apart by the number the last record carries: the one due
// next is a record of the stream (taken like the others), a number beyond it
// is a gap, any other number (0, one already taken, one beyond a complete
// count) carries no item.

#include <cstdint>
#include <vector>

namespace tev::shell {

class StreamSequence {
 public:
  enum class Fault {
    None,
    Gap,         // a number was skipped (a lost record)
    Repeated,    // the number just taken came again
    OutOfOrder,  // a number below the one expected, not the last one again; or,
                 // told at the stream's end, a gap whose skipped number came
                 // later while every other record came in its place
    TooMany,     // a record beyond the announced count
    TooFew,      // the stream ended before the announced count
  };

  // Exactly these numbers, in this order.
  static StreamSequence listed(std::vector<std::int32_t> numbers);
  // first, first + 1, ...: at least `least` and at most `most` records (most < 0: no upper bound).
  static StreamSequence counted(std::int32_t first, std::int32_t least, std::int32_t most);
  // Rising numbers, any count: what can be checked when the list is not known.
  static StreamSequence rising();

  // A new read of the stream: nothing taken, no fault.
  void restart();
  // One record's number; false when the sequence is broken (now or before).
  // Records after a gap are still given here: when the one the gap skipped
  // comes later and the others are as due, the end turns the fault into
  // OutOfOrder (the records came, out of order, none was lost).
  bool take(std::int32_t number);
  // The stream's last record arrived and carries no item; false when records
  // are missing (or broken before).
  bool end();
  // The stream's last record arrived carrying `number`: taken as the stream's
  // next record when it is the one due (then carried() is true), a gap when it
  // lies beyond that within the count, else an end that carries no item.
  // False when records are missing (or broken before).
  bool end(std::int32_t number);
  // Whether a last record carrying `number` would be one of the stream's
  // records: it is the one due next (a rising list: above the last one).
  // Read by the records taken in order, also after a fault.
  bool carries(std::int32_t number) const;
  // Whether the last record given to end(number) was taken as a record.
  bool carried() const { return carried_; }
  // For a reader that keeps every record of a list whose order it does not
  // check: whether the record carrying `number` holds one of the list's
  // items. Each record before the last does; the last one when carries().
  bool holdsItem(std::int32_t number, bool last);

  bool ok() const { return fault_ == Fault::None; }
  Fault fault() const { return fault_; }
  // Records taken in order.
  std::int32_t received() const { return received_; }
  // The number that was due when the fault was found (the first missing one for a gap or a short stream).
  std::int32_t missing() const { return missing_; }

 private:
  enum class Kind { Listed, Counted, Rising };
  StreamSequence(Kind kind, std::vector<std::int32_t> numbers, std::int32_t first, std::int32_t least,
                 std::int32_t most);
  bool broken(Fault fault, std::int32_t missing);
  // A record after a gap: the skipped number once, the others to the rest.
  bool after(std::int32_t number);
  // The stream ended after a gap, the rest whole or not.
  void settle(bool restWhole);
  // The number due next, or false when no further record is expected.
  bool due(std::int32_t& number) const;
  enum class Closing { Record, Gap, Bare };
  // What a last record carrying `number` is.
  Closing closing(std::int32_t number) const;

  Kind kind_;
  std::vector<std::int32_t> numbers_;
  std::int32_t first_ = 0;
  std::int32_t least_ = 0;
  std::int32_t most_ = -1;
  std::int32_t received_ = 0;
  bool any_ = false;
  std::int32_t last_ = 0;
  std::int32_t missing_ = 0;
  Fault fault_ = Fault::None;
  bool carried_ = false;
  // After a gap: the stream as if the skipped record had come in its place
  // (one element, or none), and whether the skipped record came later.
  std::vector<StreamSequence> rest_;
  bool lateCame_ = false;
};

}  // namespace tev::shell
