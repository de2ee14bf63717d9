// The servo tuning wizard's work with the drive on its model over a scripted
// drive: a page's writes that stop in the middle (a refusal, the main
// window's request to end, a lost link) and what the user is told of them;
// and the operation right and the motions the wizard starts, which the main
// window's Stop and the wizard's own close end by stopping the motion and
// giving the right back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tests/tool/tuning/wizard_fakes.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "link/frame/link_types.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/link/link_globals.h"

namespace tev::tuning {
namespace {

using testing::WizardRig;

using Writes = std::vector<std::pair<std::int32_t, std::int32_t>>;

// --- a page's writes cut in the middle ------------------------------------------------

// A page and its write: how the page is reached and set, and the button.
struct PageJob {
  const char* name;
  std::int32_t workTextId;
  std::function<void(WizardRig&)> press;  // sets the page up and presses its write
  std::int32_t readBack;                  // a parameter the read-back reads (0: none expected)
};

enum class Cut { Refused, MainWindowStop, LinkFailure, ForcedClose };

struct PageCutCase {
  PageJob job;
  Cut cut;
  std::int32_t at;  // the parameter whose write goes wrong
  std::vector<std::string> written;
  std::vector<std::string> notWritten;
  bool stopped;  // a refusal ended the job (else it went on with the other writes)
  int page;      // the page shown afterwards
};

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

void PrintTo(const PageCutCase& c, std::ostream* os) { *os << c.job.name; }

// Defaults of the drive-type definition for the recommended start: #25 has
// none and keeps its value.
void withDefaults(WizardRig& rig) {
  rig.model.paramDefault = [](std::int32_t no, std::int32_t& value) {
    static const std::map<std::int32_t, std::int32_t> defaults{{20, 1500}, {21, 10}, {22, 1600},
                                                               {23, 20},   {24, 3000}, {27, 900}};
    const auto found = defaults.find(no);
    if (found == defaults.end()) return false;
    value = found->second;
    return true;
  };
  rig.values.valueFor(98)->wValue = 0x270000;
}

const PageJob kRecommended{"Page0Recommended", kTextWorkFilterStart,
                           [](WizardRig& rig) {
                             withDefaults(rig);
                             rig.model.cmdNextClick();
                           },
                           20};
const PageJob kByHand{"Page0ByHand", kTextWorkFilterStart,
                      [](WizardRig& rig) {
                        withDefaults(rig);
                        rig.model.obInitFilterClick(FilterStart::ByHand);
                        rig.model.chkFilterClick(0, true);
                        rig.model.chkFilterClick(3, true);
                        for (int k = 0; k < kDataBoxes; ++k) {
                          rig.model.boxText[static_cast<std::size_t>(kDataBoxRows[static_cast<std::size_t>(k)])] =
                              std::to_string(100 + k);
                        }
                        rig.model.cmdNextClick();
                      },
                      20};
// Fills the page's boxes `rows` with `text`, then presses the page's write.
template <std::size_t N>
std::function<void(WizardRig&)> fillAndPress(const std::array<int, N>& rows, const char* text,
                                             void (WizardModel::*press)()) {
  return [&rows, text, press](WizardRig& rig) {
    for (int row : rows) rig.model.boxText[static_cast<std::size_t>(row)] = text;
    (rig.model.*press)();
  };
}

const PageJob kPage2{"Page2", kTextWorkFraParams,
                     fillAndPress(kFraRegistRows, "35", &WizardModel::cmdFraParamRegistClick), 12};
const PageJob kPage1{"Page1Detail", kTextWorkTuningParams,
                     fillAndPress(kAutoRegistRows, "5", &WizardModel::cmdAutoRegistClick), 53};
const PageJob kPage3{"Page3FeedForward", kTextWorkFeedForward,
                     fillAndPress(kEntryFFRows, "50", &WizardModel::cmdEntryFFClick), 16};

PageJob named(PageJob job, const char* name) {
  job.name = name;
  return job;
}

class PageWriteCut : public ::testing::TestWithParam<PageCutCase> {};

TEST_P(PageWriteCut, StopsThereAndSaysWhatWasWrittenAndWhatNot) {
  const tev::testing::SampleTexts english;
  const PageCutCase& c = GetParam();
  WizardRig rig;
  switch (c.cut) {
    case Cut::Refused: rig.link.refuseSet[c.at] = -1; break;
    case Cut::LinkFailure: rig.link.refuseSet[c.at] = -4; break;
    case Cut::MainWindowStop:
      rig.link.beforeSet[c.at] = [&rig] { EXPECT_FALSE(rig.view.work.whenEnded([] {})); };
      break;
    case Cut::ForcedClose:
      rig.link.beforeSet[c.at] = [&rig] {
        rig.link.lost = true;
        rig.view.forceClose();
      };
      break;
  }
  const std::size_t readsBefore = rig.link.reads.size();
  c.job.press(rig);

  EXPECT_FALSE(rig.view.work.running()) << "the drive work is released";
  const shell::WorkReport report = rig.model.pageWrite().report();
  EXPECT_EQ(report.work, services::csGetLangText(c.job.workTextId));
  EXPECT_EQ(report.written, c.written);
  // The refused write is named as refused, not among those not sent.
  const std::string at = "#" + std::to_string(c.at);
  std::vector<std::string> notWritten = c.notWritten;
  if (c.cut == Cut::Refused) notWritten.erase(std::remove(notWritten.begin(), notWritten.end(), at), notWritten.end());
  EXPECT_EQ(report.notWritten, notWritten);
  EXPECT_EQ(report.refused, c.cut == Cut::Refused ? std::vector<std::string>{at} : std::vector<std::string>{});
  const std::vector<std::string> reports = rig.view.work.takeReports();
  const bool readBack = std::count(rig.link.reads.begin() + static_cast<std::ptrdiff_t>(readsBefore),
                                   rig.link.reads.end(), c.job.readBack) > 0;
  switch (c.cut) {
    case Cut::Refused: {
      ASSERT_EQ(rig.view.texts.size(), 1u) << "the refusal is told by the wizard";
      const std::string& told = rig.view.texts[0];
      const std::string work = services::csGetLangText(c.job.workTextId);
      const std::string first = c.stopped ? services::csGetMsgTextFilled(shell::kMsgWorkRefused, {work})
                                          : services::csGetMsgTextFilled(kMsgSomeRefused, {work});
      EXPECT_EQ(told.substr(0, told.find('\n')), first);
      const std::string written = c.written.empty() ? services::csGetLangText(shell::kTextNothing) : joined(c.written);
      std::vector<std::string> lines{services::csGetMsgTextFilled(shell::kMsgWorkWritten, {written}),
                                     services::csGetMsgTextFilled(kMsgNotAccepted, {at})};
      if (!notWritten.empty()) lines.push_back(services::csGetMsgTextFilled(shell::kMsgWorkNotWritten, {joined(notWritten)}));
      for (const std::string& line : lines) {
        EXPECT_NE(told.find(line), std::string::npos) << line << "\n in:\n" << told;
      }
      EXPECT_TRUE(reports.empty());
      EXPECT_TRUE(readBack) << "the page shows what the drive holds";
      break;
    }
    case Cut::MainWindowStop:
      EXPECT_TRUE(rig.view.texts.empty());
      EXPECT_EQ(reports, std::vector<std::string>{shell::workReportText(shell::WorkEnd::Interrupted, report)});
      EXPECT_FALSE(readBack) << "the job ends at its next step";
      break;
    case Cut::LinkFailure:
    case Cut::ForcedClose:
      EXPECT_TRUE(rig.view.texts.empty()) << "a lost link is not a refusal";
      EXPECT_EQ(reports, std::vector<std::string>{shell::workReportText(shell::WorkEnd::LinkLost, report)});
      EXPECT_FALSE(readBack);
      break;
  }
  EXPECT_EQ(rig.model.wPage, c.page) << "NEXT stays on page 0 when the filter start stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Wizard, PageWriteCut,
    ::testing::Values(
        // The recommended start: the filters off first, so a refusal there
        // changes nothing under an enabled filter; with the filters off the
        // other writes go on past a refusal.
        PageCutCase{kRecommended, Cut::Refused, 98, {}, {"#98", "#1", "#20", "#21", "#22", "#23", "#24", "#27"},
                    true, 0},
        PageCutCase{named(kRecommended, "Page0RecommendedRigidity"), Cut::Refused, 1,
                    {"#98", "#20", "#21", "#22", "#23", "#24", "#27"}, {"#1"}, false, 1},
        // By hand: the enables last, so a refused value leaves them as they were.
        PageCutCase{kByHand, Cut::Refused, 21, {"#20"}, {"#21", "#27", "#98"}, true, 0},
        // The gains of the detail panels are each their own: the others go on.
        PageCutCase{kPage2, Cut::Refused, 8, {"#2", "#12"}, {"#8"}, false, 0},
        PageCutCase{kPage1, Cut::Refused, 51, {"#0", "#1", "#53"}, {"#51"}, false, 0},
        PageCutCase{kPage3, Cut::Refused, 15, {"#14", "#16"}, {"#15"}, false, 0},
        PageCutCase{named(kRecommended, "Page0RecommendedStop"), Cut::MainWindowStop, 21, {"#98", "#1", "#20", "#21"},
                    {"#22", "#23", "#24", "#27"}, false, 0},
        PageCutCase{named(kPage2, "Page2Stop"), Cut::MainWindowStop, 8, {"#2", "#8"}, {"#12"}, false, 0},
        PageCutCase{named(kPage2, "Page2LinkFailure"), Cut::LinkFailure, 8, {"#2"}, {"#12"}, false, 0},
        PageCutCase{named(kByHand, "Page0ByHandForcedClose"), Cut::ForcedClose, 27, {"#20", "#21"}, {"#98"}, false,
                    0}),
    [](const ::testing::TestParamInfo<PageCutCase>& info) { return std::string(info.param.job.name); });

TEST(PageWrites, AWholeWriteHoldsTheDriveWorkWhileItWritesAndTellsNothing) {
  WizardRig rig;
  std::vector<bool> held;
  rig.link.beforeSet[8] = [&] { held.push_back(rig.view.work.running()); };
  for (int row : kFraRegistRows) rig.model.boxText[static_cast<std::size_t>(row)] = "35";
  rig.model.cmdFraParamRegistClick();
  EXPECT_EQ(held, std::vector<bool>{true});
  EXPECT_FALSE(rig.view.work.running());
  EXPECT_TRUE(rig.view.texts.empty());
  EXPECT_TRUE(rig.view.work.takeReports().empty());
  EXPECT_EQ(rig.model.pageWrite().end(), ParamWriteRun::End::Done);
}

TEST(PageWrites, TheWizardsCloseWhileAPageWritesComesAfterTheWrite) {
  WizardRig rig;
  rig.link.beforeSet[8] = [&] { EXPECT_FALSE(rig.view.closeWindow()) << "the write ends first"; };
  for (int row : kFraRegistRows) rig.model.boxText[static_cast<std::size_t>(row)] = "35";
  rig.model.cmdFraParamRegistClick();
  EXPECT_EQ(rig.link.writes, (Writes{{2, 35}, {8, 35}, {12, 35}}));
  EXPECT_TRUE(rig.view.closed) << "then the wizard closes";
}

// --- the operation right and the motions ------------------------------------------------

// The wizard took the operation right at its first activation (Yes to
// message 14) and runs a test table on page 3.
class WizardMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.model.firstActivate();
    testing::sendTables(rig.model);
    ASSERT_TRUE(rig.model.rightTaken());
    ASSERT_TRUE(rig.view.work.running()) << "the right the wizard took holds the drive work";
    rig.link.word1 = kStatusAuthRs | kStatusServoOn;
  }
  void runTable() {
    rig.link.modes.clear();
    rig.model.cmdTableExecClick(0);
    ASSERT_TRUE(rig.model.motionMayRun());
    rig.link.word1 |= kStatusRunning | 0x400;
  }
  // The motion watch's ticks while they run, at most `n`.
  int watch(int n) {
    int ticks = 0;
    while (ticks < n && rig.timers.running(WizardTimer::Motion)) {
      rig.model.timMotionTick();
      ++ticks;
    }
    return ticks;
  }
  // The drive ends its motion after the abort came.
  void stopOnAbort() {
    rig.link.onStatusRead = [this] {
      if (rig.link.aborts > 0) rig.link.word1 &= ~kStatusMotion;
    };
  }
  WizardRig rig;
};

