// The registry of the drive jobs, as running drive work: an action that would cut work off runs
// at once while none runs, and otherwise only after every running work was
// asked to end and has ended; the ended work's reports are kept for it.

#include "tool/shell/context/job_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace tev::shell {
namespace {

// Posted actions are kept until the test runs them, as an event loop would.
struct PostedQueue {
  std::vector<std::function<void()>> queue;
  void runAll() {
    while (!queue.empty()) {
      auto action = std::move(queue.front());
      queue.erase(queue.begin());
      action();
    }
  }
};

class JobRegistryWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work.setPost([this](std::function<void()> action) { posted.queue.push_back(std::move(action)); });
  }
  JobRegistry work;
  PostedQueue posted;
  int actions = 0;
};

TEST_F(JobRegistryWorkTest, WithoutRunningWorkTheActionRunsAtOnce) {
  EXPECT_TRUE(work.whenEnded([this] { ++actions; }));
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(work.actionWaiting());
}

TEST_F(JobRegistryWorkTest, TheActionWaitsUntilTheLastWorkHasEndedAndRunsPosted) {
  JobRegistry::Job restore = work.begin("restore");
  JobRegistry::Job motion = work.begin("motion");
  EXPECT_FALSE(work.whenEnded([this] { ++actions; }));
  EXPECT_TRUE(restore.interrupted());
  EXPECT_TRUE(motion.interrupted());
  restore.end();
  posted.runAll();
  EXPECT_EQ(actions, 0) << "one work still runs";
  EXPECT_TRUE(work.actionWaiting());
  motion.end();
  EXPECT_EQ(actions, 0) << "the action is posted, not run inside the work's end";
  posted.runAll();
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(work.running());
}

TEST_F(JobRegistryWorkTest, EachWorkIsAskedOnceAndAnInterruptMayEndItsWorkAtOnce) {
  int asked = 0;
  std::optional<JobRegistry::Job> quick;
  quick.emplace(work.begin("jog", this, [&] {
    ++asked;
    quick->end();
  }));
  JobRegistry::Job other = work.begin("write", nullptr, [&] { ++asked; });
  work.whenEnded([this] { ++actions; });
  work.whenEnded([this] { actions += 10; });
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(quick->active());
  EXPECT_TRUE(other.active());
  other.end();
  posted.runAll();
  EXPECT_EQ(actions, 10) << "the later request replaced the waiting one";
}

// The program's close is never lost to another request: asked while an
// action waits, it runs after that action; asked before, a later request
// does not replace it. Each row asks in its order while a work runs and
// lists what ran once the work has ended.
struct CloseOrderCase {
  const char* name;
  std::vector<std::string> requests;  // "close" or an action's name, in order
  std::vector<std::string> ran;
};

class CloseOrder : public JobRegistryWorkTest, public ::testing::WithParamInterface<CloseOrderCase> {};

TEST_P(CloseOrder, TheCloseIsNeverLostAndRunsLast) {
  std::vector<std::string> ran;
  JobRegistry::Job hold = work.begin("restore");
  for (const std::string& request : GetParam().requests) {
    const auto action = [&ran, request] { ran.push_back(request); };
    EXPECT_FALSE(request == "close" ? work.closeWhenEnded(action) : work.whenEnded(action)) << request;
  }
  EXPECT_TRUE(ran.empty()) << "nothing runs while the work runs";
  EXPECT_TRUE(hold.interrupted());
  JobRegistry::Job late = work.begin("restart");
  EXPECT_TRUE(late.interrupted()) << "work that begins while the close waits ends at its first step";
  late.end();
  hold.end();
  posted.runAll();
  EXPECT_EQ(ran, GetParam().ran);
  EXPECT_FALSE(work.actionWaiting());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CloseOrder,
    ::testing::Values(CloseOrderCase{"StopThenClose", {"stop", "close"}, {"stop", "close"}},
                      CloseOrderCase{"CloseThenStop", {"close", "stop"}, {"close"}},
                      CloseOrderCase{"PortThenStopThenClose", {"port", "stop", "close"}, {"stop", "close"}},
                      CloseOrderCase{"CloseTwice", {"close", "close"}, {"close"}},
                      CloseOrderCase{"CloseAlone", {"close"}, {"close"}}),
    [](const ::testing::TestParamInfo<CloseOrderCase>& info) { return std::string(info.param.name); });

TEST_F(JobRegistryWorkTest, WithoutRunningWorkTheCloseRunsAtOnceAndADroppedCloseDoesNot) {
  EXPECT_TRUE(work.closeWhenEnded([this] { ++actions; }));
  EXPECT_EQ(actions, 1);
  JobRegistry::Job hold = work.begin("restore");
  work.whenEnded([this] { actions += 10; });
  work.closeWhenEnded([this] { actions += 100; });
  work.dropWaitingAction();
  EXPECT_FALSE(work.actionWaiting());
  hold.end();
  posted.runAll();
  EXPECT_EQ(actions, 1);
}

