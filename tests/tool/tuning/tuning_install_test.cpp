// What installing the tuning windows gives the program: the two
// frequency-response windows and the servo tuning wizard in the catalog, and a step-back of the position-loop frequency that
// is still running at shut-down finished before the link closes.
#include "tool/tuning/tuning_install.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/tool/tuning/fake_fra_link.h"
#include "tool/tuning/pos_freq_steps.h"

namespace tev::tuning {
namespace {

class TuningInstall : public ::testing::Test {
 protected:
  void TearDown() override {
    ui::unregisterWindow("frmFFT");
    ui::unregisterWindow("frmFRA");
    ui::unregisterWindow("frmSvWez");
  }
  shell::ProgramContext context;
};

TEST_F(TuningInstall, RegistersTheWindowsAndFinishesRunningStepsBeforeTheLinkCloses) {
  installTuningWindows(context, nullptr);
  EXPECT_TRUE(ui::windowAvailable("frmFFT"));
  EXPECT_TRUE(ui::windowAvailable("frmFRA"));
  EXPECT_TRUE(ui::windowAvailable("frmSvWez"));

  auto link = std::make_shared<testing::FakeFraLink>();
  const std::vector<std::int32_t> values{48, 57, 69, 83, 100};
  auto steps = PosFreqSteps::start(link, values, false, {});
  ASSERT_TRUE(steps->running());
  ASSERT_EQ(link->writtenValues(), std::vector<std::int32_t>{48}) << "the first step at once, the rest on timers";

  ASSERT_FALSE(context.beforeLinkClose.empty());
  for (const auto& finish : context.beforeLinkClose) finish();
  EXPECT_EQ(link->writtenValues(), values) << "every step still due is written before the link closes";
  EXPECT_FALSE(steps->running());
}

}  // namespace
}  // namespace tev::tuning
