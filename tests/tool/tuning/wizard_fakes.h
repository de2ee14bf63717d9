#pragma once
// Stand-ins around the servo tuning wizard's model: a scripted drive (status
// words, parameter values and refusals, the requests it was sent), a view that
// records messages and write-progress steps and closes through the model's
// close rules, timers that tests fire, and the model wired to them.

#include <functional>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "tests/tool/tuning/filter_fakes.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/table_model.h"
#include "tool/shell/context/job_registry.h"
#include "tool/services/model/value_tables.h"
#include "tool/tuning/wizard_model.h"

namespace tev::tuning::testing {

class ScriptedWizardLink : public WizardLink {
 public:
  explicit ScriptedWizardLink(model::ValueTables& values) : values_(values) {}

  std::uint32_t word1 = 0;
  std::uint32_t word2 = 0;
  std::map<std::int32_t, std::int32_t> params;
  std::set<std::int32_t> refuseGet;
  std::int32_t registResult = 0;
  std::int32_t tableStartResult = 0;
  // What arrives while the table upload's start lets window events run.
  std::function<void()> duringTableStart;
  std::int32_t changeModeResult = 0;
  // What arrives while a request for the operation right lets window events run.
  std::function<void()> duringChangeMode;
  std::int32_t servoResult = 0;
  std::int32_t moveResult = 0;
  std::int32_t resetResult = 0;
  std::int32_t abortResult = 0;
  std::int32_t adjustResult = 0;
  int aborts = 0;
  int adjustments = 0;
  std::vector<bool> servoRequests;
  std::vector<std::int16_t> moveStarts;
  int resets = 0;
  std::vector<std::int32_t> reads;
  std::vector<std::pair<std::int32_t, std::int32_t>> writes;
  std::vector<std::int32_t> modes;
  int tableStarts = 0;
  int registers = 0;
  int statusReads = 0;
  // Runs at each pump (a click or tick arriving between items).
  std::function<void()> onPump;
  // The link failed (the program's re-initialisation is needed).
  bool lost = false;
  // Parameters whose write the drive refuses, with the result it gives.
  std::map<std::int32_t, std::int32_t> refuseSet;
  // Runs before the write of that parameter (the main window's Stop
  // arriving while it waits, a forced close).
  std::map<std::int32_t, std::function<void()>> beforeSet;
  // Runs after each status read (the drive moving on).
  std::function<void()> onStatusRead;

  bool linkLost() const override { return lost; }

  std::int32_t getParam(std::int32_t no, std::int32_t& value) override {
    reads.push_back(no);
    if (refuseGet.count(no)) return -1;
    value = params[no];
    if (model::ParamValue* entry = values_.valueFor(no)) entry->wValue = value;
    return 0;
  }
  std::int32_t setParam(std::int32_t no, std::int32_t value) override {
    if (auto before = beforeSet.find(no); before != beforeSet.end()) {
      const std::function<void()> once = std::move(before->second);
      beforeSet.erase(before);
      once();
    }
    writes.emplace_back(no, value);
    if (auto refused = refuseSet.find(no); refused != refuseSet.end()) return refused->second;
    params[no] = value;
    return 0;
  }
  std::int32_t changeMode(std::int32_t auth) override {
    modes.push_back(auth);
    if (duringChangeMode) std::exchange(duringChangeMode, {})();
    if (changeModeResult == 0) word1 = auth == kAuthRs ? (word1 | kStatusAuthRs) : (word1 & ~kStatusAuthRs);
    return changeModeResult;
  }
  std::int32_t registParam() override {
    ++registers;
    return registResult;
  }
  std::int32_t tableStart() override {
    ++tableStarts;
    if (duringTableStart) duringTableStart();
    return tableStartResult;
  }
  std::int32_t servoControl(bool on) override {
    servoRequests.push_back(on);
    return servoResult;
  }
  std::int32_t moveStart(std::int16_t table) override {
    moveStarts.push_back(table);
    return moveResult;
  }
  std::int32_t moveAbort() override {
    ++aborts;
    return abortResult;
  }
  std::int32_t adjustLimit() override {
    ++adjustments;
    return adjustResult;
  }
  std::int32_t resetError() override {
    ++resets;
    return resetResult;
  }
  void readStatus1() override {
    ++statusReads;
    if (onStatusRead) onStatusRead();
  }
  void readStatus2() override {}
  std::uint32_t status1() const override { return word1; }
  std::uint32_t status2() const override { return word2; }
  void pumpEvents() override {
    if (onPump) onPump();
  }

  // How many times the 20 bound rows were all read.
  int fullReads() const {
    int n = 0;
    for (std::size_t i = 0; i + kBindRows <= reads.size(); ++i) {
      bool all = true;
      for (int r = 0; r < kBindRows && all; ++r) all = reads[i + static_cast<std::size_t>(r)] == udParamBind[static_cast<std::size_t>(r)].number;
      n += all ? 1 : 0;
    }
    return n;
  }