TEST_F(WizardMotion, StopInTheMainWindowStopsTheMotionThenGivesTheRightBackThenLetsTheActionRun) {
  runTable();
  stopOnAbort();
  bool ran = false;
  EXPECT_FALSE(rig.view.work.whenEnded([&] { ran = true; }));
  EXPECT_EQ(rig.link.aborts, 1) << "the stop goes out at once, as the emergency stop's";
  EXPECT_TRUE(rig.link.modes.empty()) << "the right stays while the motion runs";
  EXPECT_FALSE(ran);
  watch(10);
  EXPECT_TRUE(ran) << "the action runs once the motion has ended and the right is back";
  EXPECT_EQ(rig.link.modes, std::vector<std::int32_t>{kAuthPlc});
  EXPECT_FALSE(rig.model.rightTaken());
  EXPECT_FALSE(rig.model.motionMayRun());
  EXPECT_EQ(rig.view.work.takeReports(),
            std::vector<std::string>{shell::workReportText(
                shell::WorkEnd::Interrupted, {.work = services::csGetLangText(kTextWorkWizard), .notes = {services::csGetMsgText(kMsgMotionStopped),
                                               services::csGetMsgText(kMsgRightGivenBack)}})});
}

TEST_F(WizardMotion, AMotionThatDoesNotEndIsToldAsOneThatMayStillRun) {
  runTable();
  bool ran = false;
  rig.view.work.whenEnded([&] { ran = true; });
  EXPECT_LE(watch(kStopWaitReads + 5), kStopWaitReads + 1) << "the wait is bounded";
  EXPECT_TRUE(ran);
  const std::vector<std::string> reports = rig.view.work.takeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(services::csGetMsgText(kMsgMotionMayRun)), std::string::npos);
}

