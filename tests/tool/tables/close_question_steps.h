#pragma once
// The close of a window with changes not yet saved, as the user makes it in
// the operation table and I/O assignment windows: the rows (what was changed,
// how the question and the save dialog are answered, Close or the close box)
// and the close itself with the checks of the question and of the outcome.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tool/shell/offline_program.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/message_box.h"
#include "tool/ui/tool_window.h"

namespace tev::tables::testing {

struct CloseQuestionRow {
  const char* name;
  bool change;                        // the user changes something first
  std::vector<std::int32_t> answers;  // to the question, and to what follows
  bool saveNamed;                     // the save dialog is given a name (else cancelled)
  bool closeBox;                      // the window's close box instead of Close
  bool asked;
  bool closes;
  bool written;
};

inline const std::vector<CloseQuestionRow>& closeQuestionRows() {
  static const std::vector<CloseQuestionRow> rows = {
      {"UnchangedClosesWithoutAQuestion", false, {}, false, false, false, true, false},
      {"CancelStaysWithTheChange", true, {services::kIdCancel}, false, false, true, false, false},
      {"NoDropsTheChange", true, {services::kIdNo}, false, false, true, true, false},
      {"YesSavesThenCloses", true, {services::kIdYes}, true, false, true, true, true},
      {"YesWithTheSaveCancelledStays", true, {services::kIdYes}, false, false, true, false, false},
      {"TheCloseBoxAsksToo", true, {services::kIdCancel}, false, true, true, false, false},
  };
  return rows;
}

// Closes `window` as `row` says, the save dialog answered with `saveAs`, and
// checks that message `messageId` was asked (Yes, No and Cancel with the
// question mark) or not, and whether the window closed.
inline void closeAsTheRowSays(const QPointer<ui::ToolWindow>& window, const CloseQuestionRow& row,
                              std::int32_t messageId, const std::filesystem::path& saveAs,
                              shell::testing::AnsweringMessages& messages, shell::testing::ScriptedChooser& chooser) {
  messages.asked.clear();
  messages.answers.assign(row.answers.begin(), row.answers.end());
  chooser.answers = {row.saveNamed ? saveAs.string() : std::string()};
  if (row.closeBox) {
    window->close();
  } else {
    QTest::mouseClick(window->controls().get<QPushButton>("cmdClose"), Qt::LeftButton);
  }
  ASSERT_EQ(!messages.asked.empty(), row.asked);
  if (row.asked) {
    EXPECT_EQ(messages.asked[0].message, services::csGetMsgText(messageId));
    EXPECT_EQ(messages.asked[0].buttons, services::kMbYesNoCancel | services::kMbIconQuestion);
  }
  EXPECT_EQ(!window || window->closing(), row.closes);
}

}  // namespace tev::tables::testing
