#pragma once
// The drive of the terminal's monitor models, answered by the test: what each
// call returns, the program's stored status words (a successful status read
// stores the drive's), a step that runs inside each read as window events
// run while a wrapper waits, and the calls in order.

#include <functional>
#include <string>
#include <vector>

#include "tool/terminal/monitor_link.h"

namespace tev::terminal::testing {

class ScriptedMonitorLink final : public MonitorLink {
 public:
  // The drive's answers.
  std::int32_t statusResult = 0;
  StatusWords driveWords;
  std::int32_t startResult = 0;
  std::int32_t stopResult = 0;
  std::int32_t monitorResult = 0;
  std::int32_t monitorValue = 0;
  // The program's status registers.
  StatusWords stored;
  // Runs inside each read, before it returns.
  std::function<void()> duringRead = [] {};

  // What the model asked, in order: "readStatusWords", "readStatusWord1",
  // "start", "stop", "keep", "stopEnded JOB", "readFieldbusMonitor 50".
  std::vector<std::string> calls;
  std::vector<StreamSources> starts;

  std::int32_t readStatusWords() override {
    calls.emplace_back("readStatusWords");
    return statusRead();
  }
  std::int32_t readStatusWord1(std::uint32_t& word) override {
    calls.emplace_back("readStatusWord1");
    const std::int32_t result = statusRead();
    word = stored.reg1;
    return result;
  }
  StatusWords storedStatusWords() const override { return stored; }
  std::int32_t startStream(const StreamSources& sources) override {
    calls.emplace_back("start");
    starts.push_back(sources);
    return startResult;
  }
  std::int32_t stopStream() override {
    calls.emplace_back("stop");
    return stopResult;
  }
  void keepRefusedStop() override { calls.emplace_back("keep"); }
  void stopEndedStream(const std::string& job) override { calls.push_back("stopEnded " + job); }
  std::int32_t readFieldbusMonitor(std::int32_t number, std::int32_t& value) override {
    calls.push_back("readFieldbusMonitor " + std::to_string(number));
    duringRead();
    if (monitorResult == 0) value = monitorValue;
    return monitorResult;
  }

 private:
  std::int32_t statusRead() {
    duringRead();
    if (statusResult == 0) stored = driveWords;
    return statusResult;
  }
};

}  // namespace tev::terminal::testing
