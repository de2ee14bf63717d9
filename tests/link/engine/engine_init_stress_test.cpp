// Init after failures, over and over, on a slow line: a run of requests ends
// by a fault (a bad sum, a lost answer, a drive reset, or an Init while
// answers are still on the line), the channel is initialised again as the
// tool's Init does, and then a run of writes (as a restore sends them) must
// go through with no fault active: every correct answer acknowledged by the
// first NOP after it, every accepted request polled until its answer, no NOP
// before the drive answered the frame before it, and the drive left holding
// nothing.

#include "tests/link/engine/link_fixture.h"

#include <random>
#include <sstream>
#include <string>

namespace tev::link {
namespace {

using drivesim::SimDrive;
using InitClock = std::chrono::steady_clock;

constexpr auto kInitStressFor = 10s;
constexpr int kInitRounds = 60;  // rounds, if they come sooner
constexpr int kRestoreWrites = 6;
constexpr std::uint16_t kWriteCode = 0x2000;  // a parameter write (echoed after a tick of work)
constexpr std::uint16_t kResetCode = 0x8000;  // a reset: the drive restarts silently
// A request left waiting ends by the engine's busy limit, which the test
// holds short: a write left unacknowledged fails in that time, not in 10 s.
constexpr auto kInitBusyLimit = 3000ms;

enum class InitFault { BadSum, LostAnswer, DriveReset, AnswersOnTheLine, BadSumInTheInitItself };
constexpr int kInitFaults = 5;
const char* faultName(InitFault f) {
  switch (f) {
    case InitFault::BadSum: return "bad sum";
    case InitFault::LostAnswer: return "lost answer";
    case InitFault::DriveReset: return "drive reset";
    case InitFault::AnswersOnTheLine: return "answers on the line";
    case InitFault::BadSumInTheInitItself: return "bad sum in the Init itself";
  }
  return "?";
}

// Writes that must go through, as the tool's restore sends them.
class EchoedWrites : public LinkTest {
 protected:
  // A write that must go through: its echo, or the reason it did not.
  std::string write(std::int16_t value) {
    FrameFields fields;
    fields.h[0] = value;
    DataAnswer out;
    int key = -1;
    const int r = syncRequest(SINGLE_CH, kWriteCode >> 8, kWriteCode & 0xFF, fields, &out, &key);
    if (r != 0) return "the write of " + std::to_string(value) + " on key " + std::to_string(key) + " ended with " +
                       std::to_string(r);
    if (out.h[0] != value) return "the write of " + std::to_string(value) + " was answered with " + std::to_string(out.h[0]);
    return {};
  }
};

class InitStress : public EchoedWrites {
 protected:
  void SetUp() override {
    line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = 1ms, .traceFrames = true});
    line_->addDrive(0);
    line_->start();
    drive(0, [](SimDrive& d) { d.setHandler(kWriteCode, drivesim::transient(1)); });
    openLink({.busyLimit = kInitBusyLimit});
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    if (HasFailure() && line_) {
      // The last frames are the ones that tell.
      std::printf("%s", line_->lastFrames(160).c_str());
      for (int k = 0; k < kKeyCount; ++k) {
        const auto st = states(SINGLE_CH, k);
        std::printf("key %d:", k);
        for (std::size_t i = st.size() > 16 ? st.size() - 16 : 0; i < st.size(); ++i) std::printf(" %d", toInt(st[i]));
        std::printf("\n");
      }
    }
    EchoedWrites::TearDown();
  }

  // Init as the tool's Init after a failure or a restart: up to five tries.
  bool init() {
    for (int i = 0; i < 5; ++i) {
      std::int32_t rc = 0;
      if (engine_.InitLink(SINGLE_CH, rc, false) == 0 && rc == RET_OK) return true;
      automation::pumpUntil(*apartment_, [] { return false; }, 200ms);
    }
    return false;
  }
  // What the drive still holds: keys busy, or answers not acknowledged.
  std::string driveHolds() {
    return drive(0, [](SimDrive& d) {
      const std::uint8_t kst = d.keyStatus();
      return kst == 0 ? std::string() : "the drive still holds keys " + std::to_string(kst);
    });
  }
};

