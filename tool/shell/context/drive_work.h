#pragma once
// The program's running drive work that must not be cut off unseen: a write
// to the drive, a restart sequence, a mode the drive is held in (protected
// parameters, the operation right) or a motion the tool started.
//
// Work holds the registry while it runs (begin() gives a Hold; the work ends
// when the Hold ends or goes). What the user does elsewhere and would cut the
// work off (Stop in the main window, its close and Exit, the options' port
// and connection changes) asks for it through whenEnded(): with no work
// running the action runs at once; otherwise every running work is asked to
// end cleanly at its next step (interrupted() turns true and its interrupt
// call runs once) and the action runs, posted, once the last work has ended.
// The program's close asks through closeWhenEnded(): it is never lost to a
// later request, and an action that waited before it runs first.
// The UI thread never waits here for work that only its own event loop moves
// on.
//
// A work that did not reach its end says how it ended (report()): what it
// wrote and what not, the mode it closed, the motion it stopped. The reports
// are kept for whoever ran the action to show (takeReports()); a report of
// work that ended on its own is announced at once (setReportsReady()).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tev::shell {

class DriveWork {
 public:
  using Post = std::function<void(std::function<void()>)>;

  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

    // Whether the work still holds the registry.
    bool active() const;
    // Whether the work was asked to end at its next step.
    bool interrupted() const;
    // What the user reads of how the work ended; kept when the work ends.
    void report(std::string text);
    // The work has ended (also when the Hold goes).
    void end();
    // How the work ends at once, with its report, when the drive's answers it
    // waits on can no longer come (the link failed). Runs once, posted; it
    // must end the work. Empty: the work ends by itself at its next step.
    void whenLinkLost(std::function<void()> end);

   private:
    friend class DriveWork;
    struct State;
    Hold(std::weak_ptr<State> registry, std::uint64_t id) : registry_(std::move(registry)), id_(id) {}
    std::weak_ptr<State> registry_;
    std::uint64_t id_ = 0;
  };

  DriveWork();
  ~DriveWork();
  DriveWork(const DriveWork&) = delete;
  DriveWork& operator=(const DriveWork&) = delete;

  // How an action that waited for the work is run once the last work has
  // ended: the program posts it to its event loop. Without one it runs
  // inside the end of the last work.
  void setPost(Post post);

  // Running work named for the user by `what`, started by `owner` (the
  // window, to tell its own work from others'). `interrupt` asks the work to
  // end at its next step (a motion: its stop command); it may be empty for
  // work that looks at interrupted() between its steps.
  [[nodiscard]] Hold begin(std::string what, const void* owner = nullptr, std::function<void()> interrupt = {});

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

  // Whether the program's link to the drive is down (failed, waiting for its
  // re-initialisation): an action then ends the work that cannot end.
  void setLinkDown(std::function<bool()> down);
  // The program met the lost link: every running work that waits on the
  // drive's answers ends now (its whenLinkLost()).
  void linkLost();

  // The report of work that has ended already, for the program to show
  // (its window closed before it could tell it).
  void addReport(std::string text);

  // The reports of ended work since the last take, oldest first.
  std::vector<std::string> takeReports();
  // Runs `then` once no work runs, without asking any to end: at once when
  // none runs, else posted (where a post is set) when the last has ended. A
  // later call replaces one still waiting; an empty one drops it.
  void whenIdle(std::function<void()> then);
  // Called with a work's owner when the work ends with a report: the owner
  // has told the user itself what its work did.
  void setReported(std::function<void(const void* owner)> reported);
  // Called (posted, where a post is set) when a work that ended on its own,
  // with no action waiting, left a report: the program shows it then, so
  // that a job cut off by a lost link or a refusal tells the user at once.
  void setReportsReady(std::function<void()> ready);

 private:
  std::shared_ptr<Hold::State> state_;
};

}  // namespace tev::shell
