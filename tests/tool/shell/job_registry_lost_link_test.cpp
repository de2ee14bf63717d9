// The registry of the drive jobs, as jobs under way: what the main window names when
// it takes a failed link. A table of rows, each a short story of jobs that
// begin, send, are answered and end around the failure, and what is named
// then (and nothing the second time).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tool/shell/context/job_registry.h"

namespace tev::shell::testing {
namespace {

// The stage of a story: the jobs it holds by name, the link's state, and
// what each Job::end() answered.
struct Story {
  JobRegistry jobs;
  bool failing = false;
  std::map<std::string, JobRegistry::Job> held;
  std::map<std::string, bool> leftToProgram;
  int owner = 0;  // the windows of the story: &owner and &other
  int other = 0;

  Story() {
    jobs.setFailing([this] { return failing; });
  }
  void begin(const std::string& name, const void* who = nullptr, JobKind kind = JobKind::Named) {
    held[name] = jobs.begin(name, who ? who : &owner, {}, kind);
    if (kind == JobKind::Work) workOnly.insert(name);
  }
  std::set<std::string> workOnly;  // jobs the lost-link message never names
  void end(const std::string& name) { leftToProgram[name] = held[name].end(); }
};

struct JobsRow {
  const char* name;
  std::function<void(Story&)> before;  // up to the main window's take of the failure
  std::vector<CutJob> named;
  std::map<std::string, bool> leftToProgram{};  // what Job::end() answered
};

const JobsRow kRows[] = {
    {"a job under way at the failure",
     [](Story& s) {
       s.begin("Alarm Monitor");
       s.failing = true;
     },
     {{.name = "Alarm Monitor"}}},
    {"a job that ended before the failure is not named",
     [](Story& s) {
       s.begin("Axis Monitor");
       s.end("Axis Monitor");
       s.failing = true;
     },
     {},
     {{"Axis Monitor", false}}},
    {"a job that ended on the failure before it was taken",
     [](Story& s) {
       s.begin("Oscilloscope");
       s.failing = true;
       s.end("Oscilloscope");
     },
     {{.name = "Oscilloscope"}},
     {{"Oscilloscope", true}}},
    {"a request in flight is not known, one answered is acknowledged, one refused is not named",
     [](Story& s) {
       s.begin("Alarm Monitor");
       s.held["Alarm Monitor"].sent("alarm reset");
       s.begin("Terminal");
       s.held["Terminal"].sent("RST");
       s.held["Terminal"].answered(true);
       s.begin("Operation Panel");
       s.held["Operation Panel"].sent("jog");
       s.held["Operation Panel"].answered(false);
       s.failing = true;
     },
     {{.name = "Alarm Monitor", .notKnown = "alarm reset"},
      {.name = "Terminal", .acknowledged = "RST"},
      {.name = "Operation Panel"}}},
    {"one name once, in the order the jobs began",
     [](Story& s) {
       s.begin("Parameter Monitor");
       s.begin("Oscilloscope");
       s.held["closing Parameter Monitor"] = s.jobs.begin("Parameter Monitor", &s.other, {}, JobKind::Named);
       s.held["closing Parameter Monitor"].sent("stop");
       s.failing = true;
     },
     {{.name = "Parameter Monitor", .notKnown = "stop"}, {.name = "Oscilloscope"}}},
    {"a window that told the user itself is not named",
     [](Story& s) {
       s.begin("Frequency Response", &s.other);
       s.begin("Alarm Monitor");
       s.failing = true;
       s.end("Alarm Monitor");
       s.jobs.toldBy(&s.other);
       s.jobs.toldBy(&s.owner);
     },
     {},
     {{"Alarm Monitor", true}}},
    {"once the link holds again a later failure names what it cuts off",
     [](Story& s) {
       s.begin("Oscilloscope");
       s.failing = true;
       EXPECT_EQ(s.jobs.nameCutJobs(), std::vector<CutJob>{{.name = "Oscilloscope"}});
       s.failing = false;
       s.jobs.linkHolds();  // Init, and the drive answers again
       s.failing = true;
       s.end("Oscilloscope");
     },
     {{.name = "Oscilloscope"}},
     {{"Oscilloscope", true}}},
    {"a job cut off by a failure that was never taken is not named at the next",
     [](Story& s) {
       s.begin("I/O Monitor");
       s.failing = true;
       s.end("I/O Monitor");
       s.failing = false;  // the connection ended before the main window took it
       s.begin("Axis Monitor");
       s.failing = true;
     },
     {{.name = "Axis Monitor"}},
     {{"I/O Monitor", true}}},
    {"work that is not named is left to its window, under way or ended on the failure",
     [](Story& s) {
       s.begin("Restore of a backup", nullptr, JobKind::Work);
       s.begin("Upload from the drive", nullptr, JobKind::Work);
       s.held["Upload from the drive"].sent("#100");
       s.failing = true;
       s.end("Upload from the drive");
     },
     {},
     {{"Upload from the drive", false}}},
    {"named work is named by its window, with its request",
     [](Story& s) {
       s.held["reset"] = s.jobs.begin({"Reset of the alarms", "Alarm Monitor"}, &s.owner, {}, JobKind::NamedWork);
       s.held["reset"].sent("alarm reset");
       s.failing = true;
       s.end("reset");
     },
     {{.name = "Alarm Monitor", .notKnown = "alarm reset"}},
     {{"reset", true}}},
    {"a job that reports how it ended is not named, nor its window's other jobs",
     [](Story& s) {
       s.begin("Oscilloscope", &s.other);
       s.held["reset"] = s.jobs.begin({"Reset of the alarms", "Alarm Monitor"}, &s.owner, {}, JobKind::NamedWork);
       s.begin("Alarm Monitor");
       s.failing = true;
       s.end("Alarm Monitor");
       s.held["reset"].report("the reset was refused");
       s.end("reset");
     },
     {{.name = "Oscilloscope"}},
     {{"Alarm Monitor", true}, {"reset", true}}},
};

void PrintTo(const JobsRow& row, std::ostream* out) { *out << row.name; }

class JobRegistryLostLinkRows : public ::testing::TestWithParam<JobsRow> {};

TEST_P(JobRegistryLostLinkRows, TheMainWindowNamesTheJobsTheFailureCutOffOnce) {
  const JobsRow& row = GetParam();
  Story s;
  row.before(s);
  EXPECT_EQ(s.jobs.nameCutJobs(), row.named);
  EXPECT_EQ(s.leftToProgram, row.leftToProgram);
  // Named once: the jobs still under way end later, on the failed link.
  for (auto& [name, job] : s.held) {
    const bool active = job.active() && !s.workOnly.contains(name);
    EXPECT_EQ(job.end(), active) << name << ": a job under way at the take was named by the main window";
  }
  s.begin("Later");
  s.end("Later");
  EXPECT_TRUE(s.jobs.nameCutJobs().empty()) << "named once";
  EXPECT_TRUE(s.jobs.underWay().empty());
}

INSTANTIATE_TEST_SUITE_P(Stories, JobRegistryLostLinkRows, ::testing::ValuesIn(kRows), tev::testing::RowName{});

// A job of a registry without the link's state (a test's, a window's own)
// is never kept once it has ended.
TEST(JobRegistryLostLinkTest, WithoutTheLinksStateNothingIsKeptOnceEnded) {
  JobRegistry jobs;
  JobRegistry::Job job = jobs.begin("Terminal", nullptr, {}, JobKind::Named);
  EXPECT_EQ(jobs.underWay(), std::vector<std::string>{"Terminal"});
  EXPECT_FALSE(job.end());
  EXPECT_FALSE(job.active());
  EXPECT_TRUE(jobs.nameCutJobs().empty());
}

}  // namespace
}  // namespace tev::shell::testing
