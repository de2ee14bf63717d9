#pragma once
// A window's realtime stream started and stopped by its own button against a
// drive at the link's real 10 ms cycle, once under each answer timing of
// tests/drivesim/answer_timing.h: the drive answers at its next tick or 2 to
// 3 ms after each frame, sends a status report of its own after none, every
// or every second record, and reports a key busy only while it works on it
// (a finished stop reported idle, its answer held for a NOP). Each STOP ends
// the stream with the link up and the drive holding nothing, and over all
// the stops no NOP goes out before the drive answered the frame before it
// and every answer is acknowledged by the first NOP after it.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/drivesim/answer_timing.h"
#include "tests/drivesim/sim_line.h"
#include "tests/drivesim/trace_file.h"

namespace tev::shell::testing {

struct StreamStopSteps {
  std::function<void()> start;       // presses START
  std::function<void()> stop;        // presses STOP
  std::function<bool()> running;     // the window shows a running stream
  std::function<bool()> linkLost;    // the main window marks the connection for Init
  // Lets the program run until `done` holds or `ms` pass; whether it holds.
  std::function<bool(const std::function<bool()>& done, int ms)> waitFor;
};

// How many records each run gets before its STOP, and the bound of each wait.
inline constexpr int kTimingRecordsBeforeStop = 15;
inline constexpr int kTimingWaitMs = 10000;

inline void stopsOverAnswerTimings(drivesim::SimLine& line, std::uint16_t streamCode, const StreamStopSteps& steps) {
  const auto onDrive = [&line](auto fn) { return line.withDrive(0, [&](drivesim::SimDrive& d) { return fn(d); }); };
  const drivesim::DriveStats before = onDrive([](drivesim::SimDrive& d) { return d.stats(); });
  for (const drivesim::AnswerTiming& row : drivesim::kAnswerTimings) {
    SCOPED_TRACE(row.name);
    const int recordsBefore = onDrive([&](drivesim::SimDrive& d) {
      drivesim::applyAnswerTiming(d, row, {streamCode});
      d.faults().busyOnlyAtWork = true;
      return d.stats().recordsSent;
    });
    steps.start();
    EXPECT_TRUE(steps.running()) << "START runs the stream";
    EXPECT_TRUE(steps.waitFor(
        [&] {
          return onDrive([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >=
                 recordsBefore + kTimingRecordsBeforeStop;
        },
        kTimingWaitMs));
    steps.stop();
    EXPECT_FALSE(steps.running()) << "STOP stops the window";
    EXPECT_TRUE(steps.waitFor(
        [&] {
          return onDrive([](drivesim::SimDrive& d) { return !d.streamRunning() && d.keyStatus() == 0 && d.unanswered() == 0; });
        },
        kTimingWaitMs))
        << "the stream ends and the drive holds nothing";
    // A lost link would come within the line's time-outs (0.15 s here).
    EXPECT_FALSE(steps.waitFor(steps.linkLost, 300)) << "the link stays up";
    if (::testing::Test::HasFailure()) {
      std::printf("%s", line.lastFrames(120).c_str());
      return;
    }
  }
  const drivesim::DriveStats after = onDrive([](drivesim::SimDrive& d) { return d.stats(); });
  EXPECT_GT(after.ownStatusReports, before.ownStatusReports);
  EXPECT_EQ(after.overlappingPolls, before.overlappingPolls) << "a NOP went out before the drive answered the frame before it";
  EXPECT_EQ(after.lateAcks, before.lateAcks) << "an answer acknowledged by a later NOP than the first after it";
}

// START and STOP against a drive recorded on the line (tests/drivesim/traces/):
// the simulated drive plays the recording's side from the window's START on,
// then goes on from the state the recording left (after its STOP: the
// stream's last record sent, the stop's answer held for a NOP). The STOP ends
// on START with the stream ended, the drive holding nothing, and the link up;
// a second START and STOP then run as usual.
inline void stopAgainstRecording(drivesim::SimLine& line, const char* traceFile, const StreamStopSteps& steps) {
  SCOPED_TRACE(traceFile);
  std::string error;
  const auto trace = drivesim::readRecordedTrace(drivesim::recordedTracePath(traceFile), error);
  ASSERT_TRUE(trace) << error;
  const auto onDrive = [&line](auto fn) { return line.withDrive(0, [&](drivesim::SimDrive& d) { return fn(d); }); };
  const int recordsBefore = onDrive([&](drivesim::SimDrive& d) {
    d.faults().fastAnswer = std::chrono::milliseconds(2);
    d.replay(*trace);
    return d.stats().recordsSent;
  });
  steps.start();
  EXPECT_TRUE(steps.running()) << "START runs the stream";
  EXPECT_TRUE(steps.waitFor(
      [&] { return onDrive([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + kTimingRecordsBeforeStop; },
      kTimingWaitMs));
  steps.stop();
  EXPECT_FALSE(steps.running()) << "STOP stops the window";
  EXPECT_TRUE(steps.waitFor(
      [&] {
        return onDrive([](drivesim::SimDrive& d) {
          return d.replayFinished() && !d.streamRunning() && d.keyStatus() == 0 && d.unanswered() == 0;
        });
      },
      kTimingWaitMs))
      << "the recording ends, then the stop's answer is fetched and acknowledged";
  // A lost link would come within the line's time-outs (0.15 s here).
  EXPECT_FALSE(steps.waitFor(steps.linkLost, 300)) << "the link stays up";
  if (::testing::Test::HasFailure()) {
    std::printf("%s", line.lastFrames(60).c_str());
    return;
  }
  // The link and the window work on.
  const int recordsAfter = onDrive([](drivesim::SimDrive& d) { return d.stats().recordsSent; });
  steps.start();
  EXPECT_TRUE(steps.running()) << "START runs the stream again";
  EXPECT_TRUE(steps.waitFor(
      [&] { return onDrive([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsAfter + 3; },
      kTimingWaitMs));
  steps.stop();
  EXPECT_TRUE(steps.waitFor(
      [&] { return onDrive([](drivesim::SimDrive& d) { return !d.streamRunning() && d.keyStatus() == 0; }); },
      kTimingWaitMs));
  EXPECT_FALSE(steps.waitFor(steps.linkLost, 300)) << "the link stays up";
  EXPECT_EQ(onDrive([](drivesim::SimDrive& d) { return d.stats().overlappingPolls; }), 0)
      << "a NOP went out before the drive answered the frame before it";
  if (::testing::Test::HasFailure()) std::printf("%s", line.lastFrames(60).c_str());
}

}  // namespace tev::shell::testing
