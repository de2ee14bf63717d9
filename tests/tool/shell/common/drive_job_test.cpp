// The drive job's runs: one posted step a turn, a run that ends or gives way
// to another dropping its posted steps, and a bar that never passes its
// maximum, shown in the window's progress window.

#include "tool/shell/common/drive_job.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/tool/shell/fake_common_windows.h"

namespace tev::shell {
namespace {

class DriveJobTest : public ::testing::Test {
 protected:
  // Runs the posted steps (the window's event loop), one a turn; returns
  // what each turn did.
  std::vector<std::string> runTurns() {
    std::vector<std::string> turns;
    while (!posted.empty()) {
      const std::size_t before = done.size();
      auto step = std::move(posted.front());
      posted.pop_front();
      step();
      std::string turn;
      for (std::size_t i = before; i < done.size(); ++i) turn += (turn.empty() ? "" : "+") + done[i];
      turns.push_back(turn);
    }
    return turns;
  }
  DriveJob::Step record(std::string what) {
    return [this, what] { done.push_back(what); };
  }

  std::shared_ptr<CommonWindows> common = std::make_shared<testing::FakeCommonWindows>();
  ProgressSession progress{common, nullptr};
  std::deque<std::function<void()>> posted;
  std::vector<std::string> done;
  DriveJob job{progress, [this](std::function<void()> step) { posted.push_back(std::move(step)); }};
};

TEST_F(DriveJobTest, StepsRunOneATurnInOrder) {
  job.begin(3);
  job.walk({record("a"), record("b"), record("c")});
  EXPECT_TRUE(done.empty()) << "nothing runs before the events pending now";
  EXPECT_EQ(runTurns(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(job.running()) << "the steps do not end the run";
}

TEST_F(DriveJobTest, AnEndedRunTakesNoFurtherStep) {
  job.begin();
  job.walk({record("a"), [this] { done.push_back("b"); job.end(); }, record("c")});
  EXPECT_EQ(runTurns(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(job.running());

  job.begin();
  job.walk({record("d"), record("e")});
  job.post(record("posted"));
  job.cancel();
  EXPECT_EQ(runTurns(), (std::vector<std::string>{"", ""})) << "the posted steps of a cancelled run do nothing";
}

TEST_F(DriveJobTest, ANewRunDropsTheStepsOfTheOldOne) {
  job.begin();
  job.walk({[this] {
              done.push_back("old");
              job.begin();
              job.walk({record("new 1"), record("new 2")});
            },
            record("old 2")});
  EXPECT_EQ(runTurns(), (std::vector<std::string>{"old", "new 1", "new 2"}));
}

TEST_F(DriveJobTest, TheBarStaysWithinItsMaximumAndShowsInTheProgressWindow) {
  job.begin(4);
  job.showProgress(1114);
  auto* view = static_cast<testing::FakeProgress*>(progress.view());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->caption, 1114);
  EXPECT_TRUE(view->boGet);
  job.setBar(3);
  EXPECT_EQ(view->value(), 3.0);
  job.setBar(9);
  EXPECT_EQ(job.bar(), 4);
  EXPECT_EQ(view->value(), 4.0);
  job.setBar(-2);
  EXPECT_EQ(job.bar(), 0);
  job.closeProgress();
  job.setBar(2);
  EXPECT_EQ(job.bar(), 2) << "kept without a window";
}

// A maximum computed below 0 (counts that were never the drive's) gives a
// bar of 0 to 0 that every value keeps at 0, in the window as well.
TEST_F(DriveJobTest, ANegativeMaximumGivesAnEmptyBar) {
  job.begin(-85);
  EXPECT_EQ(job.barMaximum(), 0);
  job.showProgress(1114);
  auto* view = static_cast<testing::FakeProgress*>(progress.view());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->maximum(), 0.0);
  for (const std::int32_t value : {-300, -1, 0, 1, 212}) {
    job.setBar(value);
    EXPECT_EQ(job.bar(), 0) << value;
    EXPECT_EQ(view->value(), 0.0) << value;
  }
}

TEST_F(DriveJobTest, ABeginClearsTheFailure) {
  job.begin();
  job.setFailure("the logic of the inputs");
  EXPECT_EQ(job.failure(), "the logic of the inputs");
  job.begin();
  EXPECT_EQ(job.failure(), "");
}

}  // namespace
}  // namespace tev::shell
