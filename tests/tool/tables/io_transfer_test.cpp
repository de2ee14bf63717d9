// The I/O assignment window's transfers without widgets, their restart over
// the stand-in link control: the write of the initial values ends with the
// shared restart step, whose outcomes decide whether message 11 follows (a
// reset refused with a text and a good alarm reset is no failure, and sends
// no SetT0); a transfer stopped by a forced close takes no further step; and
// Apply is refused until a refresh has read everything.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "tests/support/sample_texts.h"
#include "tests/tool/shell/link_fixture.h"
#include "tool/shell/link/restart_hold.h"
#include "tool/shell/common/common_windows.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/io_steps.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/tables/io_transfer.h"

namespace tev::tables {
namespace {

using shell::testing::LinkTest;
namespace amp = shell::amp;

// A drive whose reads all succeed (every bit on the logical bit of its
// number) and whose writes take, unless a test gives a write's code.
class AnsweringReader : public model::IoDrive {
 public:
  bool failBit = false;
  // The codes of the writes (0 takes), and the physical bit whose write is
  // answered with `bitCode`.
  std::int32_t startCode = 0, registCode = 0, logicCode = 0, initCode = 0, registParamCode = 0;
  std::int32_t refusedBit = -1;
  std::int32_t bitCode = -1;
  std::string prompt;  // the drive's text of a refused write
  // Set when the refused bit's write fails: the link is known down from then on.
  bool* downWithRefusedBit = nullptr;
  int reads = 0;
  int bitWrites = 0;
  std::int32_t getIoAssign(std::int16_t, std::int16_t, std::int16_t block, std::int16_t bit, std::int16_t& assign,
                           std::int16_t& logicalBlock, std::int16_t& logicalBit) override {
    ++reads;
    if (failBit && block == 0 && bit == 1) return -1;
    assign = 1;
    logicalBlock = block;
    logicalBit = bit;
    return 0;
  }
  std::int32_t getIoLogic(std::int16_t, std::int32_t& map1, std::int32_t& map2) override {
    map1 = map2 = 0;
    return 0;
  }
  std::int32_t getIoInit(std::int32_t& map1, std::int32_t& map2) override {
    map1 = map2 = 0;
    return 0;
  }
  std::int32_t startAssign() override { return startCode; }
  std::int32_t setAssign(std::int16_t, std::int16_t, std::int16_t block, std::int16_t bit, std::int16_t,
                         std::int16_t, std::string& text) override {
    ++bitWrites;
    if (block * 8 + bit != refusedBit) return 0;
    text = prompt;
    if (downWithRefusedBit) *downWithRefusedBit = true;
    return bitCode;
  }
  std::int32_t registAssign() override { return registCode; }
  std::int32_t setLogic(std::int16_t, const model::IoMapWords&, std::string& text) override {
    text = prompt;
    return logicCode;
  }
  std::int32_t setInit(const model::IoMapWords&, std::string& text) override {
    text = prompt;
    return initCode;
  }
  std::int32_t registParam(std::string& text) override {
    text = prompt;
    return registParamCode;
  }
};

// The window's part: writes that take, the restart over the link wrappers,
// and a record of what the user was told.
class TestPort : public IoTransferPort, public IoTransferLink {
 public:
  explicit TestPort(shell::ProgramContext& context) : context_(context) {}
  AnsweringReader drive;
  std::vector<std::string> told;  // "22", "stopped: report", "48: reads"
  bool readAgain = false;
  bool down = false;  // the link is known to be down
  // The program's drive work the writes hold (none when null).
  shell::JobRegistry* work = nullptr;
  std::deque<std::function<void()>> posted;
  std::function<void()> whileAsked;  // runs while message 22 is up
  bool lostOnceSent = false;         // the link goes once the reset is sent

