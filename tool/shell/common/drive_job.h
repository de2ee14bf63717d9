#pragma once
// A drive job: a window's work with the drive as steps, one drive call a
// step, with the window's events let run between steps (the window posts
// each step), so that no event loop nests. A run is a generation: ending it
// (end(), or a new begin()) drops its steps still posted. A run shows the
// window's progress window (ProgressSession) with a bar that never passes
// its maximum, and may keep a failure text for the end.
//
// The steps of a run are a list the job walks, one posted step a turn; a
// step that ends the run or begins another stops the walk. Work that waits
// for the drive's answers (a list's records) posts its own steps (post()).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/shell/common/progress_session.h"

namespace tev::shell {

class DriveJob {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Step = std::function<void()>;

  // `post` runs its argument once the events pending now have run. A job
  // without a progress session (a write shown in the write log) keeps its
  // bar to itself.
  DriveJob(ProgressSession& progress, Post post) : progress_(&progress), post_(std::move(post)) {}
  explicit DriveJob(Post post) : post_(std::move(post)) {}

  bool running() const { return running_; }
  // The run's generation: a step posted by an earlier run does nothing.
  std::uint64_t run() const { return run_; }

  // A new run: the bar at 0 of `maximum` (0 for one below 0), the failure
  // text cleared; the steps of any earlier run are dropped.
  void begin(std::int32_t maximum = 0);
  // Walks `steps`, one a turn, from the next turn on; steps that begin
  // another run or end this one stop the walk.
  void walk(std::vector<Step> steps);
  // Runs `step` on the next turn unless the run has ended or another began.
  void post(Step step);
  // Ends the run: its posted steps do nothing. The progress window stays
  // until the owner of the job closes it, in its own order.
  void end();
  // Ends the run at once without a word (the window's forced close).
  void cancel() { end(); }

  // The progress window with the run's bar.
  void showProgress(std::int32_t captionId);
  void closeProgress();
  // The bar, held to 0 through the maximum, shown when the window is up.
  void setBar(std::int32_t value);
  std::int32_t bar() const { return bar_; }
  std::int32_t barMaximum() const { return max_; }

  // What made the run fail, as told at its end ("" while nothing did).
  const std::string& failure() const { return failure_; }
  void setFailure(std::string what) { failure_ = std::move(what); }

 private:
  void walkNext();

  ProgressSession* progress_ = nullptr;
  Post post_;
  bool running_ = false;
  std::uint64_t run_ = 0;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::int32_t bar_ = 0;
  std::int32_t max_ = 0;
  std::string failure_;
};

}  // namespace tev::shell
