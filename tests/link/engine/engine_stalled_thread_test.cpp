// A thread held up by a loaded machine while the drive streams at the link's
// 10 ms cycle and a request waits for its answer:
//   - the simulated drive (its line's thread kept from running), before the
//     request or after it took it, for less than the answer's limit: the
//     request's frame, or the NOP that polls it, waits in the line until the
//     drive runs again, and the drive then answers at once and streams on.
//     The hold after the drive took the request is begun by the drive's
//     taking it, and the drive works on it for longer than a loaded machine
//     takes to begin the hold: the hold falls on that request's polls, never
//     on the next request's frame (whose limit is shorter);
//   - the link's scheduler, right after it stored the request's data and
//     before the NOP that acknowledges it, while the drive streams on.
// A drive that answers within its limits is never given up: the request's
// data is acknowledged and delivered, the next request is answered, and the
// stream goes on. (A drive held for longer than the answer's limit of a NOP
// it owes is lost, as the link's rules say: no row here.)

#include "tests/link/engine/link_fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tev::link {
namespace {

enum class Stall { DriveBeforeTheRequest, DriveAfterItTookTheRequest, SchedulerAfterTheData };

struct StallRow {
  const char* name;
  Stall what;
  std::chrono::milliseconds length;
};
void PrintTo(const StallRow& row, std::ostream* os) { *os << row.name; }

class StalledThread : public LinkTest, public ::testing::WithParamInterface<StallRow> {
 protected:
  static constexpr int kCycle = 10;

  // How long the drive works on the status read when the row holds it after
  // it took the request: far longer than a loaded machine takes to begin the
  // hold, and far inside the busy limit.
  static constexpr int kWorkTicks = 40;

  void SetUp() override {
    startStreamingLine();
    if (GetParam().what == Stall::DriveAfterItTookTheRequest) {
      // Told on the line's thread as the drive takes the status read.
      drive(0, [this](drivesim::SimDrive& d) {
        d.setHandler(0x3000, drivesim::reacting([this](drivesim::SimDrive&, const drivesim::Request& r) {
          {
            std::lock_guard lock(mutex_);
            taken_ = true;
          }
          changed_.notify_all();
          return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r), kWorkTicks);
        }));
      });
    }
    LinkOptions options;
    if (GetParam().what == Stall::SchedulerAfterTheData) {
      // Told on the scheduler's thread as a request's data is stored: it stalls
      // there (once).
      options.onSlotState = [this](int ch, int key, SlotState, SlotState to) {
        if (ch == SINGLE_CH && key != KEY0 && to == SlotState::DataIn) stall();
      };
    }
    ASSERT_NO_FATAL_FAILURE(openLink(std::move(options), kCycle));
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    endStall();
    if (pauser_.joinable()) pauser_.join();
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(80).c_str());
    LinkTest::TearDown();
  }

  // Holds the calling thread for the row's length, once (or until the test ends).
  void stall() {
    std::unique_lock lock(mutex_);
    if (stalled_) return;
    stalled_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, GetParam().length, [&] { return ended_; });
  }
  // Holds the line's thread (the drive neither reads nor sends) for the
  // row's length, on a thread of its own; returns at once. `onTaking`: the
  // hold begins once the drive has taken the status read, else at once.
  void pauseDrive(bool onTaking) {
    pauser_ = std::jthread([this, onTaking] {
      if (onTaking) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return taken_ || ended_; });
        if (ended_) return;
      }
      drive(0, [&](drivesim::SimDrive&) {
        stall();
        return 0;
      });
    });
  }
  // Waits until the hold has begun; false if it has not within 5 s.
  bool waitForTheHold() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return stalled_; });
  }
  void endStall() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  bool reached(int key, SlotState state) {
    for (const SlotState s : states(SINGLE_CH, key))
      if (s == state) return true;
    return false;
  }

 private:
  std::jthread pauser_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stalled_ = false;  // guarded by mutex_, as taken_ and ended_
  bool taken_ = false;
  bool ended_ = false;
};

TEST_P(StalledThread, ADriveThatAnswersWithinItsLimitsIsNotGivenUp) {
  const StallRow& row = GetParam();
  const int stream = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_GE(stream, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, stream), 0);
  ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= 5; }, 5s));

  if (row.what == Stall::DriveBeforeTheRequest) {
    pauseDrive(false);
    ASSERT_TRUE(waitForTheHold()) << "the drive was held";
  }
  if (row.what == Stall::DriveAfterItTookTheRequest) pauseDrive(true);
  const int key = engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_GE(key, KEY1);
  if (row.what == Stall::DriveAfterItTookTheRequest) {
    ASSERT_TRUE(waitForTheHold()) << "the drive took the request and was held";
    EXPECT_FALSE(reached(key, SlotState::DataIn)) << "the drive was held while it worked on the request";
  }
  ASSERT_NO_FATAL_FAILURE(expectStatusReadAnswered(key));
  EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0) << "the next request is answered";
  const int seen = recordsOf(stream);
  ASSERT_TRUE(pumpUntil([&] { return recordsOf(stream) >= seen + 20; }, 5s)) << "the stream goes on";
  stopStreamAndExpectTheLinkHeld(stream);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StalledThread,
    ::testing::Values(StallRow{"DriveBeforeTheRequest", Stall::DriveBeforeTheRequest, 50ms},
                      StallRow{"DriveAfterItTookTheRequest", Stall::DriveAfterItTookTheRequest, 100ms},
                      StallRow{"SchedulerShortAfterTheData", Stall::SchedulerAfterTheData, 300ms},
                      StallRow{"SchedulerLongAfterTheData", Stall::SchedulerAfterTheData, 1000ms}),
    [](const ::testing::TestParamInfo<StallRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link
