// How a drive may time its answers and reports: a fast drive's answers
// between its ticks, status reports of its own between a stream's records,
// keys reported busy only while at work, and the drive's count of polls that
// came before it had answered the frame before them.
#include "tests/drivesim/raw_talk.h"

#include <gtest/gtest.h>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class SimTiming : public ::testing::Test {
 protected:
  SimTiming() {
    drive.setTickLength(milliseconds(10));
    drive.setHandler(0x3000, transient(0));
    drive.setHandler(0x1000, stream({.records = 1'000'000}));
  }
  // What the drive sends in the next `ticks` ticks.
  std::vector<link::AnswerHeader> ticks(int n) {
    std::vector<link::AnswerHeader> out;
    for (int i = 0; i < n; ++i) {
      if (auto o = drive.tick()) {
        drive.wentOut(*o, Clock::now());
        out.push_back(link::readAnswerHeader(o->frame));
      }
    }
    return out;
  }

  SimDrive drive{0};
  const Clock::time_point t0 = Clock::now();
};

// A fast drive answers each frame its delay after it, between its ticks, and
// not at a tick; a request so taken is carried out at the next tick.
TEST_F(SimTiming, AFastDriveAnswersBetweenItsTicksAndCarriesOutAtTheNextTick) {
  drive.faults().fastAnswer = milliseconds(2);
  drive.receive(requestFrame(1, 0x3000, COMMAND_TYPE0), t0);
  ASSERT_TRUE(drive.answerDue());
  EXPECT_EQ(*drive.answerDue(), t0 + milliseconds(2));
  EXPECT_TRUE(ticks(1).empty()) << "not at a tick";
  EXPECT_FALSE(drive.answerBetweenTicks(t0 + milliseconds(1))) << "not before its time";
  const auto accept = drive.answerBetweenTicks(t0 + milliseconds(2));
  ASSERT_TRUE(accept);
  EXPECT_TRUE(accept->answersHost);
  const link::AnswerHeader h = link::readAnswerHeader(accept->frame);
  EXPECT_EQ(h.fin, link::kFinStatusReport);
  EXPECT_EQ(h.kst, 0x02);
  // Polled at once, the drive still works on it; after its tick the answer is ready.
  drive.receive(nop(), t0 + milliseconds(3));
  EXPECT_EQ(link::readAnswerHeader(drive.answerBetweenTicks(t0 + milliseconds(5))->frame).fin, link::kFinStatusReport);
  ticks(1);
  drive.receive(nop(), t0 + milliseconds(12));
  EXPECT_EQ(link::readAnswerHeader(drive.answerBetweenTicks(t0 + milliseconds(14))->frame).fin, 1);
}

// Status reports of the drive's own come after every N records, before the
// next record, as long as the drive owes no answer.
TEST_F(SimTiming, ReportsOfItsOwnComeBetweenTheRecords) {
  drive.faults().streams[0x1000].statusEvery = 2;
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0));
  std::string seen;
  for (const link::AnswerHeader& h : ticks(9)) seen += h.fin == link::kFinStatusReport ? 'S' : 'R';
  EXPECT_EQ(seen, "RRSRRSRRS");
  EXPECT_EQ(drive.stats().ownStatusReports, 3);
  // An answer owed goes first; the report follows it.
  ticks(2);  // two records: a report is due
  drive.receive(nop());
  const auto answer = drive.tick();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->answersHost) << "the NOP's answer first";
  EXPECT_EQ(drive.stats().ownStatusReports, 3);
  const auto report = drive.tick();
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->answersHost);
  EXPECT_EQ(link::readAnswerHeader(report->frame).fin, link::kFinStatusReport);
  EXPECT_EQ(drive.stats().ownStatusReports, 4);
}

// Keys reported busy only at work: a request carried out at once is answered
// with its data; one that takes ticks is reported busy while it does and
// idle once its answer waits for a NOP.
TEST_F(SimTiming, KeysBusyOnlyAtWork) {
  drive.faults().busyOnlyAtWork = true;
  drive.receive(requestFrame(1, 0x3000, COMMAND_TYPE0));
  auto out = ticks(1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].fin, 1) << "answered with its data";
  EXPECT_EQ(out[0].kst, 0);
  drive.receive(nop(true));
  ticks(1);
  drive.setHandler(0x3001, transient(2));
  drive.receive(requestFrame(2, 0x3001, COMMAND_TYPE0));
  out = ticks(1);
  EXPECT_EQ(out.at(0).kst, 0x04) << "at work";
  ticks(2);
  EXPECT_EQ(drive.keyStatus(), 0) << "its answer ready, the key is reported idle";
  drive.receive(nop());
  EXPECT_EQ(ticks(1).at(0).fin, 2);
}

