/*
 * Builds a MainModel that runs without a window or a drive and leaves its effects where a test can
 * read them. start() makes the model from the recording host, the context of LinkTest and
 * options(). Calls of the model then reach ScriptedLine through handlers on the fake control, and
 * reach FakeMainHost as log entries, flags and counters. Handlers, ports, definition steps and
 * clock look up fixture members when they are called, so a test may change those after start().
 * The script only starts an upload: the model waits until the test sends records through record()
 * or deliverUploads().
 */
#pragma once
// A fixture for the main window's model: a recording host in place of the Qt
// window, a scripted drive line on the fake control, definition steps that
// succeed, and the program-wide state and data model put back afterwards.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/link_fixture.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/main/main_model.h"

namespace tev::shell::testing {

// Keeps what the model asks of its window. Calls whose order or presence matters go to the log as
// text, states become flags, and questions are answered from public fields that a test sets
// beforehand.
class FakeMainHost : public MainHost {
 public:
  std::vector<std::string> log;
  bool progress = false;
  double progressValue = 0;
  double progressMax = 0;
  std::int32_t progressCaption = 0;
  int progressSteps = 0;
  std::vector<std::string> messages;
  std::vector<std::string> errorWindows;
  bool ended = false;
  bool quitTimer = false;
  bool monitorIsRunning = false;
  int renders = 0;
  int reboots = 0;
  RecordingReceiver mainWindow;
  // Runs at every render: a look at what the window would show now.
  std::function<void()> onRender;

