// The calculator against the simulated drive: the shell's reader installed as
// the program installs it, its reads through the link wrappers and the real
// link control to a drive with state.
#include <string>

#include "tests/drivesim/drive_state.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/eval/param_eval.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/shell/main/startup_state.h"
#include "tool/terminal/calc_line.h"

namespace tev::shell::testing {
namespace {


class CalcE2E : public SimulatorTest {
 protected:
  void TearDown() override {
    services::setParamReader(nullptr);
    SimulatorTest::TearDown();
  }

  // One J6 drive with state in single-drive mode, connected on channel 0.
  void connect() {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow(30000);
  }
};

TEST_F(CalcE2E, ProgramStartInstallsTheLinkReader) {
  services::setParamReader(nullptr);
  loadStartupState(context);
  EXPECT_NE(dynamic_cast<LinkParamReader*>(services::paramReader().get()), nullptr);
}

TEST_F(CalcE2E, ParameterAndBaseParameterFromTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect());
  line->withDrive(0, [](drivesim::SimDrive& d) {
    drivesim::ParamEntry* p5 = d.state().params.find(5);
    ASSERT_NE(p5, nullptr);
    p5->value = 321;
    d.state().params.base[12] = drivesim::NumberedValue{.value = -21};
    d.markChanged();
  });
  vInstallParamReader(context);

  EXPECT_EQ(terminal::csCalcLine("#5+k12", "."), "[#5+k12]\r\n#5=321\r\nk12=-21\r\n321+-21=300");

  std::string data;
  const services::EvalParamResult r = services::dEvalParam("#5*0.5", data);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.value, 160.5);
  EXPECT_EQ(data, "321*0.5");
}

TEST_F(CalcE2E, ANumberTheDriveRefusesIsAnError) {
  ASSERT_NO_FATAL_FAILURE(connect());
  vInstallParamReader(context);
  EXPECT_EQ(terminal::csCalcLine("#5000+1", "."), "[#5000+1]\r\n#5000-->error\r\n");
  std::string data = "stale";
  EXPECT_TRUE(services::dEvalParam("#5000+1", data).failed);
  EXPECT_EQ(data, "");
}

}  // namespace
}  // namespace tev::shell::testing
