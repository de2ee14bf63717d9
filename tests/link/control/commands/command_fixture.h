#pragma once
// The control over one simulated drive that records every request it takes
// and answers each with what the test scripts, for tests of the drive
// commands. Reset-type requests are answered like the others (no restart), and
// the control's reset pauses are recorded instead of waited out.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "link/frame/frame.h"
#include "tests/drivesim/handlers.h"
#include "tests/link/control/amp_fixture.h"

namespace tev::link::control {

// The request frames a drive took (not NOP or INI), and the answer it gives.
class RecordingDrive {
 public:
  std::shared_ptr<drivesim::RequestHandler> handler() {
    auto state = state_;
    return drivesim::transient(0, [state](drivesim::SimDrive&, const drivesim::Request& r) {
      std::lock_guard lock(state->mutex);
      state->requests.push_back(r.frame);
      return state->answer;
    });
  }
  void answerWith(const drivesim::AnswerBody& body) {
    std::lock_guard lock(state_->mutex);
    state_->answer = body;
  }
  // Bytes 8-31 of the answer as they go on the wire.
  void answerWithData(const std::array<std::uint8_t, 24>& data) {
    drivesim::AnswerBody body;
    body.data = data;
    answerWith(body);
  }
  std::vector<Frame> requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
  }
  void forget() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<Frame> requests;
    drivesim::AnswerBody answer;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The reset-type codes, on which the simulated drive restarts by default.
inline constexpr std::uint16_t kResetCodes[] = {0x405A, 0x4060, 0x4061, 0x4062, 0x8000};

class CommandTest : public AmpTest {
 protected:
  void SetUp() override {
    startLine({0}, lineTick());
    drive(0, [this](drivesim::SimDrive& d) {
      d.setDefaultHandler(recorder_.handler());
      for (std::uint16_t code : kResetCodes) d.setHandler(code, recorder_.handler());
    });
    openPort();
    openChannel(SINGLE_CH);
    recordPauses();
  }

  // The simulated drive's tick: a record of a stream each.
  virtual std::chrono::microseconds lineTick() const { return std::chrono::milliseconds(1); }

  // The control's reset pauses go into pauses_ and take no time.
  void recordPauses() {
    ResetTiming timing;
    timing.pause = [this](std::chrono::milliseconds d) { pauses_.push_back(d); };
    control().setResetTiming(timing);
  }

  RecordingDrive recorder_;
  std::vector<std::chrono::milliseconds> pauses_;  // host thread only
};

}  // namespace tev::link::control
