#pragma once
// The connection sequence on its own: a recording host in place of the main
// window, and the scripted drive line of the main window's tests on a fake
// control that tags every request with the phase that sent it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/tool/shell/main_fixture.h"
#include "tool/shell/sequence/connection_sequence.h"

namespace tev::shell::testing {

// The host calls, each with the phase that made it.
class RecordingSequenceHost : public SequenceHost {
 public:
  struct HostCall {
    std::int32_t phase;
    std::string call;
  };

  std::function<std::int32_t()> phase;  // the sequence's wInitPhase
  std::vector<HostCall> calls;
  std::int32_t channel = 0;    // chosenChannel()
  bool definitionsLoad = true;  // reloadDefinitions()
  std::string failureText;      // the text of showStartupFailure
  RecordingReceiver receiver;

  void lockForSequence() override { note("lock"); }
  void stepProgress() override { note("step"); }
  void fillProgress() override { note("fill"); }
  void showStopCaption() override { note("stopCaption"); }
  void closeProgress() override { note("closeProgress"); }
  std::int32_t chosenChannel() override {
    note("chosenChannel");
    return channel;
  }
  void loadVariantFile() override { note("loadVariantFile"); }
  bool reloadDefinitions() override {
    note("reloadDefinitions");
    return definitionsLoad;
  }
  void connectionReady() override { note("connectionReady"); }
  void showDriveName() override { note("showDriveName"); }
  void connectionDone() override { note("connectionDone"); }
  void showStartupFailure(const std::string& text) override {
    failureText = text;
    note("startupFailure");
  }
  void portNotReopened() override { note("portNotReopened"); }
  void restoreAfterFailure() override { note("restoreAfterFailure"); }
  ui::DriveReceiver& uploadReceiver() override { return receiver; }
  std::int32_t uploadWaitPhase = 0;  // the phase of the last uploadWaitBegins()
  void uploadWaitBegins() override { uploadWaitPhase = phase ? phase() : -1; }

  // Ready for a new run: nothing recorded, every answer a success.
  void reset() {
    calls.clear();
    channel = 0;
    definitionsLoad = true;
    failureText.clear();
  }

  // The calls made in `p`, in order.
  std::vector<std::string> callsIn(std::int32_t p) const {
    std::vector<std::string> found;
    for (const auto& c : calls) {
      if (c.phase == p) found.push_back(c.call);
    }
    return found;
  }
  // The calls from the `from`-th on.
  std::vector<std::string> callsFrom(std::size_t from) const {
    std::vector<std::string> found;
    for (std::size_t i = from; i < calls.size(); ++i) found.push_back(calls[i].call);
    return found;
  }

 private:
  void note(const char* call) { calls.push_back({phase ? phase() : -1, call}); }
};

// The fake control that also notes, for every request but the busy checks,
// the phase that sent it: "GetParam 320", "SecretParam 1", "BPR 50", ... (the
// member's name, then for the parameter reads and the protected-parameter
// switch their number or mode).
class PhaseTaggingAmp : public FakeAmp {
 public:
  struct Sent {
    std::int32_t phase;
    std::string request;
    std::int32_t channel;
  };

  std::function<std::int32_t()> phase;
  std::vector<Sent> sent;

  std::vector<std::string> sentIn(std::int32_t p) const {
    std::vector<std::string> found;
    for (const auto& s : sent) {
      if (s.phase == p) found.push_back(s.request);
    }
    return found;
  }
  // The channels the requests went to, the port's own requests left out.
  std::set<std::int32_t> channels() const {
    std::set<std::int32_t> found;
    for (const auto& s : sent) {
      if (s.request != "ClosePort" && s.request != "OpenPort") found.insert(s.channel);
    }
    return found;
  }
  std::vector<std::string> sentFrom(std::size_t from) const {
    std::vector<std::string> found;
    for (std::size_t i = from; i < sent.size(); ++i) found.push_back(sent[i].request);
    return found;
  }

