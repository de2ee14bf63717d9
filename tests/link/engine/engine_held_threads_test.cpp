// A thread of the engine held up by a loaded machine, for 0.3 s or 1 s,
// while the drive streams at the link's 10 ms cycle: the receive thread
// inside its read, just after the read took what the port had gathered
// meanwhile, or after that read has returned (the bytes in its hands, not
// yet in the ring, either way), or the scheduler after it has looked at the
// receive side and before it reads the time. The receive thread waits for
// input as the program's does, through the port, and marks the bytes as on
// their way before its read takes them out of the port: a mark set only
// after the read would leave the bytes unseen while it is held in the read. The engine's clocks
// count no more than one cycle for the hold: a drive that answers is never
// given up (no failure, no NOP asking whether it still answers, the
// request's answer delivered), and one that falls silent during the hold is
// given up once its limits have passed after the hold, counted anew then.

#include "tests/link/engine/held_reads.h"
#include "tests/link/engine/link_fixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace tev::link {
namespace {

using drivesim::SimDrive;
using Clock = std::chrono::steady_clock;

enum class HeldThread { ReceiveInRead, Receive, Scheduler };
enum class HoldSituation { AStreamRuns, ARequestWaitsForItsAnswer, TheDriveFallsSilent };

struct HoldRow {
  const char* name;
  HeldThread thread;
  std::chrono::milliseconds length;
  HoldSituation what;
};
void PrintTo(const HoldRow& row, std::ostream* os) { *os << row.name; }

// Holds the engine's receive thread or scheduler at its test seam, once,
// when armed: the hold lasts its length (or until the test ends). The line's
// time at its end is noted.
class SeamHold {
 public:
  explicit SeamHold(const drivesim::SimLine& line) : line_(line) {}

  void arm(HeldThread thread, std::chrono::milliseconds length, std::function<void()> atStart = {}) {
    std::lock_guard lock(mutex_);
    which_ = thread;
    length_ = length;
    atStart_ = std::move(atStart);
    armed_ = true;
  }
  // Called by the engine's thread at its seam.
  void at(HeldThread where) {
    std::unique_lock lock(mutex_);
    if (!armed_ || where != which_) return;
    armed_ = false;
    if (atStart_) atStart_();
    holding_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, length_, [&] { return ended_; });
    releasedAt_ = line_.traceTime();
    holding_ = false;
    released_ = true;
    changed_.notify_all();
  }
  bool waitHolding(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return holding_ || released_; });
  }
  bool waitReleased(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return released_; });
  }
  // Ends a hold under way at once and arms none again (the test ends).
  void end() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    armed_ = false;
    changed_.notify_all();
  }
  std::chrono::microseconds releasedAt() {
    std::lock_guard lock(mutex_);
    return releasedAt_;
  }

 private:
  const drivesim::SimLine& line_;
  std::mutex mutex_;
  std::condition_variable changed_;
  HeldThread which_ = HeldThread::Receive;  // guarded by mutex_, as all below
  std::chrono::milliseconds length_{0};
  std::function<void()> atStart_;
  bool armed_ = false;
  bool ended_ = false;
  bool holding_ = false;
  bool released_ = false;
  std::chrono::microseconds releasedAt_{0};
};

class HeldThreads : public LinkTest, public ::testing::WithParamInterface<HoldRow> {
 protected:
  static constexpr int kCycle = 10;
  // The stream's silence limit and the wait for the answer to the NOP that
  // asks its drive: the line's answer time-out, cycle x 15 ms, each.
  static constexpr std::chrono::milliseconds kSilenceLimit{kCycle * 15};
  static constexpr std::chrono::milliseconds kProbeLimit{kCycle * 15};