  IoTransferLink& link() override { return *this; }
  bool online() override { return true; }
  std::int32_t language() override { return 1; }
  model::IoDrive& ioDrive() override { return drive; }
  shell::RestartOutcome restart(const std::function<void()>& sending) override {
    return shell::restartWithHold(context_.wrappers, 0, 30, [&] {
      told.push_back("22");
      if (whileAsked) whileAsked();
      sending();
      // The reset goes out and meets the lost link.
      if (lostOnceSent) down = true;
    });
  }
  bool linkDown() override { return down; }
  bool clearDriveWindows() override { return true; }
  void setPointer(std::int16_t) override {}
  shell::ProgressSession& progressSession() override { return progress_; }
  void enableControls(bool) override {}
  void writeFailed(const std::string& report) override { told.push_back("stopped: " + report); }
  shell::JobRegistry::Job holdDrive(const std::string& what) override {
    return work ? work->begin(what, this) : shell::JobRegistry::Job{};
  }
  // Yes to read again clears the drive's fault.
  bool askReadAgain(const std::string& reads) override {
    told.push_back("48: " + reads);
    if (readAgain) drive.failBit = false;
    return std::exchange(readAgain, false);
  }
  void post(std::function<void()> step) override { posted.push_back(std::move(step)); }
  void refreshCutOff() override { told.push_back("cut off"); }
  // The refresh's reads register as a job in the program's jobs on the drive.
  shell::JobRegistry::Job beginJob() override {
    return context_.jobs.begin("I/O", this, {}, shell::JobKind::Named);
  }
  int refreshes = 0;
  void refreshed() override { ++refreshes; }
  // Runs the posted steps until none is left; the count run.
  int drain() {
    int steps = 0;
    while (!posted.empty()) {
      auto step = std::move(posted.front());
      posted.pop_front();
      step();
      ++steps;
    }
    return steps;
  }

 private:
  shell::ProgramContext& context_;
  std::shared_ptr<shell::CommonWindows> noWindows_;
  shell::ProgressSession progress_{noWindows_, nullptr};
};

class IoTransferTest : public LinkTest {
 protected:
  tev::testing::SampleTexts texts;  // the reasons come from the language tables
  void SetUp() override {
    LinkTest::SetUp();
    context.connection.boPortOpen = true;
    context.connection.boChActive = true;
    io.hInBitCount = 4;
    io.hOutBitCount = 2;
    for (const auto dispid : {amp::kResetHold, amp::kSetT0, amp::kResetError}) amp->answers(dispid, amp::RET_OK);
  }
  std::vector<automation::DispId> driveCalls() {
    std::vector<automation::DispId> out;
    for (const auto& call : amp->calls()) {
      if (call.dispid == amp::kGetCommandStatus || call.dispid == amp::kGetParam) continue;
      out.push_back(call.dispid);
    }
    return out;
  }

