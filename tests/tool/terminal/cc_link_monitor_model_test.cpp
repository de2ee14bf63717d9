// The CC-Link monitor's read without a window, over a scripted link: the
// word of fieldbus monitor 50, a failed read after a good one, and a read
// during which the window began to close.

#include "tool/terminal/cc_link_monitor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/terminal/scripted_monitor_link.h"

namespace tev::terminal {
namespace {

// Station 5 at 10Mbps on two stations, status bit 24, error bits 16 and 21.
constexpr std::uint32_t kCCWord = (1U << 24) | (1U << 12) | (4U << 8) | 5U | (1U << 16) | (1U << 21);

class CCLinkMonitorModelTest : public ::testing::Test {
 protected:
  testing::ScriptedMonitorLink link;
  bool closing = false;
  CCLinkMonitorModel model{link, [this] { return closing; }};
};

TEST_F(CCLinkMonitorModelTest, AFailedReadAfterAGoodOneShowsNoData) {
  link.monitorValue = static_cast<std::int32_t>(kCCWord);
  EXPECT_TRUE(model.read());
  EXPECT_EQ(model.shown(), decodeCCLinkWord(kCCWord));
  EXPECT_EQ(model.shown().baud, "10Mbps");
  for (const std::int32_t refusal : {-1, -4}) {
    SCOPED_TRACE(refusal);
    link.monitorResult = refusal;
    EXPECT_TRUE(model.read());
    EXPECT_EQ(model.shown(), ccLinkNoData()) << "every lamp off, the boxes empty";
  }
  EXPECT_EQ(model.reads(), 3);
  EXPECT_EQ(link.calls, std::vector<std::string>(3, "readFieldbusMonitor 50"));
}

TEST_F(CCLinkMonitorModelTest, AWindowThatBeganToCloseDuringTheReadTakesNothing) {
  link.monitorValue = static_cast<std::int32_t>(kCCWord);
  ASSERT_TRUE(model.read());
  link.monitorResult = -1;
  link.duringRead = [this] { closing = true; };
  EXPECT_FALSE(model.read());
  EXPECT_EQ(model.shown(), decodeCCLinkWord(kCCWord)) << "what it showed stays";
  EXPECT_EQ(model.reads(), 1) << "the read is not counted";
}

}  // namespace
}  // namespace tev::terminal
