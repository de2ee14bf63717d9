/*
 * Implements the plot, timer and link interfaces in memory, so that a test drives everything
 * synchronously and then inspects what was asked for. Rows sent through the plot's carrier are
 * stored before the test's hook sees them, and an armed timer is only a map entry that never
 * expires by itself. Link commands funnel into one private function that logs the call, runs a
 * one-shot hook and then takes the next scripted result. The public logs keep growing until the
 * test clears them, so counts cover the object's whole life.
 */
#pragma once
// Stand-ins for the panel's and the controller's neighbours: a plot window
// that records the calls and the rows it is handed, timers a test fires by
// hand, and a link whose answers a test scripts.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tool/scope/panel_plot_view.h"
#include "tool/scope/scope_acquisition.h"

namespace tev::scope::testing {

class RecordingPlot : public PanelPlotView {
 public:
  RecordingPlot() {
    // The lambda keeps a raw this, so it fills the rows of this very object; a handler carried
    // over into a copy would still write here.
    carrier.setSetDataHandler([this](std::int32_t no, std::int32_t d1, std::int32_t d2, std::int32_t d3,
                                     std::int32_t d4) {
      rows.push_back({no, d1, d2, d3, d4});
      if (onRow) onRow(no);
    });
  }
  bool boLoadedAndVisible() const override { return visible; }
  bool boUnload() const override { return unloading; }
  void ResetGraph() override { calls.push_back("ResetGraph"); }
  void RedrawGraph() override { calls.push_back("RedrawGraph"); }
  void DispInfo() override { calls.push_back("DispInfo"); }
  void DispGraph(std::int32_t hCh) override { calls.push_back("DispGraph" + std::to_string(hCh)); }
  void MakeCursorChB() override { calls.push_back("MakeCursorChB"); }
  void ChangeEnable() override { calls.push_back("ChangeEnable"); }
  const cOscillo& evGraph() const override { return carrier; }

  // Matches the whole string. DispGraph entries carry the channel number, so count("DispGraph0")
  // finds redraws of channel 0 and count("DispGraph") finds nothing.
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  bool visible = true;
  bool unloading = false;
  std::vector<std::string> calls;
  std::vector<std::array<std::int32_t, 5>> rows;
  // Runs after each row is stored, as the plot's software trigger does.
  std::function<void(std::int32_t no)> onRow;
  cOscillo carrier;
};

class ManualTimers : public AcqTimers {
 public:
  // Arming an armed timer replaces its interval, and disarming an idle one does nothing, so the
  // map holds at most one entry per timer.
  void arm(AcqTimer timer, int intervalMs) override { intervals[timer] = intervalMs; }
  void disarm(AcqTimer timer) override { intervals.erase(timer); }
  bool armed(AcqTimer timer) const override { return intervals.count(timer) != 0; }
  // Returns -1 for a timer that is not armed, which keeps it apart from one armed with interval 0.
  int interval(AcqTimer timer) const {
    const auto it = intervals.find(timer);
    return it == intervals.end() ? -1 : it->second;
  }
  std::map<AcqTimer, int> intervals;
};

// One call the controller made, with its arguments.
struct LinkCall {
  std::string name;
  std::vector<std::int32_t> args;
};

class ScriptedLink : public ScopeLink {
 public:
  std::int32_t realtimeStart(const std::array<std::int32_t, 4>& s) override {
    return take("RealtimeStart", {s[0], s[1], s[2], s[3]});
  }
  std::int32_t realtimeStop() override { return take("RealtimeStop", {}); }
  std::int32_t captureSetCh(const std::array<std::int32_t, 4>& s, std::int32_t mode) override {
    return take("CaptureSetCh", {s[0], s[1], s[2], s[3], mode});
  }
  std::int32_t captureSetTrigger(std::int16_t mode, std::int16_t ch, std::int16_t edge, std::int16_t style,
                                 std::int32_t level) override {
    return take("CaptureSetTrigger", {mode, ch, edge, style, level});
  }
  std::int32_t captureLogStart(std::int32_t count, std::int32_t pre, std::int32_t interval) override {
    return take("CaptureLogStart", {count, pre, interval});
  }
  std::int32_t captureLogStatus(std::int16_t& status) override {
    // The status is taken before take() runs, so it is set even when the scripted result is an
    // error, and a status pushed by a hook serves the next call. With {0, 1} queued, the third
    // call reports 2.
    status = statusAnswers.empty() ? std::int16_t{2} : statusAnswers.front();
    if (!statusAnswers.empty()) statusAnswers.pop_front();
    return take("CaptureLogStatus", {});
  }
  std::int32_t captureStart() override { return take("CaptureStart", {}); }
  std::int32_t captureLogStop() override { return take("CaptureLogStop", {}); }
  std::int32_t captureStop() override { return take("CaptureStop", {}); }
  void realtimeStopEnded() override { (void)take("RealtimeStopEnded", {}); }

  // The next answers of a command, used up in order; afterwards 0.
  void answer(const std::string& name, std::vector<std::int32_t> results) {
    // Appends, so answers given in two steps run on: {5} and then {7} yield 5, 7 and then 0.
    auto& q = results_[name];
    q.insert(q.end(), results.begin(), results.end());
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const LinkCall& c : calls) n += c.name == name ? 1 : 0;
    return n;
  }
  // Points into calls, so the pointer is valid only until the next command is logged, which may
  // reallocate the vector. It is null if the command was never called.
  const LinkCall* last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

  std::vector<LinkCall> calls;
  std::deque<std::int16_t> statusAnswers;
  // Runs inside the next call of that command, as window events run while a
  // wrapper waits; used up once.
  std::map<std::string, std::function<void()>> during;

 private:
  std::int32_t take(const std::string& name, std::vector<std::int32_t> args) {
    // Logged before the hook runs, so the hook finds its own command in calls, and commands it
    // issues itself come later in the log.
    calls.push_back({name, std::move(args)});
    if (auto it = during.find(name); it != during.end()) {
      // Moved out and erased before it runs: the hook may then call the same command without
      // entering itself again, or install a new hook under that name.
      auto f = std::move(it->second);
      during.erase(it);
      f();
    }
    // Looked up only after the hook, so a hook can still script the result of the call it runs in.
    // A nested call of the same command uses up the earlier answer.
    auto& q = results_[name];
    if (q.empty()) return 0;
    const std::int32_t r = q.front();
    q.pop_front();
    return r;
  }
  std::map<std::string, std::deque<std::int32_t>> results_;
};

}  // namespace tev::scope::testing