  model::IoModel io;
  IoAssignEditor editor{io};
  TestPort port{context};
  IoTransfer transfer{editor, io, port};
};

// The link goes while message 22 is up: the restart was never sent. The
// report says so once, by its note, and not as "not known".
TEST_F(IoTransferTest, ARestartHeldBackByItsMessageWhenTheLinkWentIsSaidOnceAsNotSent) {
  shell::JobRegistry work;
  port.work = &work;
  transfer.vRefreshIoWindow(true);
  port.drain();
  ASSERT_TRUE(transfer.readComplete());
  port.whileAsked = [this] { port.down = true; };
  amp->answers(amp::kResetHold, amp::RET_SEND_ERROR);
  editor.wPageMode = kPageLogical;
  ASSERT_TRUE(transfer.apply());
  port.drain();
  auto text = [](std::int32_t id) { return services::csGetLangText(id); };
  shell::WorkReport expected;
  expected.work = text(kTextWorkIoInitial);
  expected.written = {text(kTextStageInitial), text(kTextStageStoreInitial)};
  expected.notes = {services::csGetMsgText(shell::kMsgNotRestarted)};
  EXPECT_EQ(work.takeReports(), (std::vector<std::string>{shell::workReportText(shell::WorkEnd::LinkLost, expected)}));
}

TEST_F(IoTransferTest, TheRestartDecidesWhetherTheWriteFailed) {
  struct Case {
    const char* name;
    std::int32_t holdRet;
    const char* holdPrompt;
    std::int32_t resetErrorRet;
    bool failed;
    std::vector<automation::DispId> calls;
  };
  const Case cases[] = {
      {"restarted: T0 again", amp::RET_OK, "", amp::RET_OK, false, {amp::kResetHold, amp::kSetT0}},
      {"refused with a text, the alarm reset takes: no failure and no SetT0", 1, "Hold failed", amp::RET_OK, false,
       {amp::kResetHold, amp::kResetError}},
      {"refused with a text, the alarm reset refused", 1, "Hold failed", 1, true,
       {amp::kResetHold, amp::kResetError}},
      {"refused without a text", 1, "", amp::RET_OK, true, {amp::kResetHold}},
  };
  transfer.vRefreshIoWindow(true);
  port.drain();
  ASSERT_TRUE(transfer.readComplete());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    amp->answers(amp::kResetHold, c.holdRet, c.holdPrompt);
    amp->answers(amp::kResetError, c.resetErrorRet);
    amp->clearCalls();
    port.told.clear();
    editor.wPageMode = kPageLogical;
    ASSERT_TRUE(transfer.apply());
    port.drain();
    EXPECT_FALSE(transfer.boBusy());
    EXPECT_EQ(driveCalls(), c.calls);
    ASSERT_FALSE(port.told.empty());
    EXPECT_EQ(port.told[0], "22") << "message 22 before the reset";
    EXPECT_EQ(port.told.size(), c.failed ? 2u : 1u);
    if (c.failed) {
      EXPECT_EQ(port.told[1].rfind("stopped: ", 0), 0u) << port.told[1];
    }
  }
  // In Japanese the reason is Japanese.
  texts.language = services::kLanguageJapanese;
  amp->answers(amp::kResetHold, 1, "");
  port.told.clear();
  ASSERT_TRUE(transfer.apply());
  port.drain();
  ASSERT_EQ(port.told.size(), 2u);
  EXPECT_EQ(port.told[1],
            "stopped: ドライバが書き込みを受け付けなかったため、初期値の書き込みを中止しました。\n"
            "書き込み済み: 初期値、初期値の保存。\n"
            "ドライバが受け付けなかったもの: ドライバの再起動。\n"
            "ドライバは再起動されていません。保存した内容を使う前にドライバを再起動してください。");
}

TEST_F(IoTransferTest, OneDriveCallPerStepAndAForcedCloseStopsTheRun) {
  transfer.vRefreshIoWindow(true);
  // 4 inputs, 2 outputs, 2 logic maps, the initial words: one step each.
  EXPECT_EQ(port.drain(), 9);
  editor.wIoDir = kDirIn;
  ASSERT_TRUE(transfer.apply());
  ASSERT_EQ(port.posted.size(), 1u) << "the first step waits for the event loop";
  port.posted.front()();  // StartIOAssign
  port.posted.pop_front();
  EXPECT_TRUE(transfer.boBusy());
  EXPECT_FALSE(transfer.apply()) << "no second write while one runs";
  transfer.stop();
  EXPECT_FALSE(transfer.boBusy());
  EXPECT_EQ(port.drain(), 1) << "the posted step of the stopped run does nothing";
  EXPECT_TRUE(port.told.empty());
  EXPECT_TRUE(driveCalls().empty()) << "no restart after the stop";
}

TEST_F(IoTransferTest, ApplyWaitsForARefreshThatReadEverything) {
  port.drive.failBit = true;
  transfer.vRefreshIoWindow(true);
  port.drain();
  ASSERT_EQ(port.told.size(), 1u);
  EXPECT_NE(port.told[0].find("input bit 1 (block 0, bit 1)"), std::string::npos) << port.told[0];
  EXPECT_FALSE(transfer.readComplete());
  EXPECT_FALSE(transfer.apply());
  // Read again (Yes), the fault gone by then.
  port.readAgain = true;
  port.told.clear();
  transfer.vRefreshIoWindow(true);
  port.drain();
  EXPECT_EQ(port.told.size(), 1u) << "asked once; the second read got everything";
  EXPECT_TRUE(transfer.readComplete());
}

// A refresh whose reads the lost link cut off takes nothing into the copies
// and shows nothing: the window closes, without asking to read again. One
// whose reads all came shows them, the link lost after it or not.
TEST_F(IoTransferTest, ARefreshTheLostLinkCutOffShowsNothing) {
  const struct Case {
    const char* name;
    bool failed;       // a read failed
    bool down;         // the link is lost
    const char* told;  // the one thing told (its start), or nothing
    int refreshes;
  } cases[] = {
      {"a read cut by the lost link", true, true, "cut off", 0},
      {"every read came, the link lost after", false, true, nullptr, 1},
      {"a read refused while the link holds", true, false, "48: ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.told.clear();
    port.refreshes = 0;
    port.drive.failBit = c.failed;
    editor.udEditAssignIn = {};
    transfer.vRefreshIoWindow(true);
    // The link goes before the refresh ends (its last read).
    context.registers.wLastLinkFailure = c.down ? amp::RET_TIMEOUT : 0;
    port.drain();
    EXPECT_FALSE(transfer.boBusy());
    ASSERT_EQ(port.told.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(port.told[0].rfind(c.told, 0), 0u) << port.told[0];
    }
    EXPECT_EQ(port.refreshes, c.refreshes);
    EXPECT_EQ(editor.copyOf(kDirIn).at(0, 0).boAssign != 0, c.refreshes > 0) << "the copies were taken";
    EXPECT_TRUE(context.jobs.underWay().empty());
    context.registers.wLastLinkFailure = 0;
    (void)context.jobs.nameCutJobs();
    context.jobs.linkHolds();
  }
}

// A write that stops at a step the drive refused, or whose answer the lost
// link cut, says so once: why it stopped (never the drive's refusal for a
// lost link), what the drive acknowledged, the step it refused or that is
// not known, what was not sent and what the drive was left with; no later
// step is sent. A refusal is told in the window, which reads the drive
// again; a lost link through the main window, with nothing read after it.
TEST_F(IoTransferTest, AWriteThatStopsSaysWhyWhatItWroteAndWhatNot) {
  auto text = [](std::int32_t id) { return services::csGetLangText(id); };
  auto inputBits = [&](const std::string& bits) {
    return services::csGetLangTextFilled(shell::kTextGroupItems, {text(kTextStageAssignIn), bits});
  };
  // A bit by its block and bit, as the Writing window names it.
  const std::string bit = shell::bitItemName(2);
  EXPECT_EQ(bit, services::csGetLangTextFilled(kTextBitNo, {"0,2"}));
  // Two bits alike are named each; three or more as a range.
  const std::string bits01 = shell::bitItemName(0) + ", " + shell::bitItemName(1);
  struct Case {
    const char* name;
    std::int32_t page;
    // Makes the step fail: with the drive's refusal (`code` -1) or a code of
    // the link (RET_TIMEOUT); `port.down` for a step without a code.
    std::function<void(TestPort&, std::int32_t code)> fault;
    std::vector<std::string> written;
    std::string failed;  // the step refused, or not known after the lost link ("" none)
    std::vector<std::string> notWritten;
    std::vector<std::int32_t> notes;  // messages, in order
    bool saysPrompt;
    // The notes also after the lost link: a restart sent without an answer is
    // not known, and no note says it was not restarted.
    bool notesWhenLost = true;
  };
  const Case cases[] = {
      {"StartIOAssign", kPagePhysical, [](TestPort& p, std::int32_t code) { p.drive.startCode = code; }, {}, "",
       {text(kTextStageAssignIn), text(kTextStageStoreAssign), text(kTextStageLogicIn), text(kTextStageRestart)}, {},
       false},
      {"bit 2", kPagePhysical,
       [](TestPort& p, std::int32_t code) {
         p.drive.refusedBit = 2;
         p.drive.bitCode = -1;
         if (code != -1) p.drive.downWithRefusedBit = &p.down;
       },
       {inputBits(bits01)}, inputBits(bit),
       {inputBits(shell::bitItemName(3)), text(kTextStageStoreAssign),
        text(kTextStageLogicIn), text(kTextStageRestart)},
       {kMsgAssignNotStored}, true},
      {"RegistIOAssign", kPagePhysical, [](TestPort& p, std::int32_t code) { p.drive.registCode = code; },
       {text(kTextStageAssignIn)}, text(kTextStageStoreAssign), {text(kTextStageLogicIn), text(kTextStageRestart)},
       {kMsgAssignNotStored}, false},
      {"SetIOLogic", kPagePhysical, [](TestPort& p, std::int32_t code) { p.drive.logicCode = code; },
       {text(kTextStageAssignIn), text(kTextStageStoreAssign)}, text(kTextStageLogicIn), {},
       {shell::kMsgNotRestarted}, true},
      {"the restart", kPagePhysical,
       [this](TestPort& p, std::int32_t code) {
         amp->answers(amp::kResetHold, 1, "");
         p.lostOnceSent = code != -1;
       },
       {text(kTextStageAssignIn), text(kTextStageStoreAssign), text(kTextStageLogicIn)}, text(kTextStageRestart), {},
       {shell::kMsgNotRestarted}, false, false},
      {"SetIOInit", kPageLogical, [](TestPort& p, std::int32_t code) { p.drive.initCode = code; }, {},
       text(kTextStageInitial), {text(kTextStageStoreInitial), text(kTextStageRestart)}, {}, true},
      {"RegistParam", kPageLogical, [](TestPort& p, std::int32_t code) { p.drive.registParamCode = code; },
       {text(kTextStageInitial)}, text(kTextStageStoreInitial), {text(kTextStageRestart)}, {kMsgInitialNotStored},
       true},
  };
  shell::JobRegistry work;
  port.work = &work;
  transfer.vRefreshIoWindow(true);
  port.drain();
  ASSERT_TRUE(transfer.readComplete());
  for (const Case& c : cases) {
    for (const bool lost : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lost ? ", link lost" : ", refused"));
      port.drive = AnsweringReader{};
      port.drive.prompt = "No way";
      port.down = false;
      port.lostOnceSent = false;
      amp->answers(amp::kResetHold, amp::RET_OK);
      c.fault(port, lost ? std::int32_t{amp::RET_TIMEOUT} : -1);
      port.told.clear();
      editor.wPageMode = c.page;
      editor.wIoDir = kDirIn;
      ASSERT_TRUE(transfer.apply());
      port.drain();
      shell::WorkReport expected;
      expected.work = text(c.page == kPagePhysical ? kTextWorkIoAssign : kTextWorkIoInitial);
      expected.written = c.written;
      if (!c.failed.empty()) (lost ? expected.unknown : expected.refused).push_back(c.failed);
      expected.notWritten = c.notWritten;
      if (!lost || c.notesWhenLost) {
        for (std::int32_t note : c.notes) expected.notes.push_back(services::csGetMsgText(note));
      }
      if (c.saysPrompt && !lost) expected.notes.push_back(services::csGetMsgTextFilled(shell::kMsgDriveSaid, {"No way"}));
      const std::string report =
          shell::workReportText(lost ? shell::WorkEnd::LinkLost : shell::WorkEnd::Refused, expected);
      if (lost) {
        EXPECT_TRUE(std::none_of(port.told.begin(), port.told.end(),
                                 [](const std::string& t) { return t.rfind("stopped: ", 0) == 0; }))
            << "the main window tells it";
        EXPECT_EQ(work.takeReports(), std::vector<std::string>{report});
        EXPECT_TRUE(port.posted.empty()) << "nothing is read after the lost link";
      } else {
        ASSERT_FALSE(port.told.empty());
        EXPECT_EQ(port.told.back(), "stopped: " + report);
        EXPECT_TRUE(work.takeReports().empty());
      }
      if (std::string(c.name) == "bit 2") {
        EXPECT_EQ(port.drive.bitWrites, 3) << "no bit after the refused one";
      }
      EXPECT_FALSE(transfer.boBusy());
    }
  }
}