TEST_F(WizardMotion, TheWizardsCloseStopsTheMotionAndGivesTheRightBackBeforeItCloses) {
  runTable();
  stopOnAbort();
  EXPECT_FALSE(rig.view.closeWindow()) << "the motion is stopped first";
  EXPECT_EQ(rig.link.aborts, 1);
  EXPECT_FALSE(rig.view.closed);
  watch(10);
  EXPECT_TRUE(rig.view.closed);
  EXPECT_EQ(rig.link.modes, std::vector<std::int32_t>{kAuthPlc});
  EXPECT_TRUE(rig.view.texts.empty()) << "nothing left to tell";
  EXPECT_TRUE(rig.view.work.takeReports().empty()) << "the user closed it: the main window has nothing to say";
  EXPECT_FALSE(rig.view.work.running());
}

TEST_F(WizardMotion, AMotionThatEndsByItselfReleasesItsHoldAndTheRightKeepsIt) {
  runTable();
  rig.link.word1 &= ~kStatusMotion;
  watch(10);
  EXPECT_FALSE(rig.model.motionMayRun());
  EXPECT_FALSE(rig.timers.running(WizardTimer::Motion)) << "the watch ends with the motion";
  EXPECT_TRUE(rig.view.work.running()) << "the right still holds the work";
  rig.model.operationRightSwitchClick();
  EXPECT_FALSE(rig.model.rightTaken()) << "given to the controller by the user";
  EXPECT_FALSE(rig.view.work.running());
}

