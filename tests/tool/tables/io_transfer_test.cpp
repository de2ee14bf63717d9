// The I/O assignment window's transfers without widgets, their restart over
// the stand-in link control: the write of the initial values ends with the
// shared restart step, whose outcomes decide whether message 11 follows (a
// reset refused with a text and a good alarm reset is no failure, and sends
// no SetT0); a transfer stopped by a forced close takes no further step; and
// Apply is refused until a refresh has read everything.

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/sample_texts.h"
#include "tests/tool/shell/link_fixture.h"
#include "tool/shell/link/restart_hold.h"
#include "tool/shell/common/common_windows.h"
#include "tool/tables/io_transfer.h"

namespace tev::tables {
namespace {

using shell::testing::LinkTest;
namespace amp = shell::amp;

// A drive whose reads all succeed (every bit on the logical bit of its
// number) and whose writes take.
class AnsweringReader : public model::IoDrive {
 public:
  bool failBit = false;
  std::int32_t getIoAssign(std::int16_t, std::int16_t, std::int16_t block, std::int16_t bit, std::int16_t& assign,
                           std::int16_t& logicalBlock, std::int16_t& logicalBit) override {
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
  std::int32_t startAssign() override { return 0; }
  std::int32_t setAssign(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                         std::string&) override {
    return 0;
  }
  std::int32_t registAssign() override { return 0; }
  std::int32_t setLogic(std::int16_t, const model::IoMapWords&, std::string&) override { return 0; }
  std::int32_t setInit(const model::IoMapWords&, std::string&) override { return 0; }
  std::int32_t registParam(std::string&) override { return 0; }
};

// The window's part: writes that take, the restart over the link wrappers,
// and a record of what the user was told.
class TestPort : public IoTransferPort, public IoTransferLink {
 public:
  explicit TestPort(shell::ProgramContext& context) : context_(context) {}
  AnsweringReader drive;
  std::vector<std::string> told;  // "22", "11: detail", "48: reads"
  bool readAgain = false;
  std::deque<std::function<void()>> posted;

  IoTransferLink& link() override { return *this; }
  bool online() override { return true; }
  std::int32_t language() override { return 1; }
  model::IoDrive& ioDrive() override { return drive; }
  bool restart() override {
    return shell::restartSucceeded(shell::restartWithHold(context_.wrappers, 0, 30, [this] { told.push_back("22"); }));
  }
  bool clearDriveWindows() override { return true; }
  void setPointer(std::int16_t) override {}
  shell::ProgressSession& progressSession() override { return progress_; }
  void enableControls(bool) override {}
  void refreshed() override {}
  void writeFailed(const std::string& detail) override { told.push_back("11: " + detail); }
  // Yes to read again clears the drive's fault.
  bool askReadAgain(const std::string& reads) override {
    told.push_back("48: " + reads);
    if (readAgain) drive.failBit = false;
    return std::exchange(readAgain, false);
  }
  void post(std::function<void()> step) override { posted.push_back(std::move(step)); }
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
      EXPECT_NE(port.told[1].find("did not restart"), std::string::npos) << port.told[1];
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
            "11: 初期値を書き込んで保存しましたが、ドライバが再起動しませんでした: 使用する前にドライバを再起動 "
            "(電源を切って入れ直し) してください。");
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

}  // namespace
}  // namespace tev::tables
