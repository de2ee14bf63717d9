// The registry of the drive jobs under way: what the main window names when
// it takes a failed link. A table of rows, each a short story of jobs that
// begin, send, are answered and end around the failure, and what is named
// then (and nothing the second time).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tool/shell/link/link_jobs.h"

namespace tev::shell::testing {
namespace {

// The stage of a story: the jobs it holds by name, the link's state, and
// what each Job::end() answered.
struct Story {
  LinkJobs jobs;
  bool failing = false;
  std::map<std::string, LinkJobs::Job> held;
  std::map<std::string, bool> leftToProgram;
  int owner = 0;  // the windows of the story: &owner and &other
  int other = 0;

  Story() {
    jobs.setFailing([this] { return failing; });
  }
  void begin(const std::string& name, const void* who = nullptr) { held[name] = jobs.begin(name, who ? who : &owner); }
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
       s.held["closing Parameter Monitor"] = s.jobs.begin("Parameter Monitor", &s.other);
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
       EXPECT_EQ(s.jobs.linkLost(), std::vector<CutJob>{{.name = "Oscilloscope"}});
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
};

void PrintTo(const JobsRow& row, std::ostream* out) { *out << row.name; }

class LinkJobsRows : public ::testing::TestWithParam<JobsRow> {};

TEST_P(LinkJobsRows, TheMainWindowNamesTheJobsTheFailureCutOffOnce) {
  const JobsRow& row = GetParam();
  Story s;
  row.before(s);
  EXPECT_EQ(s.jobs.linkLost(), row.named);
  EXPECT_EQ(s.leftToProgram, row.leftToProgram);
  // Named once: the jobs still under way end later, on the failed link.
  for (auto& [name, job] : s.held) {
    const bool active = job.active();
    EXPECT_EQ(job.end(), active) << name << ": a job under way at the take was named by the main window";
  }
  s.begin("Later");
  s.end("Later");
  EXPECT_TRUE(s.jobs.linkLost().empty()) << "named once";
  EXPECT_TRUE(s.jobs.underWay().empty());
}

INSTANTIATE_TEST_SUITE_P(Stories, LinkJobsRows, ::testing::ValuesIn(kRows), tev::testing::RowName{});

// A job of a registry without the link's state (a test's, a window's own)
// is never kept once it has ended.
TEST(LinkJobsTest, WithoutTheLinksStateNothingIsKeptOnceEnded) {
  LinkJobs jobs;
  LinkJobs::Job job = jobs.begin("Terminal");
  EXPECT_EQ(jobs.underWay(), std::vector<std::string>{"Terminal"});
  EXPECT_FALSE(job.end());
  EXPECT_FALSE(job.active());
  EXPECT_TRUE(jobs.linkLost().empty());
}

}  // namespace
}  // namespace tev::shell::testing