TEST_F(WizardMotion, AForcedCloseAfterALostLinkSaysWhatTheDriveMayStillHold) {
  runTable();
  rig.link.lost = true;
  rig.view.forceClose();
  EXPECT_FALSE(rig.view.work.running());
  EXPECT_TRUE(rig.link.modes.empty()) << "nothing goes out over a lost link";
  EXPECT_EQ(rig.view.work.takeReports(),
            std::vector<std::string>{shell::workReportText(
                shell::WorkEnd::LinkLost, {.work = services::csGetLangText(kTextWorkWizard), .notes = {services::csGetMsgText(kMsgMotionMayRun),
                                            services::csGetMsgText(kMsgRightMayBeHeld)}})});
}

// A test run whose start the link's failure cut off went out and may have
// been taken: the forced close that follows warns that the motion may still
// run, as the operation panel does. A start refused before it went out (a
// busy channel) or by the drive leaves no motion to tell of. Both of the
// wizard's starts: the feed-forward page's table and the auto-tuning run.
TEST(WizardTestRun, AStartCutByTheLostLinkWarnsThatTheMotionMayStillRun) {
  struct Row {
    const char* name;
    std::int32_t result;
    bool mayRun;
  };
  const Row rows[] = {{"the answer was lost", link::RET_TIMEOUT, true},
                      {"the channel was busy", link::RET_NG, false},
                      {"the drive refused it", link::RET_COMMAND_ERR, false}};
  for (const bool autoTuning : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (autoTuning ? " (auto-tuning run)" : " (table run)"));
      WizardRig rig;
      rig.model.firstActivate();
      testing::sendTables(rig.model);
      ASSERT_TRUE(rig.model.rightTaken());
      rig.link.word1 = kStatusAuthRs | kStatusServoOn;
      rig.link.moveResult = row.result;
      if (autoTuning) {
        rig.model.cmdMoveStartClick();
      } else {
        rig.model.cmdTableExecClick(0);
      }
      EXPECT_TRUE(rig.model.boCmdError);
      EXPECT_EQ(rig.model.motionMayRun(), row.mayRun);
      rig.link.lost = true;
      rig.view.forceClose();
      EXPECT_FALSE(rig.view.work.running());
      std::vector<std::string> notes;
      if (row.mayRun) notes.push_back(services::csGetMsgText(kMsgMotionMayRun));
      notes.push_back(services::csGetMsgText(kMsgRightMayBeHeld));
      EXPECT_EQ(rig.view.work.takeReports(),
                std::vector<std::string>{shell::workReportText(
                    shell::WorkEnd::LinkLost, {.work = services::csGetLangText(kTextWorkWizard), .notes = notes})});
    }
  }
}