TEST_F(JobRegistryWorkTest, WorkThatBeginsWhileAnActionWaitsIsAskedToEndAtItsFirstStep) {
  JobRegistry::Job first = work.begin("restore");
  work.whenEnded([this] { ++actions; });
  JobRegistry::Job late = work.begin("restart");
  EXPECT_TRUE(late.interrupted());
  first.end();
  late.end();
  posted.runAll();
  EXPECT_EQ(actions, 1);
}

TEST_F(JobRegistryWorkTest, AHoldThatGoesEndsItsWorkAndItsReportIsKept) {
  {
    JobRegistry::Job hold = work.begin("restore");
    hold.report("written up to #40");
    JobRegistry::Job moved = std::move(hold);
    EXPECT_FALSE(hold.active());
    EXPECT_TRUE(moved.active());
    work.whenEnded([this] { ++actions; });
  }
  posted.runAll();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(work.takeReports(), std::vector<std::string>{"written up to #40"});
  EXPECT_TRUE(work.takeReports().empty());
}

TEST_F(JobRegistryWorkTest, WorkOfOtherOwnersIsToldApart) {
  int owner = 0;
  JobRegistry::Job mine = work.begin("mine", &owner);
  EXPECT_TRUE(work.runningWorkBesides(&owner).empty());
  JobRegistry::Job theirs = work.begin("theirs", nullptr);
  JobRegistry::Job third = work.begin("third", &theirs);
  EXPECT_EQ(work.runningWorkBesides(&owner), (std::vector<std::string>{"theirs", "third"}));
  EXPECT_EQ(work.runningWorkBesides(nullptr), (std::vector<std::string>{"mine", "third"}));
}

TEST_F(JobRegistryWorkTest, AHoldOutlivingTheRegistryEndsQuietly) {
  JobRegistry::Job hold;
  {
    JobRegistry gone;
    hold = gone.begin("restore");
    EXPECT_TRUE(hold.active());
  }
  EXPECT_FALSE(hold.active());
  hold.end();
}

