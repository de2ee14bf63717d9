// The status words of the status register window and the axis monitor
// without a window, over a scripted link: a read, a failed read, and a read
// during which the window began to close.

#include "tool/terminal/status_words_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/terminal/scripted_monitor_link.h"

namespace tev::terminal {
namespace {

class StatusWordsModelTest : public ::testing::Test {
 protected:
  testing::ScriptedMonitorLink link;
  bool closing = false;
  StatusWordsModel model{link, [this] { return closing; }};
};

TEST_F(StatusWordsModelTest, AReadTakesTheWordsTheDriveGaveAndAFailedOneTheWordsAsLastStored) {
  const StatusWords drive{0xC8000201u, 0x8000u, 0x123456u};
  const StatusWords earlier{0x1u, 0x2u, 0x3u};
  const struct {
    const char* name;
    std::int32_t result;
    StatusWords taken;
  } cases[] = {
      {"read", 0, drive},
      {"refused", -1, earlier},
      {"channel busy", -4, earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link.calls.clear();
    link.stored = earlier;
    link.driveWords = drive;
    link.statusResult = c.result;
    EXPECT_TRUE(model.readWords()) << "a failed read is not reported";
    EXPECT_EQ(model.words(), c.taken);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"readStatusWords"}));
  }
}

TEST_F(StatusWordsModelTest, AWindowThatBeganToCloseDuringTheReadTakesNothing) {
  link.driveWords = {0x200u, 0, 0};
  link.duringRead = [this] { closing = true; };
  EXPECT_FALSE(model.readWords());
  EXPECT_EQ(model.words(), StatusWords{}) << "the words stay as they were";
}

TEST_F(StatusWordsModelTest, TakingTheStoredWordsReadsNothing) {
  link.stored = {7, 8, 9};
  model.takeStored();
  EXPECT_EQ(model.words(), (StatusWords{7, 8, 9}));
  model.take({1, 2, 3});
  EXPECT_EQ(model.words(), (StatusWords{1, 2, 3}));
  EXPECT_TRUE(link.calls.empty());
}

}  // namespace
}  // namespace tev::terminal