// A take of the operation right whose answer the link's failure cut off went
// out and may have been carried out: the forced close that follows says that
// the PC may still hold the right, as the wizard's other lost-link reports
// do. A take refused by the drive, or whose request never went out, leaves
// no right to tell of. Both takes: the first activation's (message 14
// answered Yes) and the page-1 switch.
TEST(WizardRight, ATakeWhoseAnswerWasLostMayHaveGivenThePcTheRight) {
  const tev::testing::SampleTexts english;
  struct Row {
    const char* name;
    std::int32_t result;
    bool mayHold;
    // The link's failure closes the wizard while the request is in flight.
    bool closedDuring = false;
  };
  const Row rows[] = {{"the answer was lost", link::RET_TIMEOUT, true},
                      {"the acknowledge timed out", link::RET_ACK_TIMEOUT, true},
                      {"the request was not sent", link::RET_SEND_ERROR, false},
                      {"the drive refused it", link::RET_COMMAND_ERR, false},
                      {"the wizard closed by the lost link while the answer is awaited", link::RET_TIMEOUT, true, true}};
  for (const bool onPage1 : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (onPage1 ? " (page-1 switch)" : " (first activation)"));
      WizardRig rig;
      if (row.closedDuring) {
        rig.link.duringChangeMode = [&rig] {
          rig.link.lost = true;
          rig.view.forceClose();
        };
      }
      if (onPage1) {
        rig.view.answer = 7;  // No to message 14
        rig.model.firstActivate();
        testing::sendTables(rig.model);
        ASSERT_FALSE(rig.model.rightTaken());
        rig.link.changeModeResult = row.result;
        rig.model.operationRightSwitchClick();
        EXPECT_EQ(rig.model.boCmdError, !row.closedDuring);
      } else {
        rig.link.changeModeResult = row.result;
        rig.model.firstActivate();
        if (shell::isLinkFailureCode(row.result)) {
          EXPECT_EQ(rig.link.tableStarts, 0) << "nothing more is asked of a lost link";
          EXPECT_TRUE(rig.link.reads.empty());
        } else {
          // The activation goes on: the parameters and the tables.
          EXPECT_EQ(rig.link.tableStarts, 1);
          testing::sendTables(rig.model);
        }
      }
      EXPECT_EQ(rig.link.modes, std::vector<std::int32_t>{kAuthRs});
      EXPECT_FALSE(rig.model.boAuthRS);
      if (!row.closedDuring) {
        EXPECT_EQ(rig.model.rightTaken(), row.mayHold);
        EXPECT_EQ(rig.view.work.running(), row.mayHold) << "a right that may be held holds the drive work";
        rig.link.lost = true;
        rig.view.forceClose();
      }
      EXPECT_FALSE(rig.view.work.running());
      const std::vector<std::string> reports = rig.view.work.takeReports();
      if (row.mayHold) {
        EXPECT_EQ(reports, std::vector<std::string>{shell::workReportText(
                               shell::WorkEnd::LinkLost, {.work = services::csGetLangText(kTextWorkWizard),
                                                          .notes = {services::csGetMsgText(kMsgRightMayBeHeld)}})});
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("The PC may still hold the operation right."), std::string::npos) << reports[0];
      } else {
        EXPECT_TRUE(reports.empty());
      }
      EXPECT_EQ(rig.link.modes, std::vector<std::int32_t>{kAuthRs}) << "nothing goes out over a lost link";
    }
  }
}