// The link goes right after the drive took bit 2: that bit is written, and
// the write stops before its next step, which is never sent.
TEST_F(IoTransferTest, ALinkLostRightAfterAnAnswerStopsBeforeTheNextStep) {
  auto text = [](std::int32_t id) { return services::csGetLangText(id); };
  shell::JobRegistry work;
  port.work = &work;
  transfer.vRefreshIoWindow(true);
  port.drain();
  ASSERT_TRUE(transfer.readComplete());
  port.drive.refusedBit = 2;
  port.drive.bitCode = 0;  // taken
  port.drive.downWithRefusedBit = &port.down;
  editor.wPageMode = kPagePhysical;
  editor.wIoDir = kDirIn;
  ASSERT_TRUE(transfer.apply());
  port.drain();
  EXPECT_EQ(port.drive.bitWrites, 3);
  shell::WorkReport expected;
  expected.work = text(kTextWorkIoAssign);
  expected.written = {services::csGetLangTextFilled(
      shell::kTextGroupItems,
      {text(kTextStageAssignIn),
       services::csGetLangTextFilled(shell::kTextRange, {shell::bitItemName(0), shell::bitItemName(2)})})};
  expected.notWritten = {
      services::csGetLangTextFilled(shell::kTextGroupItems, {text(kTextStageAssignIn), shell::bitItemName(3)}),
      text(kTextStageStoreAssign), text(kTextStageLogicIn), text(kTextStageRestart)};
  expected.notes = {services::csGetMsgText(kMsgAssignNotStored)};
  EXPECT_EQ(work.takeReports(),
            std::vector<std::string>{shell::workReportText(shell::WorkEnd::LinkLost, expected)});
  EXPECT_TRUE(driveCalls().empty()) << "no restart";
  EXPECT_FALSE(transfer.boBusy());
}

