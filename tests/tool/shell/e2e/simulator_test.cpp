// The main window against the simulated drive line, through the real link
// control.
#include "tests/tool/shell/e2e/simulator_fixture.h"

namespace tev::shell::testing {
namespace {

TEST_F(SimulatorTest, ALineWithoutDriveFallsBackToOfflineWorkAndClosesThePort) {
  startLine({});
  MainWindow& w = startWindow();
  ASSERT_TRUE(context.connection.boChActive) << "offline work at start";
  openPort();
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(context.connection.boChActive) << "back to offline work";
  EXPECT_FALSE(w.model().view().optPortOn);
  EXPECT_EQ(context.settings.wComPort, 0);
  EXPECT_EQ(context.cAmp().GetEventQue(), 0) << "no port: the control holds no engine";
  EXPECT_EQ(context.cAmp().OpenCh(0), -1) << "the control's port is closed";
}

// A connection that fails with its error window does not hold the case: the
// window is closed and its text reported.
TEST_F(SimulatorTest, AConnectionThatFailsWithItsErrorWindowEndsAndReportsTheText) {
  startLine([](drivesim::SimLine& l) {
    l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    l.driveLocked(0).faults().muteAtCode = 0x0110;  // the drive dies at the read of T0
  });
  startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  const ConnectOutcome outcome = pressConnect(30000);
  ASSERT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.state, ConnectionSequence::State::Restricted);
  EXPECT_NE(outcome.failure.find("GetT0 Error"), std::string::npos) << outcome.failure;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace tev::shell::testing