TEST_F(InitStress, AfterEveryFailureInitLeavesNoAnswerUnacknowledgedAndNoRequestUnpolled) {
  std::mt19937 random(97);
  std::map<std::string, int> rounds;
  int writes = 0;
  std::int16_t value = 0;
  const auto until = InitClock::now() + kInitStressFor;
  for (int round = 0; round < kInitRounds && InitClock::now() < until; ++round) {
    const auto fault = static_cast<InitFault>(round % kInitFaults);
    const int delayTicks = random() % 2 == 0 ? 40 : static_cast<int>(random() % 12);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + faultName(fault) + ", answers " +
                 std::to_string(delayTicks) + " ms late");
    drive(0, [delayTicks](SimDrive& d) { d.faults().answerDelayTicks = delayTicks; });
    // A run of requests that the fault ends.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(write(++value), "");
    switch (fault) {
      case InitFault::BadSum:
        drive(0, [](SimDrive& d) { d.faults().wrongSum = 1; });
        EXPECT_NE(write(++value), "") << "the bad sum fails the write";
        break;
      case InitFault::LostAnswer:
        drive(0, [](SimDrive& d) { d.faults().loseAnswerCode = kWriteCode; });
        EXPECT_NE(write(++value), "") << "the lost answer fails the write";
        break;
      case InitFault::DriveReset: {
        // The reset's wait ends as the drive restarts (it never answers).
        const int key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Bare, kResetCode >> 8, kResetCode & 0xFF);
        ASSERT_GE(key, KEY1);
        EXPECT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
        EXPECT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return !l.driveLocked(0).silent(); }, 5s));
        break;
      }
      case InitFault::BadSumInTheInitItself:
        break;
      case InitFault::AnswersOnTheLine: {
        // Requests taken by the drive whose answers are on their way when INI goes out.
        for (int i = 0; i < 2; ++i) {
          FrameFields fields;
          fields.h[0] = ++value;
          if (engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, kWriteCode >> 8, kWriteCode & 0xFF,
                                   fields) < 0)
            break;
        }
        break;
      }
    }
    ++rounds[faultName(fault)];
    if (fault == InitFault::BadSumInTheInitItself) {
      // A write fails first (a bad sum), then the INI's answer comes with a
      // bad sum too: its first attempt runs out, the second goes through.
      drive(0, [](SimDrive& d) { d.faults().wrongSum = 1; });
      EXPECT_NE(write(++value), "") << "the bad sum fails the write";
      drive(0, [](SimDrive& d) { d.faults().wrongSum = 1; });
    }
    ASSERT_TRUE(init()) << "Init brings the link back";
    // The restore's writes, with no fault active: each one goes through.
    for (int i = 0; i < kRestoreWrites; ++i) {
      const std::string failed = write(++value);
      ASSERT_EQ(failed, "") << "after Init";
      ++writes;
    }
    EXPECT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(0).keyStatus() == 0; }, 2s))
        << driveHolds();
    events_.clear();
  }
  const drivesim::DriveStats d = stats(0);
  EXPECT_EQ(d.lateAcks, 0) << "an answer acknowledged by a later NOP than the first after it";
  EXPECT_EQ(d.overlappingPolls, 0) << "a NOP went out before the drive answered the frame before it";
  std::ostringstream summary;
  for (const auto& [name, n] : rounds) summary << " " << name << " " << n;
  std::printf("%d writes after Init;%s\n", writes, summary.str().c_str());
  EXPECT_EQ(rounds.size(), static_cast<std::size_t>(kInitFaults)) << "every fault came";
}

// The tool's Init on a slow line: the channel is closed (what was received is
// drained), opened again and initialised, while answers of before are still
// on their way; on a real line a frame may arrive in pieces. Each answer of
// the writes after it is read as it arrives, acknowledged by the first NOP
// after it, and nothing is left to the link's time-outs.
class InitAfterClose : public EchoedWrites {
 protected:
  static constexpr int kCloseCycleMs = 10;
  // Answers 40 ms late, one a tick: each one comes after the drain of the
  // close (10 ms of quiet) that the one before it started has ended.
  static constexpr int kCloseDelayTicks = 2;
  void SetUp() override {
    line_ = std::make_unique<drivesim::SimLine>(
        drivesim::LineOptions{.tick = 20ms, .splitPause = 5ms, .traceFrames = true});
    line_->addDrive(0);
    line_->start();
    drive(0, [](SimDrive& d) {
      d.setHandler(kWriteCode, drivesim::transient(1));
      d.faults().answerDelayTicks = kCloseDelayTicks;
    });
    openLink({.busyLimit = kInitBusyLimit}, kCloseCycleMs);
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(60).c_str());
    EchoedWrites::TearDown();
  }
};

TEST_F(InitAfterClose, AnswersOfBeforeThatArriveInPiecesLeaveEveryLaterAnswerReadAndAcknowledged) {
  std::int16_t value = 0;
  ASSERT_EQ(write(++value), "");
  // Three requests taken by the drive; the first answer comes with a bad sum
  // and fails the channel, which is closed at once: the other two answers
  // are still on their way, and come in pieces.
  const int sentBefore = stats(0).answersSent;
  drive(0, [](SimDrive& d) {
    d.faults().splitFrames = true;
    d.faults().wrongSum = 1;
  });
  std::array<int, 3> keys{};
  for (int& key : keys) {
    FrameFields fields;
    fields.h[0] = ++value;
    key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, kWriteCode >> 8, kWriteCode & 0xFF, fields);
    ASSERT_GE(key, KEY1);
  }
  EXPECT_NE(engine_.WaitAnswer(SINGLE_CH, keys[0]), 0);
  EXPECT_TRUE(engine_.IsChannelFailed(SINGLE_CH));
  ASSERT_EQ(engine_.CloseChannel(SINGLE_CH), 0);
  drive(0, [](SimDrive& d) { d.faults().splitFrames = false; });
  // The second answer has come whole: the third went out after it.
  ASSERT_TRUE(line_->waitUntil(
      [sentBefore](drivesim::SimLine& l) {
        return l.driveLocked(0).stats().answersSent >= sentBefore + 3 && l.driveLocked(0).unanswered() == 0;
      },
      2s));
  // The tool's Init.
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  std::int32_t rc = RET_NG;
  ASSERT_EQ(engine_.InitLink(SINGLE_CH, rc, false), 0);
  const int lateBefore = stats(0).lateAcks;
  for (int i = 0; i < kRestoreWrites; ++i) ASSERT_EQ(write(++value), "") << "after Init";
  EXPECT_EQ(stats(0).lateAcks, lateBefore) << "an answer acknowledged by a later NOP than the first after it";
  EXPECT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(0).keyStatus() == 0; }, 2s));
}
}  // namespace
}  // namespace tev::link