// Stop or the close of the main window while a write runs: the write ends
// before its next step, reads nothing afterwards, says what it wrote and what
// not, and the main window's action runs once it has ended.
TEST_F(IoTransferTest, AWriteAskedToEndStopsBeforeItsNextStepAndSaysWhatItWrote) {
  shell::JobRegistry work;
  port.work = &work;
  transfer.vRefreshIoWindow(true);
  port.drain();
  editor.wPageMode = kPagePhysical;
  editor.wIoDir = kDirIn;
  ASSERT_TRUE(transfer.apply());
  EXPECT_TRUE(work.running()) << "the write holds the drive work";
  // StartIOAssign and bit 0.
  for (int step = 0; step < 2; ++step) {
    ASSERT_FALSE(port.posted.empty());
    auto next = std::move(port.posted.front());
    port.posted.pop_front();
    next();
  }
  bool actionRan = false;
  EXPECT_FALSE(work.whenEnded([&] { actionRan = true; }));
  const int reads = port.drive.reads;
  port.drain();
  EXPECT_TRUE(actionRan);
  EXPECT_FALSE(work.running());
  EXPECT_FALSE(transfer.boBusy());
  EXPECT_EQ(port.drive.bitWrites, 1) << "nothing after bit 0";
  EXPECT_EQ(port.drive.reads, reads) << "no refresh";
  EXPECT_TRUE(port.told.empty()) << "the main window tells it";
  const std::string bit0 = shell::bitItemName(0);
  auto text = [](std::int32_t id) { return services::csGetLangText(id); };
  shell::WorkReport expected;
  expected.work = text(kTextWorkIoAssign);
  auto inputBits = [&](const std::string& bits) {
    return services::csGetLangTextFilled(shell::kTextGroupItems, {text(kTextStageAssignIn), bits});
  };
  expected.written = {inputBits(bit0)};
  expected.notWritten = {inputBits(services::csGetLangTextFilled(
                             shell::kTextRange, {shell::bitItemName(1), shell::bitItemName(3)})),
                         text(kTextStageStoreAssign), text(kTextStageLogicIn), text(kTextStageRestart)};
  expected.notes = {services::csGetMsgText(kMsgAssignNotStored)};
  EXPECT_EQ(work.takeReports(), (std::vector<std::string>{shell::workReportText(shell::WorkEnd::Interrupted, expected)}));
}

}  // namespace
}  // namespace tev::tables