  void SetUp() override {
    startStreamingLine();
    hold_.emplace(*line_);
    auto port = serial::TtyPort::open(line_->slavePath(), 38400);
    ASSERT_TRUE(port) << port.error;
    auto reads = std::make_unique<HeldReads>(std::move(port.port));
    reads_ = reads.get();
    reads_->afterEachRead([this] { hold_->at(HeldThread::ReceiveInRead); });
    LinkOptions options;
    options.onSlotState = [this](int ch, int key, SlotState, SlotState to) {
      if (ch == SINGLE_CH && key == streamKey_ && to == SlotState::Done && !streamEndedAt_.load())
        streamEndedAt_ = line_->traceTime().count();
    };
    options.onSilenceProbe = [this](int, int) {
      std::lock_guard lock(probesMutex_);
      probes_.push_back(line_->traceTime());
    };
    options.receiveHold = [this] { hold_->at(HeldThread::Receive); };
    options.schedulerHold = [this] { hold_->at(HeldThread::Scheduler); };
    ASSERT_EQ(engine_.OpenLink(std::move(reads), apartment_, [this](const LinkEvent& e) { events_.push_back(e); },
                               kCycle, std::move(options)),
              0);
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    if (hold_) hold_->end();
    if (reads_) reads_->hold(false);
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(80).c_str());
    LinkTest::TearDown();
  }

  int recordsSent() { return stats(0).recordsSent; }
  // When the NOPs that ask the silent stream's drive whether it still
  // answers went out (the line's time).
  std::vector<std::chrono::microseconds> probes() {
    std::lock_guard lock(probesMutex_);
    return probes_;
  }

  // Holds the row's thread for its length. `whileHeld` runs on the test's
  // thread once the thread is held up; `atStart` on the held thread as its
  // hold at the seam begins.
  void holdThread(const std::function<void()>& whileHeld = {}, std::function<void()> atStart = {}) {
    const HoldRow& row = GetParam();
    if (row.thread != HeldThread::Scheduler) {
      // Starved first in its read, the receive thread finds the port full
      // of frames older than the stream's silence limit; then it is held
      // with them in its hands.
      const int before = recordsSent();
      reads_->hold(true);
      // A record or two may still pass with the read under way.
      ASSERT_TRUE(line_->waitUntil(
          [&](drivesim::SimLine& l) { return l.driveLocked(0).stats().recordsSent >= before + 2; }, 10s));
      if (whileHeld) whileHeld();
      ASSERT_TRUE(line_->waitUntil(
          [&](drivesim::SimLine& l) { return l.driveLocked(0).stats().recordsSent >= before + 20; }, 10s));
      hold_->arm(row.thread, row.length, std::move(atStart));
      reads_->hold(false);
    } else {
      hold_->arm(HeldThread::Scheduler, row.length, std::move(atStart));
      ASSERT_TRUE(hold_->waitHolding(10s)) << "the scheduler was held";
      if (whileHeld) whileHeld();
    }
    ASSERT_TRUE(hold_->waitReleased(row.length + 10s)) << "the hold came and ended";
  }

  std::optional<SeamHold> hold_;
  HeldReads* reads_ = nullptr;
  std::atomic<int> streamKey_{-1};
  std::atomic<long long> streamEndedAt_{0};  // the line's time (us) at which the stream ended
  std::mutex probesMutex_;
  std::vector<std::chrono::microseconds> probes_;  // guarded by probesMutex_
};

TEST_P(HeldThreads, NoDriveThatAnswersIsGivenUpAndASilentOneOnlyAfterItsLimits) {
  const HoldRow& row = GetParam();
  const int stream = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_GE(stream, KEY1);
  streamKey_ = stream;
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, stream), 0);
  ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= 5; }, 5s));

  switch (row.what) {
    case HoldSituation::AStreamRuns: {
      holdThread();
      // Three times the silence limit after the hold: a NOP that asked
      // whether the drive still answers would have gone out.
      const int seen = recordsOf(stream);
      ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= seen + 45; }, 5s)) << "the stream goes on";
      EXPECT_TRUE(probes().empty()) << "a NOP asked whether the drive still answers";
      break;
    }
    case HoldSituation::ARequestWaitsForItsAnswer: {
      // The request goes out while the thread is held up: its answer comes
      // meanwhile, and waits in the port, the receive thread or the ring.
      int key = -1;
      holdThread([&] { key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x00); });
      ASSERT_GE(key, KEY1);
      ASSERT_NO_FATAL_FAILURE(expectStatusReadAnswered(key));
      const int seen = recordsOf(stream);
      ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= seen + 45; }, 5s)) << "the stream goes on";
      EXPECT_TRUE(probes().empty()) << "a NOP asked whether the drive still answers";
      break;
    }
    case HoldSituation::TheDriveFallsSilent: {
      // Its supply dips as the hold begins: it neither hears nor sends for
      // far longer than the test.
      holdThread({}, [&] { drive(0, [](SimDrive& d) { d.restartNow(1'000'000); }); });
      const auto releasedAt = hold_->releasedAt();
      // Given up within its limits after the hold (a bounded wait, generous
      // for a loaded machine): the stream's last record event, then the error.
      ASSERT_TRUE(pumpUntil([&] { return !eventsOf(EventKind::LinkError).empty(); }, 5s))
          << "the silent drive is given up";
      EXPECT_EQ(eventsOf(EventKind::LinkError).front().code, RET_TIMEOUT);
      EXPECT_TRUE(engine_.IsChannelFailed(SINGLE_CH));
      // Its limits were counted after the hold, not in it: the stream's
      // silence before the NOP that asks its drive, and the wait for that
      // NOP's answer; the hold counts one cycle at most for each.
      const auto asked = probes();
      ASSERT_FALSE(asked.empty()) << "the drive was asked whether it still answers";
      EXPECT_GE(asked.front() - releasedAt, std::chrono::microseconds(kSilenceLimit - 1ms * kCycle))
          << "the drive was asked before its silence limit had passed after the hold";
      ASSERT_NE(streamEndedAt_.load(), 0);
      EXPECT_GE(std::chrono::microseconds(streamEndedAt_.load()) - releasedAt,
                std::chrono::microseconds(kSilenceLimit + kProbeLimit - 2ms * kCycle))
          << "given up before its limits had passed after the hold";
      return;
    }
  }
  stopStreamAndExpectTheLinkHeld(stream);
}

