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

}  // namespace
}  // namespace tev::shell::testing
