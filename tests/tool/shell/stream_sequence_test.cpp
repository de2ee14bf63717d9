// The record-sequence check every reading job uses: a table of record
// sequences, each fed to a sequence kind, with the fault found, the records
// taken and the number that was missing.
#include <gtest/gtest.h>

#include <vector>

#include "tool/shell/link/stream_sequence.h"

namespace tev::shell {
namespace {

using Fault = StreamSequence::Fault;

struct Case {
  const char* name;
  StreamSequence sequence;
  std::vector<std::int32_t> numbers;  // the records' numbers as they arrive, then the stream's end
  Fault fault;
  std::int32_t received;
  std::int32_t missing;  // checked when a fault is expected
};

TEST(StreamSequenceTest, RecordSequences) {
  const std::vector<std::int32_t> list{0, 1, 2, 5, 7, 9};
  const Case cases[] = {
      {"listed: in order", StreamSequence::listed(list), {0, 1, 2, 5, 7, 9}, Fault::None, 6, 0},
      {"listed: gap at the start", StreamSequence::listed(list), {1, 2, 5, 7, 9}, Fault::Gap, 0, 0},
      {"listed: gap in the middle", StreamSequence::listed(list), {0, 1, 2, 7, 9}, Fault::Gap, 3, 5},
      {"listed: duplicate", StreamSequence::listed(list), {0, 1, 1, 2, 5, 7, 9}, Fault::Repeated, 2, 1},
      {"listed: count short", StreamSequence::listed(list), {0, 1, 2, 5, 7}, Fault::TooFew, 5, 9},
      {"listed: count long", StreamSequence::listed(list), {0, 1, 2, 5, 7, 9, 11}, Fault::TooMany, 6, 11},
      // The number a gap skipped comes later: the records came, out of order.
      {"listed: out of order", StreamSequence::listed(list), {0, 1, 5, 2, 7, 9}, Fault::OutOfOrder, 2, 2},
      {"listed: the first two swapped", StreamSequence::listed(list), {1, 0, 2, 5, 7, 9}, Fault::OutOfOrder, 0, 0},
      {"listed: a gap, another number after it", StreamSequence::listed(list), {0, 1, 5, 7, 9}, Fault::Gap, 2, 2},
      {"listed: back to an earlier number", StreamSequence::listed(list), {0, 1, 2, 0, 5, 7, 9},
       Fault::OutOfOrder, 3, 5},
      {"listed: a number not in the list", StreamSequence::listed(list), {0, 1, 3, 5}, Fault::OutOfOrder, 2, 2},
      {"listed: empty list, no record", StreamSequence::listed({}), {}, Fault::None, 0, 0},
      {"counted: in order", StreamSequence::counted(1, 4, 4), {1, 2, 3, 4}, Fault::None, 4, 0},
      {"counted: gap at the start", StreamSequence::counted(1, 4, 4), {2, 3, 4}, Fault::Gap, 0, 1},
      {"counted: gap in the middle", StreamSequence::counted(1, 4, 4), {1, 2, 4}, Fault::Gap, 2, 3},
      {"counted: duplicate", StreamSequence::counted(1, 4, 4), {1, 2, 2, 3, 4}, Fault::Repeated, 2, 2},
      {"counted: count short", StreamSequence::counted(1, 4, 4), {1, 2, 3}, Fault::TooFew, 3, 4},
      {"counted: count long", StreamSequence::counted(1, 4, 4), {1, 2, 3, 4, 5}, Fault::TooMany, 4, 5},
      {"counted: out of order", StreamSequence::counted(1, 4, 4), {1, 3, 2, 4}, Fault::OutOfOrder, 1, 2},
      {"counted: the skipped one two places later", StreamSequence::counted(1, 5, 5), {1, 3, 4, 2, 5},
       Fault::OutOfOrder, 1, 2},
      {"counted: backwards", StreamSequence::counted(0, 3, 3), {0, 1, 0, 2}, Fault::OutOfOrder, 2, 2},
      {"counted: an optional last one", StreamSequence::counted(0, 3, 4), {0, 1, 2, 3}, Fault::None, 4, 0},
      {"counted: without the optional one", StreamSequence::counted(0, 3, 4), {0, 1, 2}, Fault::None, 3, 0},
      {"counted: no upper bound", StreamSequence::counted(1, 0, -1), {1, 2, 3, 4, 5, 6}, Fault::None, 6, 0},
      {"counted, unbounded: gap", StreamSequence::counted(1, 0, -1), {1, 2, 4}, Fault::Gap, 2, 3},
      {"rising: in order with holes", StreamSequence::rising(), {0, 3, 4, 9}, Fault::None, 4, 0},
      {"rising: duplicate", StreamSequence::rising(), {0, 3, 3, 9}, Fault::Repeated, 2, 3},
      {"rising: out of order", StreamSequence::rising(), {0, 3, 2, 9}, Fault::OutOfOrder, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamSequence s = c.sequence;
    s.restart();
    bool whole = true;
    for (std::int32_t n : c.numbers) whole = s.take(n) && whole;
    whole = s.end() && whole;
    EXPECT_EQ(whole, c.fault == Fault::None);
    EXPECT_EQ(s.ok(), c.fault == Fault::None);
    EXPECT_EQ(s.fault(), c.fault);
    EXPECT_EQ(s.received(), c.received);
    if (c.fault != Fault::None) {
      EXPECT_EQ(s.missing(), c.missing);
    }
  }
}

// The record that ends a stream: a drive sends its last numbered record and
// then an end record of its own (which carries 0, a copy of the last number
// or the number after a complete count), or ends with the last numbered
// record itself. Either ending is whole; a gap, a repeat or a short stream
// is not.
struct EndCase {
  const char* name;
  StreamSequence sequence;
  std::vector<std::int32_t> numbers;  // the records before the last one
  std::int32_t last;                  // the number the last record carries
  Fault fault;
  std::int32_t received;
  bool carried;          // the last record was taken as one of the records
  std::int32_t missing;  // checked when a fault is expected
};

TEST(StreamSequenceTest, TheLastRecordCarriesTheLastItemOrNone) {
  const std::vector<std::int32_t> list{0, 1, 2, 5, 7, 9};
  const EndCase cases[] = {
      {"counted: an end record of its own (0)", StreamSequence::counted(1, 4, 4), {1, 2, 3, 4}, 0, Fault::None, 4,
       false, 0},
      {"counted: the end record repeats the last", StreamSequence::counted(1, 4, 4), {1, 2, 3, 4}, 4, Fault::None, 4,
       false, 0},
      {"counted: the end record numbered after the count", StreamSequence::counted(1, 4, 4), {1, 2, 3, 4}, 5,
       Fault::None, 4, false, 0},
      {"counted: the last record carries the last item", StreamSequence::counted(1, 4, 4), {1, 2, 3}, 4, Fault::None,
       4, true, 0},
      {"counted: the last item lost before a carried end", StreamSequence::counted(1, 4, 4), {1, 2}, 4, Fault::Gap, 2,
       false, 3},
      {"counted: the last record repeats, one short", StreamSequence::counted(1, 4, 4), {1, 2, 3}, 3, Fault::TooFew, 3,
       false, 4},
      {"counted: an end of its own one short", StreamSequence::counted(1, 4, 4), {1, 2, 3}, 0, Fault::TooFew, 3, false,
       4},
      {"counted: a gap earlier stays the fault", StreamSequence::counted(1, 4, 4), {1, 3}, 4, Fault::Gap, 1, false, 2},
      {"counted: an optional last one carried", StreamSequence::counted(0, 3, 4), {0, 1, 2}, 3, Fault::None, 4, true,
       0},
      {"counted: a number beyond the count carries none", StreamSequence::counted(1, 4, 4), {1, 2, 3}, 9,
       Fault::TooFew, 3, false, 4},
      {"counted, unbounded: carried", StreamSequence::counted(1, 0, -1), {1, 2}, 3, Fault::None, 3, true, 0},
      {"counted, unbounded: a gap before the end", StreamSequence::counted(1, 0, -1), {1, 2}, 5, Fault::Gap, 2, false,
       3},
      {"counted, unbounded: an end of its own", StreamSequence::counted(1, 0, -1), {1, 2}, 0, Fault::None, 2, false, 0},
      {"listed: carried", StreamSequence::listed(list), {0, 1, 2, 5, 7}, 9, Fault::None, 6, true, 0},
      {"listed: an end of its own", StreamSequence::listed(list), {0, 1, 2, 5, 7, 9}, 0, Fault::None, 6, false, 0},
      {"listed: a gap before the end", StreamSequence::listed(list), {0, 1, 2, 5}, 9, Fault::Gap, 4, false, 7},
      {"listed: one short", StreamSequence::listed(list), {0, 1, 2, 5}, 0, Fault::TooFew, 4, false, 7},
      {"rising: carried", StreamSequence::rising(), {0, 3, 4}, 9, Fault::None, 4, true, 0},
      {"rising: an end of its own", StreamSequence::rising(), {0, 3, 4}, 0, Fault::None, 3, false, 0},
      {"rising: the end repeats the last", StreamSequence::rising(), {0, 3, 4}, 4, Fault::None, 3, false, 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    StreamSequence s = c.sequence;
    s.restart();
    for (std::int32_t n : c.numbers) (void)s.take(n);
    if (c.fault == Fault::None || c.fault == Fault::TooFew) {
      EXPECT_EQ(s.carries(c.last), c.carried) << "judged before the end";
    }
    EXPECT_EQ(s.end(c.last), c.fault == Fault::None);
    EXPECT_EQ(s.fault(), c.fault);
    EXPECT_EQ(s.received(), c.received);
    EXPECT_EQ(s.carried(), c.carried);
    if (c.fault != Fault::None) {
      EXPECT_EQ(s.missing(), c.missing);
    }
  }
}

// A fault is kept until the next read; restart() begins a new one with
// nothing carried over from the last.
TEST(StreamSequenceTest, RestartBeginsANewReadAndTheFirstFaultIsKept) {
  StreamSequence s = StreamSequence::counted(0, 3, 3);
  s.restart();
  EXPECT_TRUE(s.take(0));
  EXPECT_FALSE(s.take(2));
  EXPECT_FALSE(s.take(3)) << "broken stays broken";
  EXPECT_EQ(s.fault(), Fault::Gap);
  EXPECT_EQ(s.missing(), 1);
  EXPECT_FALSE(s.end());
  EXPECT_EQ(s.fault(), Fault::Gap) << "the first fault is the one told";
  s.restart();
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(s.received(), 0);
  EXPECT_FALSE(s.end()) << "nothing taken after the restart: short";
  s.restart();
  for (std::int32_t n : {0, 1, 2}) EXPECT_TRUE(s.take(n));
  EXPECT_TRUE(s.end());
  EXPECT_EQ(s.received(), 3);
}

}  // namespace
}  // namespace tev::shell