  void render() override {
    // The count rises before the hook runs, so the hook sees its own render included.
    ++renders;
    if (onRender) onRender();
  }
  void focusMain() override {}
  void changeMousePointer(std::int16_t c) override { log.push_back("pointer " + std::to_string(c)); }
  bool minimized() const override { return false; }
  void saveWindowRect() override { log.push_back("saveRect"); }
  void restoreWindowRect() override { log.push_back("restoreRect"); }
  ui::DriveReceiver& receiver() override { return mainWindow; }
  void showProgress(std::int32_t caption, double max) override {
    progress = true;
    progressCaption = caption;
    progressMax = max;
    progressValue = 0;
    log.push_back("progress " + std::to_string(caption));
  }
  void stepProgress() override {
    // Steps count only between showProgress and closeProgress. progressValue restarts with each
    // window while progressSteps adds up over the host's life.
    if (progress) {
      progressValue += 1;
      ++progressSteps;
    }
  }
  void fillProgress() override { progressValue = progressMax; }
  void closeProgress() override {
    progress = false;
    log.push_back("closeProgress");
  }
  bool progressShown() override { return progress; }
  void focusProgress() override { log.push_back("focusProgress"); }
  void showConnectionError(const std::string& text) override { errorWindows.push_back(text); }
  void showMessage(const std::string& text) override { messages.push_back(text); }
  void closeSplash() override { log.push_back("closeSplash"); }
  // The drive globals whose family the variant file load logs.
  const services::DriveGlobals* drive = nullptr;
  // Reads through the drive pointer without a null check, so SetUp sets the pointer before a model
  // exists.
  void loadVariantFile() override { log.push_back("vLoadDefFile " + std::to_string(drive->wDriveFamily)); }
  void stopAction() override { log.push_back("StopAction"); }
  void rebootForm() override { ++reboots; }
  void unloadOtherWindows() override { log.push_back("unloadOthers"); }
  // Whether the windows' questions let the main window go on.
  bool editedWindowsClose = true;
  bool closeEditedWindows() override {
    log.push_back("closeEdited");
    return editedWindowsClose;
  }
  void unloadLinkLostWindows() override { log.push_back("unloadLinkLost"); }
  bool monitorRunning() override { return monitorIsRunning; }
  void checkScopeMode() override {}
  bool setParamShown() override { return false; }
  void startQuitTimer() override { quitTimer = true; }
  void stopQuitTimer() override { quitTimer = false; }
  void closeMain() override { log.push_back("closeMain"); }
  void endProgram() override { ended = true; }
};

// A drive line on the fake control: drives by channel with their base
// strings, and the answers of a drive that passes every phase.
struct ScriptedLine {
  std::map<std::int32_t, std::string> drives;  // channel -> base string
  // 0x21 is 0x20 + 0x01: bit 0 set lets the start-up check pass, and bit 0x10 clear makes the
  // sequence open the protected parameters.
  std::int32_t reg1 = 0x21;                    // normal state, bit 5 (tools)
  std::string version = "TEVJ6A:1.02:3FA0";
  std::int32_t t0 = 10;
  std::int16_t inBits = 16, outBits = 8, inRegs = 2, outRegs = 2;
  std::int32_t motorless = 0;
  std::int32_t baseParam0 = 1;    // drive kind
  std::int32_t baseParam50 = 4;   // motor type bit
  bool portOpens = true;
  std::vector<std::int16_t> secretModes;  // SecretParam requests, in order
  std::int32_t eventQueue = 0;
};

class MainModelTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Settings go to the temporary folder from here on. This has to stand before the model is
    // made, because the model loads and saves the user's file.
    env_ = std::make_unique<tev::testing::ScopedEnv>("TEV_CONFIG_DIR", config_.path().string());
    host.drive = &context.drive;
    context.texts.lang.clear();
    context.texts.msg.clear();
    // Both tables are emptied and given just the texts the tests compare with, so titles and
    // messages do not depend on installed data.
    context.texts.lang.loadRecords(
        "9904,支援ツール,TevH6 Support Tool,,\r\n9930,J6,TevJ6,,\r\n9931,L6,TevL6,,\r\n9932,N6,TevN6,,\r\n");
    context.texts.msg.loadRecords(
        "24,読めません,cannot be read,,\r\n19,異常,The drive reports an alarm.,,\r\n125,応答なし,No answer.,,\r\n");
    context.settings.wLanguage = 1;
    context.settings.wComPort = 0;
    context.settings.wActiveCh = 0;
    context.settings.wConnectMode = 1;
    context.settings.wCommT0 = 10;
    context.connection.boFeatureTools = true;
    context.connection.boFeatureFRA = true;
    // The clock starts at its epoch and moves only when a test adds to now, so time-outs are
    // reached without waiting.
    now = std::chrono::steady_clock::time_point{};
    scriptLine();
  }
  void TearDown() override {
    context.texts.lang.clear();
    context.texts.msg.clear();
    LinkTest::TearDown();
  }

  MainModel::Options options() {
    MainModel::Options o;
    // Gives a copy of steps as they are at the call. A test that replaces steps after start()
    // therefore changes what a later family load runs.
    o.definitionSteps = [this] { return steps; };
    o.ports = [this](std::vector<std::string>& ports, std::vector<std::string>& names) {
      ports = portList;
      for (const auto& p : portList) names.push_back("Serial (COM" + p + ")");
      return !portList.empty();
    };
    o.clock = [this] { return now; };
    return o;
  }

  // Makes the model and runs its load and first activation.
  MainModel& start() {
    // The new model is made before the old one is destroyed. References from an earlier start()
    // dangle afterwards, which matters to tests that call it in a loop.
    model_ = std::make_unique<MainModel>(host, context, options());
    EXPECT_TRUE(model_->Load());
    model_->Activate();
    return *model_;
  }

  void scriptLine();
  // One upload record, as the router hands it to the main window.
  void record(std::int32_t key, std::int32_t count, std::int16_t final, std::int32_t comNo, std::int16_t no,
              std::int32_t value = 0, const std::string& name = "P") {
    ui::DriveAnswer a;
    a.wComNo = comNo;
    a.hD1 = no;
    a.hD2 = 1;  // attribute: a valid entry
    a.wD1 = 0;
    a.wD2 = value;
    a.strPrompt = name;
    // The key must be the one its upload was started with (1, 2 or 3 in scriptLine). A final of 0
    // means more follow, 1 marks the last record and -1 an aborted upload.
    model_->RecvCycle(0, key, count, final, a);
  }
  // The three uploads of a drive with `params` parameters and `monitors` monitors.
  void deliverUploads(int params = 3, int monitors = 2) {
    // With params = 3 the finals are 0, 0, 1. The values are 10 times the index, and the monitors
    // below are numbered from 300.
    for (int i = 0; i < params; ++i) record(1, i, i + 1 == params ? 1 : 0, amp::kComParamList, static_cast<std::int16_t>(i), 10 * i, "Param" + std::to_string(i));
    for (int i = 0; i < params; ++i) record(2, i, i + 1 == params ? 1 : 0, amp::kComParamInfo, static_cast<std::int16_t>(i));
    for (int i = 0; i < monitors; ++i) record(3, i, i + 1 == monitors ? 1 : 0, amp::kComMonitorList, static_cast<std::int16_t>(300 + i), 0, "Mon" + std::to_string(i));
  }
  // Opens the port of the first listed COM number and scans.
  void openPort() {
    // Index 0 is the first entry of portList, so the list must not be empty here.
    model_->cmbPortClick(0);
    model_->optPortOnClick();
  }

  FakeMainHost host;
  ScriptedLine line;
  std::vector<std::string> portList = {"3"};
  std::vector<DefinitionStep> steps = {{"Parameter Files", [] { return 0; }}};
  std::chrono::steady_clock::time_point now;
  std::unique_ptr<MainModel> model_;

 private:
  tev::testing::TempDir config_;
  // Declared after config_ and so destroyed before it: the environment stops naming the folder
  // before the folder goes.
  std::unique_ptr<tev::testing::ScopedEnv> env_;
};

