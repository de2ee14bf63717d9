#pragma once
// Stand-ins for the filter panel's and filter tools' surroundings: a drive
// link over a map of parameter values that logs every request and can refuse
// a read, a write or the store; a busy view that records what the reading
// showed; the tools' window; a scripted key-state source; a library that
// fails on purpose or hands the calls on to the real one.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "autofilter/autofilter.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/tuning/filter_panel.h"
#include "tool/tuning/filter_tools.h"
#include "tool/tuning/fra_record.h"
#include "tool/tuning/servo_config.h"

namespace tev::tuning::testing {

class FakeFilterLink : public FilterLink {
 public:
  bool open = true;
  std::map<std::int32_t, std::int32_t> drive;  // the drive's values
  std::set<std::int32_t> refuseGet;
  std::set<std::int32_t> refuseSet;
  // The result a refused write gives (a link failure's, or the drive's).
  std::int32_t refusal = 1;
  bool refuseRegist = false;
  // Runs before the write of that parameter (the main window's Stop
  // arriving while the registration waits, a forced close).
  std::map<std::int32_t, std::function<void()>> beforeSet;
  bool lost = false;
  std::vector<std::string> requests;  // "get 20", "set 98=0", "regist"
  int pumps = 0;

  bool portOpen() const override { return open; }
  std::int32_t getParam(std::int32_t no, std::int32_t& value) override {
    requests.push_back("get " + std::to_string(no));
    if (refuseGet.count(no)) return 1;
    value = drive[no];
    return 0;
  }
  std::int32_t setParam(std::int32_t no, std::int32_t value) override {
    if (auto before = beforeSet.find(no); before != beforeSet.end()) {
      const std::function<void()> once = std::move(before->second);
      beforeSet.erase(before);
      once();
    }
    requests.push_back("set " + std::to_string(no) + "=" + std::to_string(value));
    if (refuseSet.count(no)) return refusal;
    drive[no] = value;
    return 0;
  }
  std::int32_t registParam() override {
    requests.push_back("regist");
    return refuseRegist ? 1 : 0;
  }
  void pumpEvents() override { ++pumps; }
  bool linkLost() const override { return lost; }
};

class RecordingBusy : public FilterBusyView {
 public:
  bool frameEnabled = true;
  bool progressShown = false;
  int progressShows = 0;
  std::int32_t progressMax = -1;
  std::int32_t progressCaption = -1;
  std::vector<std::int32_t> progressValues;
  std::int16_t pointer = 0;
  int focused = 0;

  void setFrameEnabled(bool enabled) override { frameEnabled = enabled; }
  void showProgress(std::int32_t max, std::int32_t captionId) override {
    progressShown = true;
    ++progressShows;
    progressMax = max;
    progressCaption = captionId;
  }
  void setProgressValue(std::int32_t value) override { progressValues.push_back(value); }
  void closeProgress() override { progressShown = false; }
  // Runs once inside the next pointer change, before it lands, as the
  // program's events run while it sets the pointer window by window.
  std::function<void()> duringPointer;
  void setPointer(std::int16_t p) override {
    if (duringPointer) std::exchange(duringPointer, nullptr)();
    pointer = p;
  }
  void focusWindow() override { ++focused; }
};

class RecordingToolsView : public FilterToolsView {
 public:
  std::vector<std::string> plain;
  std::vector<std::string> messages;
  std::string log;
  int dialogs = 0;
  std::int32_t dialogResult = 2;
  AutoFilterSettings dialogEdit{};  // what OK leaves in udServoConfig

  void plainMessage(const std::string& text) override { plain.push_back(text); }
  std::int32_t showMessage(const std::string& text, std::int32_t, const std::string&) override {
    messages.push_back(text);
    return 1;
  }
  void appendLog(const std::string& text) override { log += text; }
  std::int32_t showServoConfig() override;
  // The program's drive work the registration holds.
  shell::JobRegistry work;
  shell::JobRegistry::Job holdDrive(std::int32_t workTextId) override {
    return work.begin(std::to_string(workTextId));
  }
};

inline std::int32_t RecordingToolsView::showServoConfig() {
  ++dialogs;
  if (dialogResult == kModalOk) udServoConfig = dialogEdit;
  return dialogResult;
}

// Keys by script: the state each key reports at its next queries, in turn;
// after the script a key reads as up. Every query is recorded.
class ScriptedKeys : public windows::KeySource {
 public:
  std::map<windows::Key, std::vector<windows::KeyState>> script;
  std::vector<windows::Key> queries;
  windows::KeyState query(windows::Key key) override {
    queries.push_back(key);
    std::vector<windows::KeyState>& left = script[key];
    if (left.empty()) return {};
    const windows::KeyState state = left.front();
    left.erase(left.begin());
    return state;
  }
  // `key` held down through every query.
  void hold(windows::Key key) { script[key] = std::vector<windows::KeyState>(8, {true, false}); }
};

// The real library by default; `fail` makes each call fail after writing
// garbage into its output, as a failing call may.
class SwitchableLibrary : public FilterLibrary {
 public:
  explicit SwitchableLibrary(FilterLibrary& real) : real_(real) {}
  bool fail = false;
  std::int32_t lastCount = -1;
  std::vector<BodePoint> lastInput;

  std::int32_t wCalcRawBodeData(const FilterSet& now, const BodePoint* in, std::int32_t count,
                                BodePoint* out) override {
    seen(in, count);
    if (fail) return spoil(out, count);
    return real_.wCalcRawBodeData(now, in, count, out);
  }
  std::int32_t wAdjustPrameter(const FilterSet& now, const FilterSet& next, const BodePoint* in, std::int32_t count,
                               BodePoint* out) override {
    seen(in, count);
    if (fail) return spoil(out, count);
    return real_.wAdjustPrameter(now, next, in, count, out);
  }
  std::int32_t wExecAutoFilter(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                               const BodePoint* in, BodePoint* out, std::int32_t count) override {
    seen(in, count);
    if (fail) return spoil(out, count);
    return real_.wExecAutoFilter(now, rec, settings, in, out, count);
  }

 private:
  void seen(const BodePoint* in, std::int32_t count) {
    lastCount = count;
    lastInput.assign(in, in + count);
  }
  static std::int32_t spoil(BodePoint* out, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) out[i] = {123.0f, 45.0f, 6.0f};
    return -1;
  }
  FilterLibrary& real_;
};

// Fills the measured records with `curve` (frequency, dB, degrees).
inline void fillRecords(FraData& data, const std::vector<BodePoint>& curve) {
  data.vClearFraData();
  for (std::size_t i = 0; i < curve.size() && i < static_cast<std::size_t>(kFraRecords); ++i) {
    FraRecord& r = data[static_cast<int>(i)];
    r.dF = curve[i].fFreq;
    r.dMag = curve[i].fMag;
    r.dPhase = curve[i].fPhase;
  }
  data.wFraCount = static_cast<std::int32_t>(std::min<std::size_t>(curve.size(), kFraRecords));
}

}  // namespace tev::tuning::testing
