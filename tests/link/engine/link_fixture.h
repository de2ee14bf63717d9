#pragma once
// A link engine on the slave side of a pseudo-terminal with simulated drives
// on the master side. The test's thread is the host: it owns the apartment on
// which the engine's events arrive and pumps it while it waits.

#include "link/engine/link_engine.h"
#include "platform/automation/apartment.h"
#include "platform/serial/tty_port.h"
#include "tests/drivesim/sim_line.h"
#include "tests/platform/automation/pump_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace tev::link {

using namespace std::chrono_literals;

class LinkTest : public ::testing::Test {
 protected:
  // The simulated drives answer within a 1 ms tick, so exchanges take a few
  // ms whatever the cycle; the cycle only sets the time-outs (10 and 15
  // cycles). At 50 ms they are 0.5 and 0.75 s, clear of the stalls a loaded
  // machine (and a ThreadSanitizer build) puts on the simulator's and the
  // link's threads; at 20 ms a stall of 0.2 s failed a channel now and then.
  static constexpr int kCycleMs = 50;

  void startLine(std::initializer_list<std::uint8_t> drives, std::chrono::microseconds tick = 1ms) {
    line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = tick});
    for (std::uint8_t a : drives) line_->addDrive(a);
    line_->start();
  }

  void openLink(LinkOptions options = {}, int cycleMs = kCycleMs) {
    auto port = serial::TtyPort::open(line_->slavePath(), 38400);
    ASSERT_TRUE(port) << port.error;
    // The states are recorded; a test's own observer, if any, is told after.
    options.onSlotState = [this, own = std::move(options.onSlotState)](int ch, int key, SlotState from,
                                                                        SlotState to) {
      {
        std::lock_guard lock(statesMutex_);
        states_[{ch, key}].push_back(to);
      }
      if (own) own(ch, key, from, to);
    };
    ASSERT_EQ(engine_.OpenLink(std::move(port.port), apartment_,
                               [this](const LinkEvent& e) {
                                 events_.push_back(e);
                                 if (onEvent_) onEvent_(e);
                               },
                               cycleMs, std::move(options)),
              0);
  }

  void TearDown() override {
    engine_.CloseLink();
    if (line_) line_->stop();
  }

  // Pumps the apartment until `pred` holds or `limit` passes.
  template <class Pred>
  bool pumpUntil(Pred pred, std::chrono::milliseconds limit = 5s) {
    return automation::pumpUntil(*apartment_, std::move(pred), limit);
  }

  template <class Fn>
  auto drive(std::uint8_t address, Fn&& fn) {
    return line_->withDrive(address, std::forward<Fn>(fn));
  }

  drivesim::DriveStats stats(std::uint8_t address) {
    return drive(address, [](drivesim::SimDrive& d) { return d.stats(); });
  }

  // Every state the slot went through since the link opened.
  std::vector<SlotState> states(int ch, int key) {
    std::lock_guard lock(statesMutex_);
    return states_[{ch, key}];
  }
  void forgetStates() {
    std::lock_guard lock(statesMutex_);
    states_.clear();
  }

  std::vector<LinkEvent> eventsOf(EventKind kind) const {
    std::vector<LinkEvent> out;
    for (const LinkEvent& e : events_)
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  // A synchronous transient request of layout 0: the wait's result; the
  // answer in `out` when it is a data answer.
  int syncRequest(int ch, std::uint8_t main, std::uint8_t sub, const FrameFields& fields = {},
                  DataAnswer* out = nullptr, int* keyOut = nullptr) {
    const int key = engine_.BuildRequest(ch, false, RequestVariant::Transient0, main, sub, fields);
    if (keyOut) *keyOut = key;
    if (key < 0) return -100;
    const int r = engine_.WaitAnswer(ch, key);
    if (r != 0) {
      engine_.ReleaseKey(ch, key);
      return r;
    }
    DataAnswer answer;
    if (engine_.AnswerKind(ch, key, 0) == 0) {
      EXPECT_EQ(engine_.ReadData(ch, key, 0, answer), 0);
      if (out) *out = answer;
    } else {
      engine_.ReleaseKey(ch, key);
    }
    return 0;
  }

  // A line at the link's real 10 ms tick, its frames traced, with drive 0
  // streaming for as long as a test runs (0x1000, ended by its stop request
  // 0x0101) and answering a status read (0x3000) a little later than at
  // once, so that the answer comes while a test holds the link's threads.
  void startStreamingLine() {
    line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = 10ms, .traceFrames = true});
    line_->addDrive(0);
    line_->start();
    drive(0, [](drivesim::SimDrive& d) {
      d.setHandler(0x1000, drivesim::stream({.records = 1'000'000}));
      d.setHandler(0x0101, drivesim::reacting([](drivesim::SimDrive& drive, const drivesim::Request& r) {
        drive.endStream(0x1000);
        return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
      }));
      d.setHandler(0x3000, drivesim::transient(3));
    });
  }

  // The record events of `key` the host has received.
  int recordsOf(int key) const {
    int n = 0;
    for (const LinkEvent& e : events_) n += e.kind == EventKind::RecordReceived && e.key == key ? 1 : 0;
    return n;
  }

  // Waits for the answer to the status read (0x3000) sent on `key`, checks
  // that it came and was delivered with its data, and frees the key.
  void expectStatusReadAnswered(int key) {
    ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0) << "the request is answered";
    EXPECT_EQ(engine_.AnswerKind(SINGLE_CH, key, 0), 0) << "its answer is delivered";
    DataAnswer answer;
    EXPECT_EQ(engine_.ReadData(SINGLE_CH, key, 0, answer), 0);
    EXPECT_EQ(answer.mainCode, 0x30);
    EXPECT_EQ(engine_.ReleaseKey(SINGLE_CH, key), 0);
  }

  // Stops the stream of `stream` by the drive's stop request (0x0101) and
  // checks that it ended with its last record, never as stalled, and that
  // the link held throughout.
  void stopStreamAndExpectTheLinkHeld(int stream) {
    ASSERT_EQ(syncRequest(SINGLE_CH, 0x01, 0x01), 0) << "the stop is answered";
    ASSERT_TRUE(pumpUntil(
        [&] {
          for (const LinkEvent& e : events_)
            if (e.kind == EventKind::RecordReceived && e.key == stream && e.final != 0) return true;
          return false;
        },
        5s));
    for (const LinkEvent& e : events_) {
      EXPECT_NE(e.kind, EventKind::LinkError) << "code " << e.code;
      if (e.kind == EventKind::RecordReceived) {
        EXPECT_NE(e.final, -1) << "the stream was not ended as stalled";
      }
    }
    EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  }

  std::unique_ptr<drivesim::SimLine> line_;
  std::shared_ptr<automation::Apartment> apartment_ = automation::Apartment::create();
  LinkEngine engine_;
  std::vector<LinkEvent> events_;  // host thread only
  std::function<void(const LinkEvent&)> onEvent_;

 private:
  std::mutex statesMutex_;
  std::map<std::pair<int, int>, std::vector<SlotState>> states_;
};

}  // namespace tev::link