inline void MainModelTest::scriptLine() {
  // The handlers keep a pointer to line, not a copy, so a drive added or removed later changes the
  // next answer.
  ScriptedLine* l = &line;
  amp->on(amp::kOpenPort, [l](std::span<Variant>, Variant* r) {
    *r = Variant(l->portOpens ? amp::RET_OK : amp::RET_NG);
    return automation::S_OK;
  });
  amp->returns(amp::kClosePort, 0);
  // A channel opens exactly when drives has an entry for it, which is how a scan tells used
  // channels from empty ones.
  amp->on(amp::kOpenCh, [l](std::span<Variant> args, Variant* r) {
    *r = Variant(l->drives.count(FakeAmp::in(args, 0)) ? amp::RET_OK : amp::RET_NG);
    return automation::S_OK;
  });
  amp->returns(amp::kCloseCh, 0);
  amp->on(amp::kGetEventQue, [l](std::span<Variant>, Variant* r) {
    *r = Variant(l->eventQueue);
    return automation::S_OK;
  });
  amp->on(amp::kGetBaseString, [l](std::span<Variant> args, Variant* r) {
    const auto found = l->drives.find(FakeAmp::in(args, 0));
    const std::size_t n = args.size();
    // The control returns the text as its result and the status through its last argument, so a
    // missing drive gives an empty text with RET_TIMEOUT.
    args[n - 1].setThrough(Variant(found == l->drives.end() ? amp::RET_TIMEOUT : amp::RET_OK));
    *r = Variant::fromUtf8(found == l->drives.end() ? "" : found->second);
    return automation::S_OK;
  });
  amp->on(amp::kGetParam, [l](std::span<Variant> args, Variant* r) {
    const std::int32_t no = FakeAmp::in(args, 1);
    // Parameter 320 reads as the status register. Other parameters read as 0 and succeed.
    FakeAmp::out(args, 5, Variant(no == 320 ? l->reg1 : std::int32_t{0}));
    args[args.size() - 1].setThrough(Variant(amp::RET_OK));
    *r = Variant::fromUtf8("");
    return automation::S_OK;
  });
  amp->answers(amp::kSetT0, 0);
  amp->answers(amp::kGetT0, 0, "", [l](std::span<Variant> args) { FakeAmp::out(args, 1, Variant(l->t0)); });
  amp->on(amp::kGetVersion, [l](std::span<Variant> args, Variant* r) {
    args[args.size() - 1].setThrough(Variant(amp::RET_OK));
    *r = Variant::fromUtf8(l->version);
    return automation::S_OK;
  });
  amp->answers(amp::kBPR, 0, "", [l](std::span<Variant> args) {
    FakeAmp::out(args, 3, Variant(FakeAmp::in(args, 1) == 50 ? l->baseParam50 : l->baseParam0));
  });
  amp->answers(amp::kPSDR, 0, "SN-000123");
  amp->answers(amp::kGetAdjustString, 0, "ADJ-0001");
  amp->answers(amp::kGetIOCount, 0, "", [l](std::span<Variant> args) {
    FakeAmp::out(args, 1, Variant(l->inBits));
    FakeAmp::out(args, 2, Variant(l->outBits));
    FakeAmp::out(args, 3, Variant(l->inRegs));
    FakeAmp::out(args, 4, Variant(l->outRegs));
  });
  amp->answers(amp::kReferMotorless, 0, "", [l](std::span<Variant> args) {
    FakeAmp::out(args, 1, Variant(l->motorless));
    FakeAmp::out(args, 2, Variant(std::int32_t{1}));
    FakeAmp::out(args, 3, Variant(std::int32_t{0}));
  });
  amp->answers(amp::kSecretParam, 0, "", [l](std::span<Variant> args) {
    // The requested modes are kept in order, so a test can see that an opening (1) was followed by
    // a closing (0).
    l->secretModes.push_back(static_cast<std::int16_t>(FakeAmp::in(args, 1)));
  });
  // The last numbers are the keys handed out for the three uploads. record() must use the same
  // ones or the model cannot match its records.
  amp->starts(amp::kParamStart, 0, 1);
  amp->starts(amp::kParamInfoStart, 0, 2);
  amp->starts(amp::kMonitorStart, 0, 3);
  amp->answers(amp::kInit, 0);
  amp->on(amp::kCycleTime, [](std::span<Variant>, Variant*) { return automation::S_OK; });
  amp->on(amp::kBaudRate, [](std::span<Variant>, Variant*) { return automation::S_OK; });
}

}  // namespace tev::shell::testing
