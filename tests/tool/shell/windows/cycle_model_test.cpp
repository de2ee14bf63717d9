/*
 * Tests the logic of the communication-cycle dialog without widgets. OK first sets the cycle in
 * the control; with port and channel both active it then sends it to the drive and reads it back,
 * and the value read becomes the setting. The outcome tells the dialog whether to close or to stay
 * open for another try.
 */
#include "tool/shell/windows/model/cycle_model.h"

#include <gtest/gtest.h>

#include "tests/tool/services/text_tables_fixture.h"
#include "tests/tool/shell/windows/fake_shell.h"

namespace tev::windows {
namespace {

class CycleModelTest : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    settings.wCommT0 = 10;
    settings.wActiveCh = 1;
    shell.portOpen = true;
    shell.chActive = true;
  }
  FakeShell shell{settings};
};

TEST_F(CycleModelTest, PreselectsTheEntryOfT0OrNone) {
  // The entries are 10, 20 and 50, in that order. A T0 that matches none of them gives -1.
  EXPECT_EQ(CycleModel(shell, 10).selected(), 0);
  EXPECT_EQ(CycleModel(shell, 20).selected(), 1);
  EXPECT_EQ(CycleModel(shell, 50).selected(), 2);
  EXPECT_EQ(CycleModel(shell, 30).selected(), -1);
  EXPECT_EQ(CycleModel(shell, 0).selected(), -1);
}

TEST_F(CycleModelTest, TheCurrentCycleClosesAtOnceWithoutADriveCall) {
  CycleModel model(shell, 10);
  // The preselected entry is still the current cycle, 10, so there is nothing to send.
  EXPECT_EQ(model.ok(), CycleModel::Outcome::Close);
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(model.lblSet(), "");
}

TEST_F(CycleModelTest, ASuccessfulChangeSetsTheControlTheDriveAndTheReadBackValue) {
  shell.driveT0 = 10;
  CycleModel model(shell, 10);
  model.select(2);
  int repaints = 0;
  std::string shownBeforeTheCall;
  // The callback runs once while the label still reads "Setting...", which gives a window the
  // chance to repaint before the result replaces that text.
  EXPECT_EQ(model.ok([&] {
    ++repaints;
    shownBeforeTheCall = model.lblSet();
  }),
            CycleModel::Outcome::Close);
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(shownBeforeTheCall, "Setting...");
  EXPECT_EQ(model.lblSet(), "Setting...OK");
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"CycleTime 50", "SetT0 1 50", "GetT0 1"}));
  EXPECT_EQ(settings.wCommT0, 50);
  EXPECT_EQ(model.progressMax(), 1);
  EXPECT_EQ(model.progressValue(), 1);
}

// A drive that takes SetT0 without changing its cycle.
class StubbornDrive : public FakeShell {
 public:
  // Reports success but leaves driveT0 alone, so the value read back differs from the one
  // requested.
  std::int32_t wAmpSetT0(std::int32_t ch, std::int32_t t0) override {
    calls.push_back("SetT0 " + std::to_string(ch) + " " + std::to_string(t0));
    return 0;
  }
};

TEST_F(CycleModelTest, TheDrivesReadBackValueBecomesWCommT0) {
  StubbornDrive drive;
  drive.portOpen = drive.chActive = true;
  drive.driveT0 = 10;
  CycleModel model(drive, 10);
  model.select(1);
  EXPECT_EQ(model.ok(), CycleModel::Outcome::Close);
  // 20 was requested and accepted, yet the drive still reports 10. What it reports wins over what
  // was asked for.
  EXPECT_EQ(settings.wCommT0, 10);
}

TEST_F(CycleModelTest, ARefusedChangeStaysOpenWithNgAndKeepsWCommT0) {
  shell.setT0Rc = -1;
  CycleModel model(shell, 10);
  model.select(1);
  EXPECT_EQ(model.ok(), CycleModel::Outcome::StayOpen);
  EXPECT_EQ(model.lblSet(), "Setting...NG");
  EXPECT_TRUE(model.controlsEnabled());
  EXPECT_EQ(settings.wCommT0, 10);
  // No GetT0 follows a refusal, which is why the setting keeps its old value.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"CycleTime 20", "SetT0 1 20"}));
}

TEST_F(CycleModelTest, WithoutADriveOnlineOkStoresTheCycleAndSetsTheControl) {
  // Either the port or the channel being inactive is enough to count as offline. The cycle is then
  // stored directly, with no read back.
  for (auto [port, channel] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
    FakeShell offline{settings};
    offline.portOpen = port;
    offline.chActive = channel;
    // The previous pass stored 20. Without this reset the check below would hold even if OK wrote
    // nothing.
    settings.wCommT0 = 10;
    CycleModel model(offline, 10);
    model.select(1);
    EXPECT_EQ(model.ok(), CycleModel::Outcome::Close);
    EXPECT_EQ(settings.wCommT0, 20);
    EXPECT_EQ(offline.calls, std::vector<std::string>{"CycleTime 20"});
  }
}

TEST_F(CycleModelTest, OkWithNothingSelectedDoesNothing) {
  // 33 matches no entry, so nothing is selected and OK has no cycle to apply.
  CycleModel model(shell, 33);
  EXPECT_EQ(model.ok(), CycleModel::Outcome::StayOpen);
  EXPECT_TRUE(model.controlsEnabled());
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(settings.wCommT0, 10);
}

}  // namespace
}  // namespace tev::windows
