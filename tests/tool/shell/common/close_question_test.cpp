// The question a window with changes not yet saved asks before it closes:
// whether it is asked, with which message and buttons, and what each answer
// does with the close and the save.

#include "tool/shell/common/close_question.h"

#include <gtest/gtest.h>

#include <vector>

namespace tev::shell {
namespace {

TEST(CloseQuestion, EachAnswerClosesSavesOrStays) {
  struct Case {
    const char* name;
    bool unsaved;
    std::int32_t answer;  // the message box's result code
    bool saveSucceeds;
    bool asked;
    bool saved;  // the save ran
    bool closes;
  };
  const Case cases[] = {
      {"NothingToSaveClosesWithoutAQuestion", false, 6, true, false, false, true},
      {"YesSavesAndCloses", true, 6, true, true, true, true},
      {"YesWithASaveCancelledOrFailedStays", true, 6, false, true, true, false},
      {"NoClosesWithoutSaving", true, 7, true, true, false, true},
      {"CancelStays", true, 2, true, true, false, false},
      {"AnAnswerOfNoneOfTheButtonsStays", true, 1, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    bool saved = false;
    const bool closes = closeWithUnsavedChanges(
        c.unsaved, 80,
        [&](std::int32_t id, std::int32_t style) {
          asked.emplace_back(id, style);
          return c.answer;
        },
        [&] {
          saved = true;
          return c.saveSucceeds;
        });
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(saved, c.saved);
    ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(asked[0].first, 80);
      EXPECT_EQ(asked[0].second, 3 + 32) << "Yes, No and Cancel with the question mark";
    }
  }
}

}  // namespace
}  // namespace tev::shell