constexpr auto kShort = std::chrono::milliseconds(300);
constexpr auto kLong = std::chrono::milliseconds(1000);

INSTANTIATE_TEST_SUITE_P(
    Rows, HeldThreads,
    ::testing::Values(
        HoldRow{"ReceiveThreadInItsReadShortWhileAStreamRuns", HeldThread::ReceiveInRead, kShort,
                HoldSituation::AStreamRuns},
        HoldRow{"ReceiveThreadInItsReadLongWhileAStreamRuns", HeldThread::ReceiveInRead, kLong,
                HoldSituation::AStreamRuns},
        HoldRow{"ReceiveThreadInItsReadShortWhileARequestWaits", HeldThread::ReceiveInRead, kShort,
                HoldSituation::ARequestWaitsForItsAnswer},
        HoldRow{"ReceiveThreadInItsReadLongWhileARequestWaits", HeldThread::ReceiveInRead, kLong,
                HoldSituation::ARequestWaitsForItsAnswer},
        HoldRow{"ReceiveThreadInItsReadShortAsTheDriveFallsSilent", HeldThread::ReceiveInRead, kShort,
                HoldSituation::TheDriveFallsSilent},
        HoldRow{"ReceiveThreadInItsReadLongAsTheDriveFallsSilent", HeldThread::ReceiveInRead, kLong,
                HoldSituation::TheDriveFallsSilent},
        HoldRow{"ReceiveThreadShortWhileAStreamRuns", HeldThread::Receive, kShort, HoldSituation::AStreamRuns},
        HoldRow{"ReceiveThreadLongWhileAStreamRuns", HeldThread::Receive, kLong, HoldSituation::AStreamRuns},
        HoldRow{"ReceiveThreadShortWhileARequestWaits", HeldThread::Receive, kShort,
                HoldSituation::ARequestWaitsForItsAnswer},
        HoldRow{"ReceiveThreadLongWhileARequestWaits", HeldThread::Receive, kLong,
                HoldSituation::ARequestWaitsForItsAnswer},
        HoldRow{"ReceiveThreadShortAsTheDriveFallsSilent", HeldThread::Receive, kShort,
                HoldSituation::TheDriveFallsSilent},
        HoldRow{"ReceiveThreadLongAsTheDriveFallsSilent", HeldThread::Receive, kLong,
                HoldSituation::TheDriveFallsSilent},
        HoldRow{"SchedulerShortWhileAStreamRuns", HeldThread::Scheduler, kShort, HoldSituation::AStreamRuns},
        HoldRow{"SchedulerLongWhileAStreamRuns", HeldThread::Scheduler, kLong, HoldSituation::AStreamRuns},
        HoldRow{"SchedulerShortWhileARequestWaits", HeldThread::Scheduler, kShort,
                HoldSituation::ARequestWaitsForItsAnswer},
        HoldRow{"SchedulerLongWhileARequestWaits", HeldThread::Scheduler, kLong,
                HoldSituation::ARequestWaitsForItsAnswer},
        HoldRow{"SchedulerShortAsTheDriveFallsSilent", HeldThread::Scheduler, kShort,
                HoldSituation::TheDriveFallsSilent},
        HoldRow{"SchedulerLongAsTheDriveFallsSilent", HeldThread::Scheduler, kLong,
                HoldSituation::TheDriveFallsSilent}),
    [](const ::testing::TestParamInfo<HoldRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link
