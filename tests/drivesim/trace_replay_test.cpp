// Exchanges recorded on the line with drives that act otherwise than the
// simulator: the trace reader, the drive's replay of a recording's side (its
// frames at the recorded times after the host's frames, with the host's keys),
// the drive going on from where the recording left it, and the live drive's
// report that leads the next record as the recorded drives send it.
#include "tests/drivesim/raw_talk.h"
#include "tests/drivesim/trace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

RecordedTrace load(const char* file) {
  std::string error;
  auto trace = readRecordedTrace(recordedTracePath(file), error);
  EXPECT_TRUE(trace) << error;
  return trace.value_or(RecordedTrace{});
}

TEST(RecordedTraceFile, TheRecordingsReadAsFramesWithTheirCut) {
  const struct {
    const char* file;
    int hostFrames, driveFrames, leftOut;
  } rows[] = {{"stop-fast-status-parameter-monitor.txt", 2, 26, 385}, {"stop-fast-status-oscilloscope.txt", 2, 26, 393}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const RecordedTrace trace = load(row.file);
    int host = 0;
    int drive = 0;
    int cut = 0;
    for (const RecordedLine& line : trace.lines) {
      if (line.kind == RecordedLine::Kind::LeftOut) {
        cut = line.leftOut;
        continue;
      }
      (line.fromHost ? host : drive) += 1;
      EXPECT_TRUE(link::sumMatches(line.frame)) << line.ms;
    }
    EXPECT_EQ(host, row.hostFrames);
    EXPECT_EQ(drive, row.driveFrames);
    EXPECT_EQ(cut, row.leftOut);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_TRUE(trace.lines.front().fromHost);
    EXPECT_EQ(trace.name, row.file);
  }
}

