// The program's wait that keeps the windows alive: events run during it, it
// lasts its time, and it sleeps between events instead of polling for them.

#include "tool/shell/link/event_loop_wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

#include "tool/shell/link/pumping_wait.h"

namespace tev::shell {
namespace {

class EventLoopWaitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "event_loop_wait_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override { installEventLoopWait(); }
  void TearDown() override { setPumpingWait({}); }
};

TEST_F(EventLoopWaitTest, RunsEventsLastsItsTimeAndSleepsBetweenEvents) {
  int wakes = 0;
  // The counter's connection ends with the case (the receiver goes first).
  QObject counting;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counting,
                   [&wakes] { ++wakes; });
  bool ran = false;
  QTimer::singleShot(20, [&ran] { ran = true; });
  const auto start = std::chrono::steady_clock::now();
  waitPumping(std::chrono::milliseconds(200));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(ran) << "an event due during the wait ran in it";
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  // A wait that polls wakes thousands of times in 200 ms; one that sleeps,
  // for the event, the timer of its end and a few of the platform's own.
  EXPECT_LT(wakes, 50);
}

}  // namespace
}  // namespace tev::shell
