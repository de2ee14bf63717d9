/*
 * Checks that vWaitMs waits just while the timer object exists, and that it runs the event pump
 * once in either case. vInitTimer and vCloseTimer switch that global state.
 */
#include "tool/services/eval/wait_ms.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tev::services {
namespace {

class WaitMs : public ::testing::Test {
 protected:
  void SetUp() override {
    setEventPump([this] { ++pumps; });
  }
  void TearDown() override {
    // Timer and pump outlive a test, and the pump refers to this fixture, so both are reset here.
    vCloseTimer();
    setEventPump({});
  }
  int pumps = 0;
};

TEST_F(WaitMs, WithoutTheWaitObjectReturnsAtOnceAfterOnePump) {
  auto start = std::chrono::steady_clock::now();
  vWaitMs(5000);
  // Far below the 5000 ms asked for, yet generous to a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(pumps, 1);
  EXPECT_FALSE(waitTimerActive());
}

TEST_F(WaitMs, WaitsTheWholeTimeThenPumpsOnce) {
  vInitTimer();
  ASSERT_TRUE(waitTimerActive());
  auto start = std::chrono::steady_clock::now();
  vWaitMs(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(pumps, 1);
}

TEST_F(WaitMs, ClosedTimerNoLongerWaits) {
  vInitTimer();
  vCloseTimer();
  auto start = std::chrono::steady_clock::now();
  vWaitMs(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(pumps, 1);
}

}  // namespace
}  // namespace tev::services