// A hang-up during a motion of the wizard with the right it took: the report
// names the motion and the right, and advises checking the drive once.
TEST(WizardRight, TheReportOfAHangUpDuringAMoveAdvisesCheckingTheDriveOnce) {
  const tev::testing::SampleTexts english;
  WizardRig rig;
  rig.model.firstActivate();
  testing::sendTables(rig.model);
  rig.link.word1 = kStatusAuthRs | kStatusServoOn | kStatusRunning;
  rig.model.cmdTableExecClick(0);
  ASSERT_TRUE(rig.model.motionMayRun());
  ASSERT_TRUE(rig.model.rightTaken());
  rig.link.lost = true;
  rig.view.forceClose();
  const std::vector<std::string> reports = rig.view.work.takeReports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string& report = reports[0];
  const std::string advice = "Check the drive before going on.";
  EXPECT_NE(report.find("The motion the wizard started may still run.\n"), std::string::npos) << report;
  EXPECT_NE(report.find("The PC may still hold the operation right. " + advice), std::string::npos) << report;
  EXPECT_EQ(report.find(advice), report.rfind(advice)) << "said once: " << report;
}

TEST(WizardRight, ARightThatWasOnTheLinkAlreadyIsNotTheWizardsToGiveBack) {
  WizardRig rig;
  rig.link.word1 = kStatusAuthRs;
  rig.model.firstActivate();
  EXPECT_FALSE(rig.model.rightTaken());
  testing::sendTables(rig.model);
  EXPECT_FALSE(rig.view.work.running()) << "nothing held before a motion";
  EXPECT_TRUE(rig.view.closeWindow());
  EXPECT_TRUE(rig.link.modes.empty());
}

}  // namespace
}  // namespace tev::tuning