// A work that ends on its own with a report (a lost link, a refusal) is
// announced once, posted, so that the program shows it; while an action
// waits the action shows the reports, and nothing is announced. Work that
// ends without a report announces nothing.
TEST_F(JobRegistryWorkTest, AReportOfWorkThatEndedOnItsOwnIsAnnouncedOnce) {
  int announced = 0;
  work.setReportsReady([&] { ++announced; });
  struct Case {
    const char* name;
    bool report;
    bool actionWaits;
    int announced;
  };
  const Case cases[] = {
      {"ended on its own with a report", true, false, 1},
      {"ended on its own without a report", false, false, 0},
      {"ended for a waiting action", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    announced = 0;
    JobRegistry::Job hold = work.begin("restore");
    if (c.actionWaits) {
      EXPECT_FALSE(work.whenEnded([this] { ++actions; }));
    }
    if (c.report) hold.report("the link was lost");
    hold.end();
    EXPECT_EQ(announced, 0) << "posted, not run inside the end of the work";
    posted.runAll();
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(work.takeReports().size(), c.report ? 1u : 0u) << "the reports wait to be taken";
  }
}

// A report of work whose window closed before it could tell it is kept and
// announced as the report of work that ended on its own.
TEST_F(JobRegistryWorkTest, AReportAddedAfterItsWorkEndedIsAnnouncedAndKept) {
  int announced = 0;
  work.setReportsReady([&] { ++announced; });
  work.addReport("");
  posted.runAll();
  EXPECT_EQ(announced, 0) << "nothing to tell";
  work.addReport("upload stopped");
  posted.runAll();
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(work.takeReports(), std::vector<std::string>{"upload stopped"});
}

// A report of work that met the failed link before the main window heard of
// the failure is not announced on its own: the lost-link message that
// follows takes it, and the user reads one message. A failure the main
// window has heard of (or a start that failed, which no lost-link message
// follows) holds nothing back, and a link that holds again before the
// failure was heard of announces what was held.
struct FailureReportRow {
  const char* name;
  bool unheard;     // the main window has yet to hear of a failure the work met
  bool holdsAfter;  // the link holds again after the work's end
  int announced;    // announcements of the report
};
void PrintTo(const FailureReportRow& row, std::ostream* out) { *out << row.name; }

const FailureReportRow kFailureReportRows[] = {
    {"the link holds, or the main window has heard of the failure", false, false, 1},
    {"the work met a failure the main window has yet to hear of", true, false, 0},
    {"the link holds again before the main window heard of the failure", true, true, 1},
};

class FailureReports : public JobRegistryWorkTest, public ::testing::WithParamInterface<FailureReportRow> {};

TEST_P(FailureReports, AReportOfWorkThatMetTheFailureFirstWaitsForTheLostLinkMessage) {
  const FailureReportRow& row = GetParam();
  bool unheard = false;
  work.setFailureUnheard([&unheard] { return unheard; });
  int announced = 0;
  work.setReportsReady([&] { ++announced; });
  JobRegistry::Job read = work.begin("Reading of the parameters");
  unheard = row.unheard;
  read.report("Reading of the parameters stopped: #002 could not be read.");
  read.end();
  posted.runAll();
  if (row.holdsAfter) {
    unheard = false;
    work.linkHolds();
    posted.runAll();
  }
  EXPECT_EQ(announced, row.announced);
  // The one who shows them (the lost-link message, where it was held) takes them.
  EXPECT_EQ(work.takeReports(),
            std::vector<std::string>{"Reading of the parameters stopped: #002 could not be read."});
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureReports, ::testing::ValuesIn(kFailureReportRows), tev::testing::RowName{});

// What waits for no work to run (the lost link's one message) asks no work
// to end: it runs at once without work, else posted once the last work has
// ended, after the owners whose work reported were named as having told it.
TEST_F(JobRegistryWorkTest, WhatWaitsForIdleAsksNoWorkToEndAndRunsOnceTheLastHasEnded) {
  work.whenIdle([this] { ++actions; });
  EXPECT_EQ(actions, 1) << "at once without work";
  // Whether an owner told it shows in the lost-link message: a window's job
  // it names is left out once the window's work reported.
  bool failing = false;
  work.setFailing([&failing] { return failing; });
  int reporter = 0;
  int quiet = 0;
  JobRegistry::Job first = work.begin("write", &reporter);
  JobRegistry::Job second = work.begin("read", &quiet);
  const JobRegistry::Job reporterWindow = work.begin("Parameters", &reporter, {}, JobKind::Named);
  const JobRegistry::Job quietWindow = work.begin("Terminal", &quiet, {}, JobKind::Named);
  work.whenIdle([this] { ++actions; });
  EXPECT_FALSE(first.interrupted());
  EXPECT_FALSE(second.interrupted());
  first.report("Write did not reach its end.");
  first.end();
  posted.runAll();
  EXPECT_EQ(actions, 1) << "a work still runs";
  second.end();
  EXPECT_EQ(actions, 1) << "posted";
  posted.runAll();
  EXPECT_EQ(actions, 2);
  failing = true;
  EXPECT_EQ(work.nameCutJobs(), std::vector<CutJob>{{.name = "Terminal"}})
      << "the owner whose work reported told it; a work without a report told nothing";
  // Dropped, it does not run.
  JobRegistry::Job third = work.begin("read", &quiet);
  work.whenIdle([this] { ++actions; });
  work.whenIdle({});
  third.end();
  posted.runAll();
  EXPECT_EQ(actions, 2);
}

TEST_F(JobRegistryWorkTest, ADroppedActionDoesNotRun) {
  JobRegistry::Job hold = work.begin("restore");
  work.whenEnded([this] { ++actions; });
  work.dropWaitingAction();
  hold.end();
  posted.runAll();
  EXPECT_EQ(actions, 0);
}

// Work that waits on the drive's answers (a list, a stream) cannot end by its
// next step once the link has failed: the answers never come. Its own ending
// then runs, posted and once, whether the program meets the lost link first,
// an action or the close is asked for while the link is down, or the work
// starts waiting after the link went down; the action then runs after it.
// Work without such an ending is left to end by itself at its next step, and
// nothing is ended while the link is up.
struct LinkLostCase {
  const char* name;
  bool linkDown;
  enum class Ask { Action, Close, LinkLostEvent, None } ask;
  bool registerLate;  // the work starts waiting after the link went down
  bool ended;
};

class LinkLostEnd : public JobRegistryWorkTest, public ::testing::WithParamInterface<LinkLostCase> {};

TEST_P(LinkLostEnd, WorkWaitingOnTheDriveEndsOnceWhenTheLinkIsDown) {
  const LinkLostCase& c = GetParam();
  bool down = c.linkDown;
  work.setLinkDown([&down] { return down; });
  int ends = 0;
  JobRegistry::Job upload = work.begin("upload");
  JobRegistry::Job write = work.begin("write");  // ends by itself at its next step
  const auto waitOnStream = [&] {
    upload.whenLinkLost([&] {
      ++ends;
      upload.report("upload cut off");
      upload.end();
    });
  };
  if (!c.registerLate) waitOnStream();
  switch (c.ask) {
    case LinkLostCase::Ask::Action: work.whenEnded([this] { ++actions; }); break;
    case LinkLostCase::Ask::Close: work.closeWhenEnded([this] { ++actions; }); break;
    case LinkLostCase::Ask::LinkLostEvent: work.linkLost(); break;
    case LinkLostCase::Ask::None: break;
  }
  if (c.registerLate) waitOnStream();
  EXPECT_EQ(ends, 0) << "posted, never inside the caller";
  posted.runAll();
  // Asked again: the ending runs once.
  if (c.ask == LinkLostCase::Ask::LinkLostEvent) work.linkLost();
  if (c.ask == LinkLostCase::Ask::Action) work.whenEnded([this] { ++actions; });
  posted.runAll();
  EXPECT_EQ(ends, c.ended ? 1 : 0);
  EXPECT_EQ(upload.active(), !c.ended);
  EXPECT_TRUE(write.active()) << "work with no ending of its own is not cut off";
  EXPECT_EQ(actions, 0) << "the write still runs";
  write.end();
  posted.runAll();
  const bool asked = c.ask == LinkLostCase::Ask::Action || c.ask == LinkLostCase::Ask::Close;
  if (c.ended) {
    EXPECT_EQ(actions, asked ? 1 : 0) << "the action runs once the last work has ended";
    EXPECT_EQ(work.takeReports(), std::vector<std::string>{"upload cut off"});
  } else {
    EXPECT_EQ(actions, 0);
    upload.end();
    posted.runAll();
    EXPECT_EQ(actions, asked ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LinkLostEnd,
    ::testing::Values(LinkLostCase{"StopWhileTheLinkIsDown", true, LinkLostCase::Ask::Action, false, true},
                      LinkLostCase{"CloseWhileTheLinkIsDown", true, LinkLostCase::Ask::Close, false, true},
                      LinkLostCase{"TheLinkFails", true, LinkLostCase::Ask::LinkLostEvent, false, true},
                      LinkLostCase{"WaitingBeginsAfterTheLinkWentDown", true, LinkLostCase::Ask::None, true, true},
                      LinkLostCase{"StopWhileTheLinkIsUp", false, LinkLostCase::Ask::Action, false, false},
                      LinkLostCase{"CloseWhileTheLinkIsUp", false, LinkLostCase::Ask::Close, false, false}),
    [](const ::testing::TestParamInfo<LinkLostCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tev::shell

namespace tev::shell {
namespace {

// Who waits for a job is its kind's: Stop and the close wait for work (also
// named work), never for a job only the lost-link message names, nor for
// named work that ended on the failed link and is kept to be named.
struct KindRow {
  const char* name;
  JobKind kind;
  bool failing;  // the link has failed when the job ends
  bool waited;
};

const KindRow kKindRows[] = {
    {"work", JobKind::Work, false, true},
    {"named work", JobKind::NamedWork, false, true},
    {"a named job", JobKind::Named, false, false},
    {"named work ended on the failed link", JobKind::NamedWork, true, true},
};

void PrintTo(const KindRow& row, std::ostream* out) { *out << row.name; }

class JobKinds : public ::testing::TestWithParam<KindRow> {};

TEST_P(JobKinds, StopAndTheCloseWaitForWorkOnly) {
  const KindRow& row = GetParam();
  JobRegistry jobs;
  bool failing = false;
  jobs.setFailing([&failing] { return failing; });
  bool asked = false;
  JobRegistry::Job job = jobs.begin("Alarm Monitor", nullptr, [&asked] { asked = true; }, row.kind);
  EXPECT_EQ(jobs.running(), row.waited);
  EXPECT_EQ(jobs.runningWorkBesides(this), row.waited ? std::vector<std::string>{"Alarm Monitor"}
                                                      : std::vector<std::string>{});
  int actions = 0;
  EXPECT_EQ(jobs.whenEnded([&actions] { ++actions; }), !row.waited);
  EXPECT_EQ(asked, row.waited) << "only work is asked to end";
  EXPECT_EQ(job.interrupted(), row.waited);
  EXPECT_EQ(actions, row.waited ? 0 : 1);
  failing = row.failing;
  job.end();
  EXPECT_EQ(actions, 1) << "the action ran once the work ended";
  EXPECT_FALSE(jobs.running());
  EXPECT_FALSE(jobs.actionWaiting());
  EXPECT_EQ(jobs.underWay().empty(), true);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JobKinds, ::testing::ValuesIn(kKindRows), tev::testing::RowName{});

}  // namespace
}  // namespace tev::shell
