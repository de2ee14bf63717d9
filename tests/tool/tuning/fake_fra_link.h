#pragma once
// A drive and program for the measurement's model, in memory: parameters and
// base parameters with reads that can fail, writes of #8 recorded with the
// time of a fake clock, the sweep's start and stop with chosen results, and
// timers that run when the test advances the clock. Plus a window that
// records messages and log text, and a drawing that records its calls.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tool/shell/context/job_registry.h"
#include "tool/tuning/fra_link.h"
#include "tool/tuning/fra_measurement.h"

namespace tev::tuning::testing {

using namespace std::chrono_literals;

class FakeFraLink : public FraLink {
 public:
  struct Write {
    std::int32_t no;
    std::int32_t value;
    std::chrono::milliseconds at;
  };

  bool open = true;
  std::int32_t kind = 0;
  std::int32_t status = kServoOnBit;
  std::int32_t startResult = 0;
  std::int32_t stopResult = 0;
  std::map<std::int32_t, std::int32_t> params{{0, 500}, {2, 30}, {8, 40}};
  std::map<std::int32_t, std::int32_t> base{{111, 30}, {112, 20}};
  std::set<std::int32_t> failingReads;      // parameters whose read fails
  std::set<std::int32_t> failingBaseReads;  // base parameters whose read fails
  std::set<std::int32_t> refusedWrites;     // values of #8 whose write is refused
  std::vector<Write> writes;
  int statusReads = 0;
  int starts = 0;
  int stops = 0;
  int stopActions = 0;
  int pumps = 0;
  ui::DriveReceiver* receiver = nullptr;
  std::chrono::milliseconds now{0};

  bool portOpen() const override { return open; }
  std::int32_t driveKindValue() const override { return kind; }
  std::int32_t statusReg1() override {
    ++statusReads;
    return status;
  }
  // Runs while the start request waits, as the events the wrapper lets run.
  std::function<void(ui::DriveReceiver&)> duringStart;
  std::int32_t fftLogStart(ui::DriveReceiver& r, std::int32_t, std::int32_t) override {
    ++starts;
    if (startResult == 0) receiver = &r;
    if (duringStart) duringStart(r);
    return startResult;
  }
  std::int32_t fftLogStop() override {
    ++stops;
    return lost ? -4 : stopResult;
  }
  // The stops of a stream the link ended go the same way, counted apart;
  // `whenEndedStopHanded` runs as one is handed over.
  int endedStops = 0;
  std::string endedJob;
  std::function<void()> whenEndedStopHanded;
  std::int32_t stopEndedSweep(const std::string& job, const std::function<void()>& handed) override {
    ++endedStops;
    endedJob = job;
    handed();
    if (whenEndedStopHanded) whenEndedStopHanded();
    return fftLogStop();
  }
  int lostLinkTolds = 0;
  void lostLinkTold() override { ++lostLinkTolds; }
  std::int32_t getParam(std::int32_t no, std::int32_t& value) override {
    if (lost) return -4;
    if (failingReads.count(no) || !params.count(no)) return -1;
    value = params[no];
    return 0;
  }
  std::int32_t readBaseParam(std::int32_t no, std::int32_t& value) override {
    if (failingBaseReads.count(no) || !base.count(no)) return -1;
    value = base[no];
    return 0;
  }
  std::int32_t setParam(std::int32_t no, std::int32_t value) override {
    writes.push_back({no, value, now});
    if (lost) return -4;
    if (refusedWrites.count(value)) return -1;
    params[no] = value;
    return 0;
  }
  void stopAction() override { ++stopActions; }
  void pumpEvents() override { ++pumps; }
  void after(std::chrono::milliseconds delay, std::function<void()> step) override {
    timers_.emplace(now + delay, std::move(step));
  }
  void wait(std::chrono::milliseconds time) override { advance(time); }
  // The link has failed: nothing reaches the drive any more.
  bool lost = false;
  bool linkLost() const override { return lost; }

  // Runs the timers due within `time` in their order.
  void advance(std::chrono::milliseconds time) {
    const auto end = now + time;
    while (!timers_.empty() && timers_.begin()->first <= end) {
      auto it = timers_.begin();
      now = it->first;
      auto step = std::move(it->second);
      timers_.erase(it);
      step();
    }
    now = end;
  }
  bool timersPending() const { return !timers_.empty(); }
  std::vector<std::int32_t> writtenValues(std::int32_t no = 8) const {
    std::vector<std::int32_t> out;
    for (const Write& w : writes)
      if (w.no == no) out.push_back(w.value);
    return out;
  }

 private:
  std::multimap<std::chrono::milliseconds, std::function<void()>> timers_;
};

class FakeFraView : public FraView {
 public:
  struct Message {
    std::string text;
    std::int32_t buttons;
    std::string title;
  };
  std::vector<Message> messages;
  std::int32_t answer = kAnswerOk;
  std::string log;
  bool wizardShown = false;
  bool wizardEnabled = true;
  int changes = 0;

  void stateChanged() override { ++changes; }
  std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) override {
    messages.push_back({text, buttons, title});
    return answer;
  }
  void appendLog(const std::string& text) override { log += text; }
  bool wizardVisible() const override { return wizardShown; }
  void setWizardEnabled(bool enabled) override { wizardEnabled = enabled; }
  // The program's drive work the measurement holds (shared, so that a test
  // may start afresh with a new view).
  std::shared_ptr<shell::JobRegistry> work = std::make_shared<shell::JobRegistry>();
  shell::JobRegistry::Job holdDrive(std::int32_t workTextId, std::function<void()> interrupt) override {
    return work->begin(std::to_string(workTextId), nullptr, std::move(interrupt));
  }
};

class FakeDrawing : public FraDrawing {
 public:
  struct Call {
    int chart;
    bool live;
    std::int32_t drawnCount;  // wDrawnCount and wFraCount at the call
    std::int32_t fraCount;
  };
  explicit FakeDrawing(const FraData* data = nullptr) : data_(data) {}
  void attach(const FraData& data) { data_ = &data; }
  bool drawing = false;
  std::vector<Call> calls;
  bool boDrawing() const override { return drawing; }
  void vDrawMeasuredWave(int chart, bool live) override {
    calls.push_back({chart, live, data_ ? data_->wDrawnCount : 0, data_ ? data_->wFraCount : 0});
  }

 private:
  const FraData* data_;
};

// A point of the sweep as the router hands it over.
inline ui::DriveAnswer pointAnswer(std::int32_t rawF, std::int32_t reRef = 65536, std::int32_t imRef = 0,
                                   std::int32_t reTest = -65536, std::int32_t imTest = 0,
                                   std::int32_t command = kFraCommand) {
  ui::DriveAnswer a;
  a.hType = 3;
  a.wComNo = command;
  a.wD1 = rawF;
  a.wD2 = reRef;
  a.wD3 = imRef;
  a.wD4 = reTest;
  a.wD5 = imTest;
  return a;
}

// A fixed estimate in place of the filter library.
inline DeflectionCalc fixedDeflection(float value) {
  return [value](const DeflectionInput&, std::string&) { return std::optional<float>(value); };
}

}  // namespace tev::tuning::testing
