#include "tool/shell/common/drive_job.h"

#include <algorithm>

namespace tev::shell {

void DriveJob::begin(std::int32_t maximum) {
  ++run_;
  running_ = true;
  steps_.clear();
  next_ = 0;
  bar_ = 0;
  // A bar runs from 0: a maximum below that is an empty bar.
  max_ = std::max(maximum, 0);
  failure_.clear();
}

void DriveJob::walk(std::vector<Step> steps) {
  steps_ = std::move(steps);
  next_ = 0;
  walkNext();
}

void DriveJob::walkNext() {
  if (next_ >= steps_.size()) return;
  post_([this, run = run_] {
    if (run != run_ || !running_ || next_ >= steps_.size()) return;
    // A copy: the step may begin another run, which replaces the list.
    const Step step = steps_[next_++];
    step();
    if (run == run_ && running_) walkNext();
  });
}

void DriveJob::post(Step step) {
  post_([this, run = run_, step = std::move(step)] {
    if (run != run_ || !running_) return;
    step();
  });
}

void DriveJob::end() {
  ++run_;
  running_ = false;
  steps_.clear();
  next_ = 0;
}

void DriveJob::showProgress(std::int32_t captionId) {
  if (progress_) (void)progress_->show(captionId, max_);
}

void DriveJob::closeProgress() {
  if (progress_) progress_->close();
}

void DriveJob::setBar(std::int32_t value) {
  bar_ = std::clamp(value, 0, max_);
  if (progress_) progress_->set(bar_);
}

}  // namespace tev::shell
