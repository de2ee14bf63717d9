// frmSetParam on the offscreen platform over a stand-in link control: the
// frame's layout and a screenshot, the reference-list buttons and the window
// catalog, page switching with its question, the offline lock at each
// activation, the offline read, and a list-page group as large as a group
// file can be.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/support/window_events.h"
#include "tests/tool/params/window_fixture.h"
#include "tests/tool/shell/fake_amp.h"
#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/qt/window_state.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/twips.h"

namespace tev::params {
namespace {

using shell::testing::FakeAmp;
using testing::RecordingPage;
using testing::ScriptedMessages;
namespace amp = shell::amp;

class SetParamWindowTest : public testing::EditorWindowTest {};

TEST_F(SetParamWindowTest, FrameAndScreenshot) {
  ASSERT_NO_FATAL_FAILURE(open(true));
  EXPECT_EQ(window->objectName(), QStringLiteral("frmSetParam"));
  EXPECT_EQ(window->size(), ui::twipsSize(11040, 7875));
  EXPECT_EQ(window->windowTitle().toStdString(), services::csGetLangText(4000));
  QTabBar* tabs = window->tabStrip();
  ASSERT_EQ(tabs->count(), 5);
  // The ids stand in tab order, so a page added in the wrong place fails here as well as one with
  // the wrong text.
  const std::array<int, 5> ids = {4006, 4007, 4084, 4700, 4500};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tabs->tabText(i).toStdString(), services::csGetLangText(ids[static_cast<std::size_t>(i)])) << i;
    // The comparison above also passes when both sides are empty, so the text itself is checked
    // too.
    EXPECT_FALSE(tabs->tabText(i).isEmpty()) << "tab " << i << " has its text in the sample table";
  }
  // Tab indexes start at 0 and page numbers at 1: index 2 is page 3. The same shift by one runs
  // through the tests below.
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(state().wPageNo, 3);
  EXPECT_TRUE(frameShown(3));
  EXPECT_FALSE(frameShown(1));
  EXPECT_EQ(common->progressShown, 1) << "the first activation reads page 3";
  EXPECT_EQ(reads(), 19);
  EXPECT_EQ(value(110).wValue, 1110);
  EXPECT_FALSE(window->controls().get<QPushButton>("cmdLoad")->isVisible());
  EXPECT_TRUE(window->controls().get<QPushButton>("cmdParam")->isVisible());

  ASSERT_NO_FATAL_FAILURE(tev::testing::saveScreenshot(*window, "frmSetParam.png"));
  const std::filesystem::path file = tev::testing::screenshotPath("frmSetParam.png");
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  // The picture is loaded back from disk, so the size check covers the written file and not just
  // the widget.
  const QImage back(QString::fromStdString(file.string()));
  EXPECT_EQ(back.size(), ui::twipsSize(11040, 7875));
}

TEST_F(SetParamWindowTest, PagesWithoutAPageKeepTheirTabDisabled) {
  // This test builds the window directly instead of through open(), so it sets the connection
  // state itself, before the constructor can look at it.
  context.connection.boPortOpen = true;
  window = std::make_unique<SetParamWindow>(context, nullptr, WindowOpener{}, testing::recordingPages(pages, {3}));
  QTabBar* tabs = window->tabStrip();
  EXPECT_TRUE(tabs->isTabEnabled(2));
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(tabs->isTabEnabled(i)) << i;
}

TEST_F(SetParamWindowTest, AServoReReadStartedWhilePendingStaysPending) {
  window = std::make_unique<SetParamWindow>(context, nullptr, WindowOpener{}, testing::recordingPages(pages, {3}));
  QTimer& timer = window->servoRedrawTimer();
  ASSERT_FALSE(timer.isActive());
  window->startServoRedraw();
  ASSERT_TRUE(timer.isActive());
  // Let 100 ms of the 250 pass, then ask again: the re-read keeps its time.
  // (A coarse timer may move its deadline by 5 %, 13 ms here.)
  QElapsedTimer passed;
  passed.start();
  // The loop spins without running Qt events, so the timer cannot fire and end the pending state.
  // If a slow machine overshoots the 250 ms, the remaining time is 0 and the check below still
  // holds.
  while (passed.elapsed() < 100) {
  }
  window->startServoRedraw();
  EXPECT_TRUE(timer.isActive());
  // With an interval of 250 the limit is 200. A timer left alone has at most about 150 + 13 = 163
  // ms to go; a restarted one would have about 237 or more.
  EXPECT_LT(timer.remainingTime(), timer.interval() - 50) << "restarted: the re-read was pushed back";
}

