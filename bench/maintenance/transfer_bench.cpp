// The backup window's whole-drive upload and restore through the main window
// and the real link control, against one drive simulated at a 10 ms cycle
// with the link's T0 at 10 ms: 12 input and 6 output bits, the drive's
// parameter list and 65 table entries. Each run's time is set against the
// frames the drive sent (its answers, list records among them) times T0; the
// restore leaves out its two restart pauses (from the reset request to the
// SetT0 that follows it) and the frames sent within them. Target for both
// ratios: at most 1.10.
//
//   tev_maintenance_bench [--gtest_filter=TransferBench.Upload]

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "tests/drivesim/handlers.h"
#include "tests/tool/maintenance/backup_fixture.h"

namespace tev::maintenance::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kT0Ms = 10;
constexpr double kTarget = 1.10;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// When the drive took a request, and how many frames it had sent by then.
struct Stamp {
  Clock::time_point at;
  int frames = 0;
};

// The drive's reset requests and the SetT0 requests after them.
struct RestartClock {
  std::mutex lock;
  std::vector<Stamp> resets;
  std::vector<Stamp> cycles;

  // The time and the frames from each reset to the SetT0 after it.
  std::pair<double, int> pauses() {
    std::lock_guard<std::mutex> guard(lock);
    double time = 0;
    int frames = 0;
    for (const Stamp& reset : resets) {
      for (const Stamp& cycle : cycles) {
        if (cycle.at >= reset.at) {
          time += seconds(cycle.at - reset.at);
          frames += cycle.frames - reset.frames;
          break;
        }
      }
    }
    return {time, frames};
  }
};

class TransferBench : public BackupTest {
 protected:
  // One J6 drive at the real cycle, the main window connected at T0 = 10 ms.
  void connectAtRealCycle() {
    line = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = std::chrono::milliseconds(kT0Ms)});
    line->addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    line->withDrive(0, [](drivesim::SimDrive& d) {
      drivesim::IoState& io = d.state().io;
      io.inBits = 12;
      io.outBits = 6;
      io.inRegs = 0;
      io.outRegs = 0;
      d.state().tables.loadSample();
      d.state().tables.streamEntry64 = true;
      d.markChanged();
    });
    line->start();
    settings::Store user(settings::userFile());
    ASSERT_TRUE(user.load());
    user.setString("Ports", "COM" + std::to_string(kPort), line->slavePath());
    ASSERT_TRUE(user.save()) << user.lastError();
    context.settings.wCommT0 = kT0Ms;
    connectWindow(60000);
  }

  // The frames the drive sent so far (list records among them).
  int frames() {
    return sim([](drivesim::SimDrive& d) { return d.stats().answersSent; });
  }

  // Each of the drive's requests of `code` stamps `times` before it is served.
  void stamp(std::uint16_t code, std::vector<Stamp> RestartClock::*times) {
    sim([&](drivesim::SimDrive& d) {
      std::shared_ptr<drivesim::RequestHandler> next = d.handler(code);
      std::shared_ptr<RestartClock> clock = restarts;
      d.setHandler(code, drivesim::reacting([next, clock, times](drivesim::SimDrive& dd, const drivesim::Request& r) {
        {
          std::lock_guard<std::mutex> guard(clock->lock);
          ((*clock).*times).push_back(Stamp{Clock::now(), dd.stats().answersSent});
        }
        return next ? next->start(dd, r) : drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
      }));
      return 0;
    });
  }

  void report(const char* what, double elapsed, int frameCount) {
    const double ideal = frameCount * kT0Ms / 1000.0;
    const double ratio = elapsed / ideal;
    std::printf("%s at T0 = %d ms: %.3f s for %d frames (%.3f s), ratio %.3f (target <= %.2f)\n", what, kT0Ms,
                elapsed, frameCount, ideal, ratio, kTarget);
    EXPECT_LE(ratio, kTarget) << what;
  }

  std::shared_ptr<RestartClock> restarts = std::make_shared<RestartClock>();
};

TEST_F(TransferBench, Upload) {
  connectAtRealCycle();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  const std::size_t params = sim([](drivesim::SimDrive& d) { return d.state().params.entries().size(); });
  const int before = frames();
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(upload(*w));
  const double elapsed = seconds(Clock::now() - start);
  std::printf("upload of 12 + 6 bits, %zu parameters, 65 table entries\n", params);
  report("upload", elapsed, frames() - before);
}

TEST_F(TransferBench, Restore) {
  connectAtRealCycle();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  stamp(kResetServo, &RestartClock::resets);
  stamp(kResetHold, &RestartClock::resets);
  stamp(kSetT0, &RestartClock::cycles);
  const int before = frames();
  const Clock::time_point start = Clock::now();
  w->button(TransferButton::Download)->click();
  ASSERT_TRUE(waitFor([w] { return w->restore() && !w->restore()->running(); }, 300000));
  const double elapsed = seconds(Clock::now() - start);
  EXPECT_FALSE(w->restore()->failed());
  const auto [pauseTime, pauseFrames] = restarts->pauses();
  std::printf("restore: %.3f s and %d frames in all, %.3f s and %d frames of it in the two restart pauses\n",
              elapsed, frames() - before, pauseTime, pauseFrames);
  report("restore outside the restarts", elapsed - pauseTime, frames() - before - pauseFrames);
}

}  // namespace
}  // namespace tev::maintenance::testing