// A NOP heard before the drive answered the frame before it overlaps; one
// without the acknowledge after an answer went out acknowledges late; and
// one that follows a report of the drive's own crossing the host's frame on
// the line is counted apart, as no host can tell that report from an answer.
TEST_F(SimTiming, PollsBeforeTheAnswerAndLateAcknowledgesAreCounted) {
  drive.receive(requestFrame(1, 0x3000, COMMAND_TYPE0));
  drive.receive(nop());
  EXPECT_EQ(drive.stats().overlappingPolls, 1);
  ticks(2);  // the accept, the NOP's answer (the data)
  drive.receive(nop());
  EXPECT_EQ(drive.stats().lateAcks, 1);
  ticks(1);
  drive.receive(nop(true));
  ticks(1);
  EXPECT_EQ(drive.keyStatus(), 0);

  drive.faults().streams[0x1000].statusEvery = 1;
  drive.receive(requestFrame(2, 0x1000, COMMAND_TYPE0));
  ticks(2);  // the first record, a report of its own
  drive.receive(nop());
  drive.receive(nop());
  EXPECT_EQ(drive.stats().overlappingPolls, 1);
  EXPECT_EQ(drive.stats().crossedPolls, 1);
}

// A report of the drive's own that went out onto the line shortly before a
// frame of the host was heard crossed it: the host may have taken it for
// that frame's answer, and the polls it then sends out of step are counted
// as crossed, also when the crossed frame was a clean NOP and a request
// followed it. A report that went out long before the frame had reached the
// host: a poll out of step after it is the host's fault.
struct CrossingRow {
  const char* name;
  milliseconds reportToFrame;  // from the report going out to the host's next frame heard
  bool requestFollows;         // the crossed NOP is clean, a request follows it
  int overlapping;
  int crossed;
};
void PrintTo(const CrossingRow& row, std::ostream* os) { *os << row.name; }

class SimCrossing : public SimTiming, public ::testing::WithParamInterface<CrossingRow> {};

TEST_P(SimCrossing, APollOutOfStepIsTheCrossingsOnlyWhenTheReportMayNotHaveReachedTheHost) {
  const CrossingRow& row = GetParam();
  drive.faults().streams[0x1000].statusEvery = 1;
  drive.receive(requestFrame(2, 0x1000, COMMAND_TYPE0), t0);
  // The stream's first record (the request's answer), then a report of its own.
  Clock::time_point at = t0;
  for (int i = 0; i < 2; ++i) {
    at += milliseconds(10);
    const auto out = drive.tick(at);
    ASSERT_TRUE(out);
    drive.wentOut(*out, at);
  }
  const int overlappingBefore = drive.stats().overlappingPolls;
  const int crossedBefore = drive.stats().crossedPolls;
  // The host's NOP, taken as crossed by the report or not.
  Clock::time_point heard = at + row.reportToFrame;
  drive.receive(nop(), heard);
  if (row.requestFollows) {
    // A request while the NOP's answer is still to come: a host that took the
    // report for that answer takes the NOP's answer for the request's.
    drive.receive(requestFrame(1, 0x3000, COMMAND_TYPE0), heard + milliseconds(1));
    const auto answer = drive.tick(heard + milliseconds(2));
    ASSERT_TRUE(answer);
    drive.wentOut(*answer, heard + milliseconds(2));
    heard += milliseconds(3);
  }
  // The next NOP, before the drive has answered the frame before it.
  drive.receive(nop(), heard + milliseconds(1));
  EXPECT_EQ(drive.stats().overlappingPolls - overlappingBefore, row.overlapping);
  EXPECT_EQ(drive.stats().crossedPolls - crossedBefore, row.crossed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SimCrossing,
    ::testing::Values(CrossingRow{"ReportJustBeforeTheNop", milliseconds(3), false, 0, 1},
                      CrossingRow{"ReportJustBeforeACleanNopThenARequest", milliseconds(3), true, 0, 1},
                      CrossingRow{"ReportLongBeforeTheNop", milliseconds(60), false, 1, 0},
                      CrossingRow{"ReportLongBeforeACleanNopThenARequest", milliseconds(60), true, 1, 0}),
    [](const ::testing::TestParamInfo<CrossingRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::drivesim
