#pragma once
// The program's drive jobs: every job that runs or waits on the drive
// registers here once, for as long as it runs (begin() gives a Job; the job
// ends when the Job ends or goes). A Job carries the job's name as the user
// knows it, its owner (the window, to tell its own jobs from others'), its
// interrupt, the request it has in flight and its report. Its kind says who
// else reads it:
//
// - Work (a write to the drive, a restart sequence, a mode the drive is held
//   in, a motion the tool started): what the user does elsewhere and would
//   cut it off (Stop in the main window, its close and Exit, the options'
//   port and connection changes) waits for it through whenEnded(): with no
//   work running the action runs at once; otherwise every running work is
//   asked to end cleanly at its next step (interrupted() turns true and its
//   interrupt runs once) and the action runs, posted, once the last work has
//   ended. The program's close asks through closeWhenEnded(): it is never
//   lost to a later request, and an action that waited before it runs first.
//   The UI thread never waits here for work that only its own event loop
//   moves on. A lost link ends the work that waits on the drive's answers at
//   once (whenLinkLost()); its window tells the lost link itself.
// - Named (a window's read, a capture recorded or uploaded, a stream, the
//   stop of a stream that nobody waits for, a window closed for a failed
//   link): nothing waits for it, and when the main window takes the link's
//   failure (nameCutJobs()) the one lost-link message names it, with the
//   request it had sent. A job that ended on the failed link before the main
//   window named it (its call met the failure first) is kept as cut off until
//   then; each name is named once, in the order the jobs began. A job whose
//   window told the user itself what the failed link left (toldBy(), or a
//   report of its owner's) is not named; nor is one that ends once the
//   failure was named (the link holds again with the drive's next answer,
//   linkHolds()).
// - NamedWork: both (an alarm reset).
//
// A job that did not reach its end says how it ended (report()): what it
// wrote and what not, the mode it closed, the motion it stopped. The reports
// are kept for whoever ran the action to show (takeReports()); a report of a
// job that ended on its own is announced at once (setReportsReady()), unless
// the job met the failed link before the main window heard of the failure:
// the lost-link message takes it then, so that the user reads one message.
//
// Qt-free, UI thread only. The program installs whether the link has failed
// (setFailing), whether it is down (setLinkDown) and whether the main window
// has yet to hear of its failure (setFailureUnheard); without them no job is
// kept once it has ended, no work is ended for the link and no report waits.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tev::shell {

enum class JobKind {
  Work,       // waited for by Stop, the close, Exit and the options
  Named,      // named by the lost-link message
  NamedWork,  // both
};

// How the user knows a job: by its work where the main window says what it
// waits for ("Reset of the alarms"), by its window where the lost-link
// message names what the failure cut off ("Alarm Monitor"). One name serves
// both where they are the same.
struct JobName {
  JobName(std::string name) : work(name), window(std::move(name)) {}  // NOLINT: a plain name converts
  JobName(const char* name) : JobName(std::string(name)) {}           // NOLINT: a plain name converts
  JobName(std::string workName, std::string windowName) : work(std::move(workName)), window(std::move(windowName)) {}
  std::string work;
  std::string window;
};

// A job the failed link cut off, as the main window names it: its name and
// the request it had sent, by how far the drive answered it (empty: none).
struct CutJob {
  std::string name{};
  std::string notKnown{};      // sent, no answer came: whether the drive took it is not known
  std::string acknowledged{};  // sent and answered before the link went

  friend bool operator==(const CutJob&, const CutJob&) = default;
};

class JobRegistry {
 public:
  using Post = std::function<void(std::function<void()>)>;

  class Job {
   public:
    Job() = default;
    Job(Job&& other) noexcept;
    Job& operator=(Job&& other) noexcept;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job();

    // Whether the job is registered (begun, not ended).
    bool active() const;
    // Whether the job was asked to end at its next step.
    bool interrupted() const;
    // What the user reads of how the job ended; kept when the job ends.
    void report(std::string text);
    // How the job ends at once, with its report, when the drive's answers it
    // waits on can no longer come (the link failed). Runs once, posted; it
    // must end the job. Empty: the job ends by itself at its next step.
    void whenLinkLost(std::function<void()> end);
    // The job's request `item` ("alarm reset") goes out now: until its
    // answer, a lost link leaves it not known.
    void sent(std::string item);
    // The drive answered the request: taken (named as acknowledged when
    // the link goes later) or refused (the window tells that; not named).
    void answered(bool taken);
    // The job has ended (also when the Job goes). A named job that ended on
    // a failed link the main window has not yet named is kept as cut off.
    // True when the main window names the job (or has named it, or shows
    // its report): the window need not tell the lost link itself.
    bool end();

