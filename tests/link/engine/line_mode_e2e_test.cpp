// Requests on a channel that the line's mode does not serve, through the
// control as the tool calls it, against a simulated multi-drop line: opening
// channel 0 after channel 3 switches the line to single-drive mode, so the
// next request to channel 3 goes out with the single-drive address and no
// answer ever reaches channel 3. Its wait must still end, by the answer
// time-out, like a wait on any other channel.

#include "tests/link/control/amp_fixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace tev::link::control {
namespace {

using Clock = std::chrono::steady_clock;

// Ends the channel's waits (as CloseCh does) when the call under test has not
// returned within `limit`, so that a call that would never return fails the
// test instead of hanging it.
class Watchdog {
 public:
  Watchdog(LinkEngine& engine, int ch, std::chrono::milliseconds limit)
      : thread_([this, &engine, ch, limit](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any stopped;
          std::unique_lock lock(mutex);
          stopped.wait_for(lock, stop, limit, [&] { return stop.stop_requested(); });
          if (stop.stop_requested()) return;
          fired_ = true;
          engine.CloseChannel(ch);
        }) {}

  // Stops the watch; whether it had to end the wait.
  bool stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::atomic<bool> fired_{false};
  std::jthread thread_;
};

struct LineModeCase {
  const char* name;
  bool singleDriveAddress;  // the drive at address 2 also answers address 14
  std::int32_t openSingle;  // what OpenCh(0) returns then
};

void PrintTo(const LineModeCase& c, std::ostream* os) { *os << c.name; }

const LineModeCase kCases[] = {
    // The sequence as a user met it: no drive answers address 14, so the open
    // of channel 0 fails, but it has switched the line's mode all the same.
    {"channel_0_fails_to_open", false, RET_NG},
    // The drive takes address 14 as its own: its answers go to channel 0.
    {"channel_0_opens_on_the_same_drive", true, RET_OK},
};

class LineModeE2e : public AmpTest, public ::testing::WithParamInterface<LineModeCase> {
 protected:
  // A drive at address 2 (channel 3) on COM3.
  void startMultiDropLine(bool singleDriveAddress) {
    line_ = std::make_unique<drivesim::SimLine>(
        drivesim::LineOptions{.tick = 1ms, .singleDriveAddress = singleDriveAddress});
    line_->addDrive(2);
    line_->start();
    settings::Store user(settings::userFile());
    user.setString("Ports", "COM" + std::to_string(kPort), line_->slavePath());
    ASSERT_TRUE(user.save()) << user.lastError();
  }
};

TEST_P(LineModeE2e, SynchronousCallOnAChannelOutsideTheLinesModeEndsWithATimeout) {
  const LineModeCase& c = GetParam();
  startMultiDropLine(c.singleDriveAddress);
  openPort();
  openChannel(MULTI_CH2);
  std::int32_t rc = -100;
  ASSERT_EQ(amp.OpenCh(SINGLE_CH, &rc), automation::S_OK);
  ASSERT_EQ(rc, c.openSingle);
  const int requestsBefore = drive(2, [](drivesim::SimDrive& d) { return d.stats().requests; });

  std::int16_t top = 0, main = 0, sub = 0;
  std::int32_t key = 0;
  std::u16string prompt;
  rc = -100;
  Watchdog watchdog(engine(), MULTI_CH2, 20s);
  const auto start = Clock::now();
  ASSERT_EQ(amp.SVOFF(MULTI_CH2, &top, &main, &sub, &key, &rc, &prompt), automation::S_OK);
  const auto waited = Clock::now() - start;
  EXPECT_FALSE(watchdog.stop()) << "the call returned only when its channel was closed";
  EXPECT_EQ(rc, RET_TIMEOUT);
  EXPECT_EQ(key, KEY_NONE);  // no key is held after a failure
  // The answer time-out: at least ten cycles of scheduler time.
  EXPECT_GE(waited, 10 * std::chrono::milliseconds(kCycleMs));

  // The request went out with address 14: the drive got it only where it
  // answers that address.
  const int requestsAfter = drive(2, [](drivesim::SimDrive& d) { return d.stats().requests; });
  EXPECT_EQ(requestsAfter - requestsBefore, c.singleDriveAddress ? 1 : 0);
  // The host hears of the failure on channel 3, once.
  const auto errorsOnChannel3 = [&] {
    std::vector<SeenEvent> out;
    for (const SeenEvent& e : seenOf(eventid::OnError))
      if (e.ch == MULTI_CH2) out.push_back(e);
    return out;
  };
  ASSERT_TRUE(pumpUntil([&] { return !errorsOnChannel3().empty(); }));
  pumpUntil([&] { return engine().PendingEventCount() == 0; });
  const auto errors = errorsOnChannel3();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].countOrCode, RET_TIMEOUT);
}

INSTANTIATE_TEST_SUITE_P(Link, LineModeE2e, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link::control