 private:
  model::ValueTables& values_;
};

class FiredTimers : public WizardTimers {
 public:
  std::set<WizardTimer> on;
  void start(WizardTimer timer) override { on.insert(timer); }
  void stop(WizardTimer timer) override { on.erase(timer); }
  bool running(WizardTimer timer) const override { return on.count(timer) > 0; }
};

class RecordingWizardView : public WizardView {
 public:
  WizardModel* model = nullptr;
  std::set<std::string> shownWindows;
  bool visible = true;
  std::vector<std::int32_t> messages;
  std::vector<std::string> plain;
  std::int32_t answer = 6;
  bool closed = false;
  int stopActions = 0;
  std::vector<std::string> writeLabels;
  std::vector<std::int32_t> writeValues;
  bool writeFailedMarked = false;
  bool writeEnded = false;
  int changes = 0;
  bool fullFrequency = true;
  // The windows shown or given the focus, in order.
  std::vector<std::string> windowsShown;
  int displaySlotTaken = 0;
  // The tables the editor was opened for; what it answers.
  std::vector<std::int32_t> edited;
  bool editorChanges = false;

  // The program's drive work the wizard holds, and the texts it told.
  shell::JobRegistry work;
  std::vector<std::string> texts;

  void stateChanged() override { ++changes; }
  std::int32_t showMessage(std::int32_t id, std::int32_t) override {
    messages.push_back(id);
    return answer;
  }
  void showText(const std::string& text) override { texts.push_back(text); }
  shell::JobRegistry::Job holdDrive(std::int32_t workTextId, std::function<void()> interrupt) override {
    return work.begin(services::csGetLangText(workTextId), nullptr, std::move(interrupt));
  }
  void plainMessage(std::string_view text) override { plain.emplace_back(text); }
  bool windowShown(std::string_view name) const override { return shownWindows.count(std::string(name)) > 0; }
  bool wizardShown() const override { return visible && !closed; }
  void stopAction() override { ++stopActions; }
  // The link's pending events have run by the time a test looks.
  void afterLinkEvents(std::function<void()> step) override { step(); }
  bool closeWindow() override {
    if (!model->queryUnload()) return false;
    model->unload();
    closed = true;
    return true;
  }
  // The program's forced close after a link failure.
  void forceClose() {
    model->queryUnload(true);
    model->unload(true);
    closed = true;
  }
  bool useFullFrequencyWindow() const override { return fullFrequency; }
  void showWindow(std::string_view name) override {
    windowsShown.emplace_back(name);
    shownWindows.insert(std::string(name));
  }
  void takeDisplaySlot() override { ++displaySlotTaken; }
  bool editTableEntry(std::int32_t table) override {
    edited.push_back(table);
    return editorChanges;
  }
  void writeStart(std::int32_t) override {
    writeLabels.clear();
    writeValues.clear();
    writeFailedMarked = false;
    writeEnded = false;
  }
  void writeLabel(const std::string& text) override { writeLabels.push_back(text); }
  void writeValue(std::int32_t value) override { writeValues.push_back(value); }
  void writeFailed() override { writeFailedMarked = true; }
  void writeEnd() override { writeEnded = true; }
};

// A record of the table upload.
inline ui::DriveAnswer tableRecord(std::int16_t table, std::int16_t reg = 0, std::int16_t param0 = 0,
                                   std::int32_t param1 = 0) {
  ui::DriveAnswer a;
  a.wComNo = kTableUploadCommand;
  a.hD1 = table;
  a.hD2 = reg;
  a.hD3 = param0;
  a.wD1 = param1;
  return a;
}

// The whole table upload as the drive sends it: tables 0 to 64, the last
// record final; `entry` makes a table's record (by default its number alone).
inline void sendTables(WizardModel& model, const std::function<ui::DriveAnswer(std::int16_t)>& entry = {}) {
  for (std::int16_t table = 0; table <= kLastTableNo && !model.unloaded(); ++table) {
    model.RecvCycle(table, table == kLastTableNo ? 1 : 0, entry ? entry(table) : tableRecord(table));
  }
}

// The model over the stand-ins, loaded.
struct WizardRig {
  model::ValueTables values;
  model::TableModel tables;
  ScriptedWizardLink link{values};
  RecordingWizardView view;
  RecordingBusy busy;
  FiredTimers timers;
  WizardModel model{values, tables, link, view, busy, timers};

  WizardRig() {
    view.model = &model;
    model.load();
  }
  // A status poll tick, if the poll runs.
  bool tick() {
    if (!timers.running(WizardTimer::Status)) return false;
    model.timStatusTick();
    return true;
  }
};

}  // namespace tev::tuning::testing