   private:
    friend class JobRegistry;
    struct State;
    Job(std::weak_ptr<State> registry, std::uint64_t id) : registry_(std::move(registry)), id_(id) {}
    std::weak_ptr<State> registry_;
    std::uint64_t id_ = 0;
  };

  JobRegistry();
  ~JobRegistry();
  JobRegistry(const JobRegistry&) = delete;
  JobRegistry& operator=(const JobRegistry&) = delete;

  // A job named `name`, begun by `owner`. `interrupt` asks work to end at
  // its next step (a motion: its stop command); it may be empty for work
  // that looks at interrupted() between its steps.
  [[nodiscard]] Job begin(JobName name, const void* owner = nullptr, std::function<void()> interrupt = {},
                          JobKind kind = JobKind::Work);

  // ---- the program's hooks ----
  // How an action that waited for the work is run once the last work has
  // ended: the program posts it to its event loop. Without one it runs
  // inside the end of the last work.
  void setPost(Post post);
  // Whether the link to the drive has failed (a call met the failure, or
  // the main window waits for Init), asked without letting events run.
  void setFailing(std::function<bool()> failing);
  // Whether the program's link to the drive is down (failed, waiting for its
  // re-initialisation): an action then ends the work that cannot end.
  void setLinkDown(std::function<bool()> down);
  // Whether a call has met a failure of the link that the main window has
  // not yet heard of (its report comes later, and the main window then tells
  // the lost link in one message).
  void setFailureUnheard(std::function<bool()> unheard);
  // Called (posted, where a post is set) when a job that ended on its own,
  // with no action waiting, left a report: the program shows it then, so
  // that a job cut off by a lost link or a refusal tells the user at once.
  // Not while the main window has yet to hear of a failure that a call met
  // (setFailureUnheard): its one message takes the reports then (a link that
  // holds again before, linkHolds(), announces them).
  void setReportsReady(std::function<void()> ready);

  // ---- the work that Stop, the close, Exit and the options wait for ----
  bool running() const;
  // The names of the running work of other owners than `owner`, in the
  // order it began.
  std::vector<std::string> runningWorkBesides(const void* owner) const;
  // Runs `action` now when no work runs (true). Otherwise asks every running
  // work to end at its next step and runs `action` once the last has ended
  // (false); a later request replaces one still waiting. While the close
  // waits, a request is dropped: the program closes anyway.
  bool whenEnded(std::function<void()> action);
  // The program's close: as whenEnded(), but it stays until the work has
  // ended and then runs after the action that waited before it, if any.
  bool closeWhenEnded(std::function<void()> close);
  // Whether an action (or the close) waits for the work to end.
  bool actionWaiting() const;
  // Drops what waits (the program shuts down without it).
  void dropWaitingAction();
  // Runs `then` once no work runs, without asking any to end: at once when
  // none runs, else posted (where a post is set) when the last has ended. A
  // later call replaces one still waiting; an empty one drops it.
  void whenIdle(std::function<void()> then);

  // ---- the lost link ----
  // The program met the lost link: every running job that waits on the
  // drive's answers ends now (its whenLinkLost()).
  void linkLost();
  // The drive answered a call while the link was not given up: a failure
  // named before is over, and nothing cut off by it stands any more.
  void linkHolds();
  // The main window takes the failure: the named jobs to name, each name
  // once.
  std::vector<CutJob> nameCutJobs();
  // `owner` has told the user itself what the failed link left.
  void toldBy(const void* owner);
  // The names of the named jobs under way, in the order they began.
  std::vector<std::string> underWay() const;

  // ---- the reports ----
  // The report of a job that has ended already, for the program to show
  // (its window closed before it could tell it).
  void addReport(std::string text);
  // The reports of ended jobs since the last take, oldest first.
  std::vector<std::string> takeReports();

 private:
  std::shared_ptr<Job::State> state_;
};

}  // namespace tev::shell