TEST(RecordedTraceFile, ALineOfNoKnownFormIsRefusedByItsNumber) {
  const std::string frame = "E0F8010300000400000000000000000000000321000200000000000000000000";
  const struct {
    const char* name;
    std::string text;
    const char* error;  // empty: read
  } rows[] = {
      {"comments, blanks and a cut", "# a comment\n\n   1.5 D " + frame + "\n  ... (7 frames left out) ...\n", ""},
      {"a short frame", "1.0 H 0E0100\n", "line 1"},
      {"no direction", "# c\n1.0 " + frame + "\n", "line 2"},
      {"a third side", "1.0 X " + frame + "\n", "line 1"},
      {"not hex", "1.0 D " + std::string(64, 'G') + "\n", "line 1"},
      {"more after the frame", "1.0 D " + frame + " 12\n", "line 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::istringstream in(row.text);
    std::string error;
    const auto trace = readRecordedTrace(in, error);
    if (std::string(row.error).empty()) {
      ASSERT_TRUE(trace) << error;
      ASSERT_EQ(trace->lines.size(), 2u);
      EXPECT_EQ(trace->lines[1].leftOut, 7);
    } else {
      EXPECT_FALSE(trace);
      EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(readRecordedTrace(std::string("/nonexistent/trace.txt"), error));
  EXPECT_NE(error.find("/nonexistent/trace.txt"), std::string::npos);
}

// The drive in front of a host of its own: frames go in at given times, and
// what the drive sends comes out at the times it is due.
class Replay : public ::testing::Test {
 protected:
  Replay() {
    drive.setTickLength(milliseconds(10));
    drive.setHandler(0x1000, stream({.records = 1'000'000}));
    drive.setHandler(0x0101, reacting([](SimDrive& d, const Request& r) {
      d.endStream(0x1000);
      return Reaction::reply(AnswerBody::echo(r));
    }));
    drive.faults().fastAnswer = milliseconds(2);
  }
  struct Sent {
    double ms;  // after t0
    Outgoing out;
  };
  // Runs the drive up to `until`: its ticks every 10 ms and whatever falls due between them.
  void runTo(Clock::time_point until) {
    for (;;) {
      const auto due = drive.answerDue();
      const auto next = due && *due < nextTick ? *due : nextTick;
      if (next > until) return;
      std::optional<Outgoing> out = next == nextTick ? drive.tick(next) : drive.answerBetweenTicks(next);
      if (next == nextTick) nextTick += milliseconds(10);
      if (out) sent.push_back({std::chrono::duration<double, std::milli>(next - t0).count(), *out});
    }
  }
  std::vector<Sent> sentAfter(double ms) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.ms > ms) out.push_back(s);
    return out;
  }

  SimDrive drive{0};
  const Clock::time_point t0 = Clock::now();
  Clock::time_point nextTick = t0 + microseconds(5300);
  std::vector<Sent> sent;
};

// The parameter monitor's recording, with keys other than the recorded ones:
// the stream's records run until the stop, then exactly the recorded frames
// at the recorded times after it, the keys the host's; then the drive holds
// the stop's answer for a NOP, as the recording left it.
TEST_F(Replay, TheRecordedFramesFollowTheHostsFramesWithItsKeys) {
  const RecordedTrace trace = load("stop-fast-status-parameter-monitor.txt");
  drive.replay(trace);
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0), t0);
  EXPECT_TRUE(drive.replaying());
  runTo(t0 + milliseconds(1000));
  int records = 0;
  for (const Sent& s : sent) {
    const link::AnswerHeader h = link::readAnswerHeader(s.out.frame);
    EXPECT_TRUE(h.mode);
    EXPECT_EQ(h.kst, 0x02) << "the stream's key as the host chose it";
    if (h.fin == 1) ++records;
  }
  EXPECT_GT(records, 50) << "the cut stream repeats until the stop";
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(link::readAnswerHeader(sent.front().out.frame).fin, 1);
  EXPECT_TRUE(sent.front().out.answersHost) << "the first record answers the start";

  const auto stopAt = t0 + milliseconds(1000);
  drive.receive(requestFrame(2, 0x0101, COMMAND_TYPE0), stopAt);
  runTo(stopAt + milliseconds(100));
  const std::vector<Sent> after = sentAfter(1000);
  ASSERT_EQ(after.size(), 3u) << "the accept, one more report and the last record";
  // Recorded: +3.1 ms (KST A), +10.2 ms (KST A), +12.6 ms (KST 2, FIN 3, Mode 0) with stream key 3, stop key 1.
  const struct {
    double ms;
    std::uint8_t kst, fin;
    bool mode;
  } expected[] = {{3.1, 0x06, 0x0F, true}, {10.2, 0x06, 0x0F, true}, {12.6, 0x04, 0x01, false}};
  const std::vector<RecordedLine>& lines = trace.lines;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const link::AnswerHeader h = link::readAnswerHeader(after[i].out.frame);
    EXPECT_NEAR(after[i].ms - 1000, expected[i].ms, 0.01);
    EXPECT_EQ(h.kst, expected[i].kst);
    EXPECT_EQ(h.fin, expected[i].fin);
    EXPECT_EQ(h.mode, expected[i].mode);
    EXPECT_TRUE(link::sumMatches(after[i].out.frame));
    // Every byte but the keys and the sum as recorded.
    const link::Frame& recorded = lines[lines.size() - 3 + i].frame;
    for (std::size_t b = 2; b < link::kFrameSize; ++b) {
      if (b != link::fb::kSum) {
        EXPECT_EQ(after[i].out.frame[b], recorded[b]) << "byte " << b;
      }
    }
  }
  EXPECT_TRUE(drive.replayFinished());
  EXPECT_FALSE(drive.streamRunning());
  EXPECT_EQ(drive.keyStatus(), 0x04) << "the stop's answer is held";

  // A NOP fetches it; its acknowledge leaves the drive holding nothing.
  const auto pollAt = stopAt + milliseconds(100);
  drive.receive(nop(), pollAt);
  runTo(pollAt + milliseconds(5));
  ASSERT_EQ(sentAfter(1100).size(), 1u);
  const link::AnswerHeader answer = link::readAnswerHeader(sentAfter(1100).front().out.frame);
  EXPECT_EQ(answer.fin, 2);
  EXPECT_EQ(answer.mainCode, 0x01);
  EXPECT_EQ(answer.subCode, 0x01);
  EXPECT_FALSE(answer.mode);
  drive.receive(nop(true), pollAt + milliseconds(10));
  runTo(pollAt + milliseconds(20));
  EXPECT_EQ(drive.keyStatus(), 0);
  EXPECT_EQ(drive.stats().overlappingPolls, 0);
}