TEST_F(SetParamWindowTest, ReferenceListsFollowTheCatalog) {
  // The opener holds both locals by reference while the window, a fixture member, outlives them,
  // so it must not be called once the test body has ended.
  std::vector<std::pair<std::string, QWidget*>> created;
  QWidget list;
  // The first function answers whether a window name is registered, which decides if its button is
  // enabled; the second supplies the window on a click and here records the name and owner it was
  // given.
  WindowOpener opener{[](std::string_view name) { return name == "frmTermParam"; },
                      [&](std::string_view name, QWidget* owner) -> QWidget* {
                        created.emplace_back(std::string(name), owner);
                        return &list;
                      }};
  ASSERT_NO_FATAL_FAILURE(open(true, opener));
  QPushButton* params = window->controls().get<QPushButton>("cmdList", 0);
  QPushButton* monitors = window->controls().get<QPushButton>("cmdList", 1);
  EXPECT_TRUE(params->isEnabled());
  EXPECT_FALSE(monitors->isEnabled()) << "frmTermMon is not registered";
  params->click();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].first, "frmTermParam");
  EXPECT_EQ(created[0].second, nullptr) << "shown without owner";
  EXPECT_TRUE(list.isVisible());
  list.hide();
}

// One row describes a single tab change: the state before it, the answer waiting for a question,
// and what must hold afterwards. The answer is queued even in rows that expect no question, so
// asks tells whether it is used.
struct SwitchCase {
  const char* name;
  int from;            // page shown first
  int to;              // page of the tab clicked
  bool edited;         // boPageEdited(from)
  int answer;          // the answer to question 15
  bool asks;
  int pageAfter;
  bool editKept;       // the edit of #0 survives
  bool flagAfter;      // boPageEdited(from) afterwards
};
// GoogleTest finds this by its name and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class PageSwitching : public SetParamWindowTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PageSwitching, Online) {
  const SwitchCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(true));
  window->tabStrip()->setCurrentIndex(c.from - 1);
  ASSERT_EQ(state().wPageNo, c.from);
  // The servo and filter pages send an edit at once: value and edited value
  // change together; the other pages edit the edited value alone.
  const bool live = c.from == 3 || c.from == 4;
  // Outside pages 3 and 4 the stored value is 7, so an edit that is dropped in favour of the
  // stored value no longer equals 4242 and the check near the end can tell the two outcomes apart.
  value(0).wValue = live ? 4242 : 7;
  value(0).wEditValue = 4242;
  value(0).boChanged = model::kFlagOn;
  // The test writes the values directly, past the page's own editing, so it sets the page's flag
  // by hand. This comes after the change to the starting page, so that change cannot disturb it.
  state().setEdited(c.from, c.edited);
  // Questions from the change to the starting page do not count; the messages and the read count
  // both start afresh just before the change under test.
  messages->asked.clear();
  messages->answers = {c.answer};
  const int readsBefore = reads();
  window->tabStrip()->setCurrentIndex(c.to - 1);
  EXPECT_EQ(messages->asked.size(), c.asks ? 1u : 0u);
  if (c.asks) {
    EXPECT_EQ(messages->asked[0].message, services::csGetMsgText(15));
    EXPECT_EQ(messages->asked[0].buttons, 36);
  }
  EXPECT_EQ(state().wPageNo, c.pageAfter);
  // The strip has to agree with the page even after a refusal: going from page 1 to 4 and
  // answering No must put the index back to 0.
  EXPECT_EQ(window->tabStrip()->currentIndex(), c.pageAfter - 1);
  EXPECT_EQ(frameShown(c.pageAfter), true);
  if (c.pageAfter != c.from) {
    EXPECT_FALSE(frameShown(c.from));
  }
  // Staying on the page, by choice or by answering No, must cost no drive traffic. For a real
  // change the number of reads is left open.
  if (c.from == c.to || c.pageAfter == c.from) {
    EXPECT_EQ(reads(), readsBefore) << "nothing is read";
  }
  EXPECT_EQ(value(0).wEditValue == 4242, c.editKept);
  EXPECT_EQ(state().edited(c.from), c.flagAfter);
}