 protected:
  HResult doInvoke(DispId dispid, automation::InvokeKind kind, std::span<Variant> args, Variant* result,
                   automation::InvokeError* error) override {
    const std::int32_t p = phase ? phase() : -1;
    const std::size_t callIndex = calls().size();  // the base logs the call before its handler runs
    const HResult hr = FakeAmp::doInvoke(dispid, kind, args, result, error);
    if (dispid != amp::kGetCommandStatus) {
      const std::vector<std::int32_t> in = calls()[callIndex].inputs;
      sent.push_back({p, describe(dispid, in), in.empty() ? -1 : in[0]});
    }
    return hr;
  }

 private:
  static std::string describe(DispId dispid, const std::vector<std::int32_t>& in) {
    auto second = [&in] { return in.size() > 1 ? " " + std::to_string(in[1]) : std::string(); };
    switch (dispid) {
      case amp::kClosePort: return "ClosePort";
      case amp::kOpenPort: return "OpenPort";
      case amp::kOpenCh: return "OpenCh";
      case amp::kCloseCh: return "CloseCh";
      case amp::kGetParam: return "GetParam" + second();
      case amp::kSetT0: return "SetT0";
      case amp::kGetT0: return "GetT0";
      case amp::kGetVersion: return "GetVersion";
      case amp::kGetBaseString: return "GetBaseString";
      case amp::kBPR: return "BPR" + second();
      case amp::kGetAdjustString: return "GetAdjustString";
      case amp::kPSDR: return "PSDR";
      case amp::kGetIOCount: return "GetIOCount";
      case amp::kReferMotorless: return "ReferMotorless";
      case amp::kSecretParam: return "SecretParam" + second();
      case amp::kParamStart: return "ParamStart";
      case amp::kParamInfoStart: return "ParamInfoStart";
      case amp::kMonitorStart: return "MonitorStart";
      default: return "dispid " + std::to_string(dispid);
    }
  }
};

class SequenceTest : public MainModelTest {
 protected:
  static constexpr const char* kBase = "TEV-J6-0100-STD1-C";

  void SetUp() override {
    MainModelTest::SetUp();
    tagging = std::make_shared<PhaseTaggingAmp>();
    tagging->phase = [this] { return sequence.wInitPhase(); };
    amp = tagging;
    context.attachAmp(amp);
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
    scriptLine();
    line.drives = {{0, kBase}};
    sequenceHost.phase = [this] { return sequence.wInitPhase(); };
  }

  // One upload record, as the main window hands it on.
  void record(std::int32_t key, std::int32_t count, std::int16_t final, std::int32_t comNo, std::int16_t no) {
    ui::DriveAnswer a;
    a.wComNo = comNo;
    a.hD1 = no;
    a.hD2 = 1;  // attribute: a valid entry
    a.strPrompt = "Entry" + std::to_string(no);
    sequence.onRecord(0, key, count, final, a);
  }
  // The whole of one upload: `records` records, the last one final.
  void upload(std::int32_t comNo, int records = 2) {
    for (int i = 0; i < records; ++i) {
      record(1, i, i + 1 == records ? 1 : 0, comNo, static_cast<std::int16_t>(i));
    }
  }
  // A started run, taken through the uploads before `phase` (12 to 14).
  void runToUpload(std::int32_t phase) {
    sequence.start();
    const std::int32_t comNos[] = {amp::kComParamList, amp::kComParamInfo, amp::kComMonitorList};
    for (std::int32_t p = ConnectionSequence::kPhaseParamList; p < phase; ++p) {
      upload(comNos[p - ConnectionSequence::kPhaseParamList]);
    }
  }

  std::shared_ptr<PhaseTaggingAmp> tagging;
  RecordingSequenceHost sequenceHost;
  ConnectionSequence sequence{sequenceHost, context, [this] { return now; }};
};

}  // namespace tev::shell::testing