// While the recording plays, a NOP is answered with the state last played,
// and a request the recording does not have is answered by the drive itself
// (with the NOP that fetches its answer).
TEST_F(Replay, WhatTheRecordingDoesNotHaveIsAnsweredMeanwhile) {
  drive.setHandler(0x3000, transient(0));
  drive.replay(load("stop-fast-status-oscilloscope.txt"));
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0), t0);
  runTo(t0 + milliseconds(200));
  drive.receive(nop(), t0 + milliseconds(200));
  runTo(t0 + milliseconds(203));
  ASSERT_FALSE(sentAfter(200).empty());
  const Sent status = sentAfter(200).front();
  EXPECT_TRUE(status.out.answersHost);
  EXPECT_EQ(link::readAnswerHeader(status.out.frame).fin, link::kFinStatusReport);
  EXPECT_EQ(link::readAnswerHeader(status.out.frame).kst, 0x02);

  sent.clear();
  drive.receive(requestFrame(3, 0x3000, COMMAND_TYPE0), t0 + milliseconds(210));
  runTo(t0 + milliseconds(230));
  drive.receive(nop(), t0 + milliseconds(230));
  runTo(t0 + milliseconds(234));
  bool answered = false;
  for (const Sent& s : sent) {
    const link::AnswerHeader h = link::readAnswerHeader(s.out.frame);
    if (h.fin == 3 && h.mainCode == 0x30) answered = s.out.answersHost;
  }
  EXPECT_TRUE(answered) << "the drive's own answer to a request the recording does not have";
  EXPECT_TRUE(drive.replaying());
}

// A live drive that sends its report 2.5 ms before the next record: after a
// stop's accept come a report and, within the same cycle, the stream's last
// record, the stop still held (its key busy).
TEST_F(Replay, ALeadingReportAndTheLastRecordFollowAStopsAcceptWithinACycle) {
  drive.faults().streams[0x1000].statusEvery = 1;
  drive.faults().streams[0x1000].statusLead = microseconds(2500);
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0), t0);
  runTo(t0 + milliseconds(100));
  // Reports come 2.5 ms before each record after the first.
  std::vector<double> reports;
  std::vector<double> records;
  for (const Sent& s : sent) {
    (link::readAnswerHeader(s.out.frame).fin == link::kFinStatusReport ? reports : records).push_back(s.ms);
  }
  ASSERT_GE(records.size(), 5u);
  ASSERT_GE(reports.size(), 4u);
  for (std::size_t i = 2; i + 1 < reports.size(); ++i) {
    const auto next = std::upper_bound(records.begin(), records.end(), reports[i]);
    ASSERT_NE(next, records.end());
    EXPECT_NEAR(*next - reports[i], 2.5, 0.01) << "report " << i;
  }

  const double lastRecord = records.back();
  drive.receive(requestFrame(2, 0x0101, COMMAND_TYPE0), t0 + microseconds(static_cast<long long>((lastRecord + 1.2) * 1000)));
  runTo(t0 + milliseconds(150));
  const std::vector<Sent> after = sentAfter(lastRecord);
  ASSERT_EQ(after.size(), 3u);
  const link::AnswerHeader accept = link::readAnswerHeader(after[0].out.frame);
  const link::AnswerHeader report = link::readAnswerHeader(after[1].out.frame);
  const link::AnswerHeader last = link::readAnswerHeader(after[2].out.frame);
  EXPECT_TRUE(after[0].out.answersHost);
  EXPECT_EQ(accept.fin, link::kFinStatusReport);
  EXPECT_EQ(accept.kst, 0x06);
  EXPECT_FALSE(after[1].out.answersHost);
  EXPECT_EQ(report.fin, link::kFinStatusReport);
  EXPECT_EQ(report.kst, 0x06);
  EXPECT_TRUE(report.mode);
  EXPECT_EQ(last.fin, 1);
  EXPECT_FALSE(last.mode);
  EXPECT_EQ(last.kst, 0x04) << "the stop's answer still held";
  EXPECT_NEAR(after[2].ms - after[1].ms, 2.5, 0.01);
}

}  // namespace
}  // namespace tev::drivesim
