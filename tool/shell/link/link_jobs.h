#pragma once
// The drive jobs under way on the link, so that a lost link never cuts one
// off unseen: a window's read or write, an alarm reset, a capture recorded
// or uploaded, a stream, the stop of a stream that nobody waits for. Each
// registers itself while it runs or waits on the drive (begin() gives a
// Job; the job ends when the Job ends or goes), named as the user knows it
// (its window's caption, in the language in use), and may name the one
// request it has in flight.
//
// When the main window takes the link's failure (linkLost()) it names every
// job then under way, and every job that ended on the failed link before it
// was told (its call met the failure first: the job is kept as cut off until
// then), each name once, in the order they began. The main window's own close
// of a drive's window for the failure is such a job, so that no window
// vanishes without a word. A job whose window told the user itself what the
// failed link left (toldBy()) is not named; nor is one that ends once the
// failure was named (the link holds again with the drive's next answer,
// linkHolds()).
//
// Qt-free, UI thread only. The program installs whether the link has failed
// (setFailing); without it no job is kept once it has ended.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tev::shell {

// A job the failed link cut off, as the main window names it: its name and
// the request it had sent, by how far the drive answered it (empty: none).
struct CutJob {
  std::string name{};
  std::string notKnown{};      // sent, no answer came: whether the drive took it is not known
  std::string acknowledged{};  // sent and answered before the link went

  friend bool operator==(const CutJob&, const CutJob&) = default;
};

class LinkJobs {
 public:
  class Job {
   public:
    Job() = default;
    Job(Job&& other) noexcept;
    Job& operator=(Job&& other) noexcept;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job();

    // Whether the job is registered (begun and not ended).
    bool active() const;
    // The job's request `item` ("alarm reset") goes out now: until its
    // answer, a lost link leaves it not known.
    void sent(std::string item);
    // The drive answered the request: taken (named as acknowledged when
    // the link goes later) or refused (the window tells that; not named).
    void answered(bool taken);
    // The job has ended (also when the Job goes): kept as cut off when it
    // ended on a failed link that the main window has not yet named. True
    // when the main window names the job (or has named it): the window
    // need not tell the lost link itself.
    bool end();

   private:
    friend class LinkJobs;
    struct State;
    Job(std::weak_ptr<State> registry, std::uint64_t id) : registry_(std::move(registry)), id_(id) {}
    std::weak_ptr<State> registry_;
    std::uint64_t id_ = 0;
  };

  LinkJobs();
  ~LinkJobs();
  LinkJobs(const LinkJobs&) = delete;
  LinkJobs& operator=(const LinkJobs&) = delete;

  // Whether the link to the drive has failed (a call met the failure, or
  // the main window waits for Init), asked without letting events run.
  void setFailing(std::function<bool()> failing);

  // A job under way named `name`, started by `owner` (its window).
  [[nodiscard]] Job begin(std::string name, const void* owner = nullptr);

  // The drive answered a call while the link was not given up: a failure
  // named before is over, and nothing cut off by it stands any more.
  void linkHolds();
  // The main window takes the failure: the jobs to name, each name once.
  std::vector<CutJob> linkLost();
  // `owner` has told the user itself what the failed link left.
  void toldBy(const void* owner);

  // The names of the jobs under way, in the order they began.
  std::vector<std::string> underWay() const;

 private:
  std::shared_ptr<Job::State> state_;
};

// "%1 stopped: the link to the drive was lost.", the line of a cut job.
inline constexpr std::int32_t kMsgJobCut = 190;
// "Press Init in the main window ...": once, after a lost link's lines.
inline constexpr std::int32_t kMsgLinkInitFirst = 191;
// Under a job's line, its request: answered ("Written: %1.") or not known.
inline constexpr std::int32_t kMsgJobAcknowledged = 53;
inline constexpr std::int32_t kMsgJobNotKnown = 65;

// The lines that name the jobs a failed link cut off, each with the request
// it had sent, in the language in use; empty for none.
std::string jobsCutText(const std::vector<CutJob>& jobs);
// The line that asks for Init before the work starts again.
std::string initFirstText();

}  // namespace tev::shell