// Only pages 1, 2 and 5 ask, and only when their flag is set. The row without edits still has 4242
// against a stored 7, which shows that the flag decides and not a comparison of values. Yes drops
// the edit and clears the flag; pages 3 and 4 keep both.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageSwitching,
    ::testing::Values(SwitchCase{"CurrentTabDoesNothing", 3, 3, true, services::kIdYes, false, 3, true, true},
                      SwitchCase{"EditsOnPage1AnsweredNo", 1, 4, true, services::kIdNo, true, 1, true, true},
                      SwitchCase{"EditsOnPage1AnsweredYes", 1, 4, true, services::kIdYes, true, 4, false, false},
                      SwitchCase{"EditsOnPage2AnsweredNo", 2, 3, true, services::kIdNo, true, 2, true, true},
                      SwitchCase{"EditsOnPage5AnsweredNo", 5, 2, true, services::kIdNo, true, 5, true, true},
                      SwitchCase{"Page1WithoutEditsReadsTheNewPage", 1, 5, false, services::kIdYes, false, 5, false,
                                 false},
                      SwitchCase{"EditsOnPage3KeptWithoutAQuestion", 3, 4, true, services::kIdYes, false, 4, true,
                                 true},
                      SwitchCase{"EditsOnPage4KeptWithoutAQuestion", 4, 1, true, services::kIdYes, false, 1, true,
                                 true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(SetParamWindowTest, OfflineLockedUntilASetIsLoaded) {
  ASSERT_NO_FATAL_FAILURE(open(false));
  QPushButton* load = window->controls().get<QPushButton>("cmdLoad");
  QPushButton* close = window->controls().get<QPushButton>("cmdClose");
  QPushButton* save = window->controls().get<QPushButton>("cmdSave");
  EXPECT_TRUE(load->isVisible());
  EXPECT_FALSE(window->controls().get<QPushButton>("cmdParam")->isVisible());
  EXPECT_TRUE(load->isEnabled());
  EXPECT_TRUE(close->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(window->tabStrip()->isEnabled());
  EXPECT_EQ(common->progressShown, 0) << "offline reads show no progress";

  // Enabling the strip by hand undoes the lock, so the activation further down has something to
  // lock again.
  window->tabStrip()->setEnabled(true);
  window->tabStrip()->setCurrentIndex(0);
  EXPECT_EQ(state().wPageNo, 3) << "another tab changes no frame";
  EXPECT_TRUE(frameShown(3));
  EXPECT_FALSE(frameShown(1));

  tev::testing::sendActivate(window.get());
  EXPECT_FALSE(window->tabStrip()->isEnabled()) << "each activation locks the window again";
  EXPECT_TRUE(load->isEnabled());
  EXPECT_TRUE(amp->calls().empty()) << "offline nothing goes to the drive";
}

TEST_F(SetParamWindowTest, OfflineReadCopiesTheStoredValues) {
  ASSERT_NO_FATAL_FAILURE(open(false));
  // Order matters: open(false) has already locked the controls, so they are enabled again
  // afterwards, and the loaded mark keeps the later activation from locking them once more.
  window->markSetLoaded(true);
  services::vEnableFormCtrls(window.get(), true);
  for (int no = 30; no <= 37; ++no) {
    // Stored values run from 60 to 74 and the edited ones start at -1, so no edited value can
    // match unless the page change copied it.
    value(no).wValue = no * 2;
    value(no).wEditValue = -1;
  }
  window->tabStrip()->setCurrentIndex(4);
  ASSERT_EQ(state().wPageNo, 5);
  for (int no = 30; no <= 37; ++no) EXPECT_EQ(value(no).wEditValue, no * 2) << "#" << no;
  EXPECT_EQ(pages[5]->redraws, 1);
  EXPECT_TRUE(amp->calls().empty());
  tev::testing::sendActivate(window.get());
  EXPECT_TRUE(window->tabStrip()->isEnabled()) << "a loaded set unlocks the window";
}

TEST_F(SetParamWindowTest, TheLargestGroupFillsColumnTwo) {
  ASSERT_NO_FATAL_FAILURE(open(true));
  window->tabStrip()->setCurrentIndex(1);
  model::ParamGroup& group = context.driveModel().groups.udParamGroups[9];
  // The group is emptied first, so nothing from the sample data is left in it. It then gets the
  // numbers 0 to kDefSlots - 1, each once, with the count set to match.
  group = model::ParamGroup{};
  for (int i = 0; i < model::kDefSlots; ++i) group.wNos[static_cast<std::size_t>(i)] = i;
  group.wNoCount = model::kDefSlots;
  // Taken after the change to page 2, because opening the window and changing the page read
  // parameters of their own.
  const int before = reads();
  window->editor().changeGroup(9);
  EXPECT_EQ(reads() - before, model::kDefSlots);
  EXPECT_EQ(state().wPageParamTable.count(2), model::kDefSlots);
  EXPECT_EQ(state().wPageParamTable.at(model::kDefSlots - 1, 2), model::kDefSlots - 1);
  // Rows start at 0, so this is one past the last entry. It must read as -1 even when the column
  // holds the largest possible group.
  EXPECT_EQ(state().wPageParamTable.at(model::kDefSlots, 2), -1);
}

TEST_F(SetParamWindowTest, CloseDuringAReadIsRefused) {
  ASSERT_NO_FATAL_FAILURE(open(true));
  bool refused = false;
  // The handler runs inside the drive call, so close() arrives in the middle of the read. It stops
  // trying after the first refusal, and also if the window did close, since it is then no longer
  // visible.
  amp->answers(amp::kGetParam, amp::RET_OK, "", [&](std::span<automation::Variant>) {
    if (!refused && window->isVisible()) refused = !window->close();
  });
  window->controls().get<QPushButton>("cmdParam")->click();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(window->isVisible());
  // The click returns only when the read is over, so the flag must be down again here; a flag left
  // set would block the close below.
  EXPECT_EQ(state().boReading, 0);
  EXPECT_TRUE(window->close()) << "after the read the window closes";
}

TEST_F(SetParamWindowTest, CloseAndTabsWaitForAReadThatHasNotShownItsWindowYet) {
  ASSERT_NO_FATAL_FAILURE(open(true));
  bool tried = false;
  bool refused = false;
  bool readingKept = false;
  int page = 0;
  // Before the progress window shows, the read opens the protected mode.
  amp->answers(amp::kSecretParam, amp::RET_OK, "", [&](std::span<automation::Variant> args) {
    // Just the first call that passes 1, the one opening the mode, is used. Without the tried
    // guard, later calls would overwrite the results.
    if (tried || FakeAmp::in(args, 1) != 1) return;
    tried = true;
    refused = !window->close();
    // Sampled inside the handler, because the flag is cleared when the read ends and would tell
    // nothing after the click.
    readingKept = state().boReading != 0;
    window->tabStrip()->setCurrentIndex(0);
    page = state().wPageNo;
  });
  window->controls().get<QPushButton>("cmdParam")->click();
  // If no call matched, the results below would still hold their starting values and the failures
  // would mislead, so the test stops here.
  ASSERT_TRUE(tried);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(readingKept) << "the close request leaves the running read flagged";
  EXPECT_EQ(page, 3) << "a tab change waits for the read";
  // The strip had been moved to index 0 during the read, so it must have been set back to match
  // page 3.
  EXPECT_EQ(window->tabStrip()->currentIndex(), 2);
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace tev::params
