#pragma once
// The control Amp on the slave side of a pseudo-terminal with simulated drives
// on the master side, reached through its client proxy as the tool program
// reaches it. The test's thread is the host: its apartment goes to the control
// through the site, and the test pumps it while it waits for events.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/control/amp.h"
#include "link/control/amp_client.h"
#include "link/frame/link_types.h"
#include "platform/automation/apartment.h"
#include "platform/automation/site.h"
#include "platform/settings/store.h"
#include "tests/drivesim/sim_line.h"
#include "tests/platform/automation/pump_until.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::link::control {

using namespace std::chrono_literals;

// What the host's event sink saw, with the thread it arrived on.
struct SeenEvent {
  DispId dispid = 0;
  std::int32_t ch = 0;
  std::int32_t key = 0;
  std::int32_t countOrCode = 0;
  std::int16_t final = 0;
  std::thread::id thread;
};

class AmpTest : public ::testing::Test {
 protected:
  // The simulated drives answer within a 1 ms tick; the cycle sets only the
  // time-outs (10 and 15 cycles), which must stay clear of the stalls a
  // loaded machine (and a ThreadSanitizer build) puts on the simulator's and
  // the link's threads: at 20 ms a stall of 0.2 s failed a channel now and then.
  static constexpr std::int32_t kCycleMs = 50;
  // A drive that never answers ends every exchange by its time-out, which a
  // stall can only make later, never fail: the cases of such a drive open
  // the port at this shorter cycle and reach the same counts sooner.
  static constexpr std::int32_t kSilentDriveCycleMs = 20;
  static constexpr std::int32_t kPort = 3;

  AmpTest() {
    amp_->setSite(std::make_shared<automation::SimpleClientSite>(apartment_));
    sink_->onDataRecieved = [this](std::int32_t ch, std::int32_t key) {
      seen_.push_back({eventid::DataRecieved, ch, key, 0, 0, std::this_thread::get_id()});
      if (onData_) onData_(ch, key);
    };
    sink_->onCyclicRecieved = [this](std::int32_t ch, std::int32_t key, std::int32_t count, std::int16_t final) {
      seen_.push_back({eventid::CyclicRecieved, ch, key, count, final, std::this_thread::get_id()});
    };
    sink_->onOnError = [this](std::int32_t ch, std::int32_t code) {
      seen_.push_back({eventid::OnError, ch, 0, code, 0, std::this_thread::get_id()});
    };
    automation::ConnectionPoint::Cookie cookie = 0;
    EXPECT_EQ(amp.advise(sink_, &cookie), automation::S_OK);
  }

  void TearDown() override {
    std::int32_t rc = RET_NG;
    amp.ClosePort(&rc);
    if (line_) line_->stop();
  }

  // Drives at the given addresses; COM3 is mapped to the line in the settings.
  void startLine(std::initializer_list<std::uint8_t> drives, std::chrono::microseconds tick = 1ms) {
    startLineWith(
        [&](drivesim::SimLine& line) {
          for (std::uint8_t a : drives) line.addDrive(a);
        },
        tick);
  }
  // The same with the drives `addDrives(line)` puts on the line.
  template <class AddDrives>
  void startLineWith(AddDrives&& addDrives, std::chrono::microseconds tick = 1ms) {
    line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = tick});
    addDrives(*line_);
    line_->start();
    settings::Store user(settings::userFile());
    user.setString("Ports", "COM" + std::to_string(kPort), line_->slavePath());
    ASSERT_TRUE(user.save()) << user.lastError();
  }

  void openPort() {
    ASSERT_EQ(amp.put_CycleTime(cycleMs_), automation::S_OK);
    std::int32_t rc = RET_NG;
    ASSERT_EQ(amp.OpenPort(kPort, &rc), automation::S_OK);
    ASSERT_EQ(rc, RET_OK) << control().lastOpenError();
  }

  void openChannel(std::int32_t ch) {
    std::int32_t rc = RET_NG;
    ASSERT_EQ(amp.OpenCh(ch, &rc), automation::S_OK);
    ASSERT_EQ(rc, RET_OK);
  }

  template <class Fn>
  auto drive(std::uint8_t address, Fn&& fn) {
    return line_->withDrive(address, std::forward<Fn>(fn));
  }

  // Pumps the host's apartment until `pred` holds or `limit` passes.
  template <class Pred>
  bool pumpUntil(Pred pred, std::chrono::milliseconds limit = 5s) {
    return automation::pumpUntil(*apartment_, std::move(pred), limit);
  }

  std::vector<SeenEvent> seenOf(DispId dispid) const {
    std::vector<SeenEvent> out;
    for (const SeenEvent& e : seen_)
      if (e.dispid == dispid) out.push_back(e);
    return out;
  }

  // The cycle openPort() opens the link at.
  std::int32_t cycleMs_ = kCycleMs;

  Amp& control() { return *amp_; }
  LinkEngine& engine() { return *amp_->engine(); }

  tev::testing::TempDir dir_;
  tev::testing::ScopedEnv configDir_{"TEV_CONFIG_DIR", dir_.path().string()};
  std::shared_ptr<automation::Apartment> apartment_ = automation::Apartment::create();
  std::shared_ptr<Amp> amp_ = std::make_shared<Amp>();
  AmpClient amp{amp_};
  std::shared_ptr<AmpEventSink> sink_ = std::make_shared<AmpEventSink>();
  std::vector<SeenEvent> seen_;  // host thread only
  std::function<void(std::int32_t, std::int32_t)> onData_;
  std::unique_ptr<drivesim::SimLine> line_;
};

}  // namespace tev::link::control
