// The monitor reference list against the simulated drive through the real
// link control: a double-click reads a standard monitor (the drive's prompt
// and value), an extended monitor is computed from its sub-number's drive
// value, and a refused read shows "=error", never a value (a busy channel is
// shown over a stand-in control in reference_list_window_test.cpp).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "tests/drivesim/drive_state.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/eval/script_eval.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/reference_text.h"

namespace tev::shell::testing {
namespace {

using terminal::ReferenceKind;
using terminal::ReferenceListWindow;

constexpr int kSpeedMonitor = 340;

class ReferenceListE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    vInstallParamReader(context);
    model::vInstallExtMonitorLookup(context.driveModel());
  }
  void TearDown() override {
    services::setExtMonitorLookup({});
    services::setParamReader(nullptr);
    SimulatorTest::TearDown();
  }
  void connect() {
    startLine([](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.driveLocked(0).state().waveforms[kSpeedMonitor] = [](double) { return 1234; };
    });
    connectWindow();
  }
  static void doubleClick(ReferenceListWindow& w, int number) {
    for (int i = 0; i < w.list()->count(); ++i) {
      if (w.list()->item(i)->data(Qt::UserRole).toInt() == number) {
        w.list()->setCurrentRow(i);
        emit w.list()->itemDoubleClicked(w.list()->item(i));
        return;
      }
    }
    ADD_FAILURE() << "no row of " << number;
  }
  static QString result(ReferenceListWindow& w) { return w.controls().get<QLineEdit>("txtResult")->text(); }
};

TEST_F(ReferenceListE2E, ReadsShowTheDrivesValueOrAnErrorButNeverAFalseZero) {
  connect();
  auto& monitors = context.driveModel().monitors;
  ASSERT_GT(monitors.wMonitorCount, 0);
  auto& ext = monitors.udExtMonitors[static_cast<std::size_t>(monitors.wExtMonitorCount)];
  ext = {};
  ext.wNo = 1999;
  ext.csName = "Tenth";
  ext.csFormula = "0.1";
  ext.wSubNo = kSpeedMonitor;
  ++monitors.wExtMonitorCount;
  context.registers.wStatusReg1 |= 0x10;  // every monitor listed
  ReferenceListWindow w(context, ReferenceKind::Monitors);
  w.show();

  std::int32_t format = -1, value = 0, ret = -1;
  const std::string prompt = context.wrappers.csAmpGetParam(0, kSpeedMonitor, 0, format, value, ret);
  ASSERT_EQ(ret, 0);
  ASSERT_EQ(value, 1234);
  doubleClick(w, kSpeedMonitor);
  EXPECT_EQ(result(w).toStdString(), terminal::valueLine(prompt, format, 1234));

  doubleClick(w, 1999);
  EXPECT_EQ(result(w), "#1999(Tenth)=123.4");

  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.get[kSpeedMonitor] = "Refused 340";
    return 0;
  });
  doubleClick(w, kSpeedMonitor);
  EXPECT_TRUE(result(w).endsWith("=error")) << result(w).toStdString();
  EXPECT_FALSE(result(w).contains("=0"));
  doubleClick(w, 1999);
  EXPECT_TRUE(result(w).endsWith("=error")) << result(w).toStdString();
  w.close();
}

}  // namespace
}  // namespace tev::shell::testing
