/*
 * Tracks a job of several drive writes and turns its outcome into a report; the writing itself is
 * the caller's. After begin, the caller asks next before a step, writes it and hands the return
 * code to result; finish then settles how the job ended and releases the hold. The index next_
 * marks the step due, and record_ keeps the answers for the report.
 */
#include "tool/tuning/param_write_run.h"

#include <algorithm>

#include "tool/shell/common/write_outcome.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::tuning {

std::string paramName(std::int32_t no) { return "#" + std::to_string(no); }

void ParamWriteRun::begin(std::string work, std::vector<std::string> steps, shell::JobRegistry::Job hold) {
  work_ = std::move(work);
  record_.clear();
  // A few steps whose names skip numbers: each is named.
  record_.group({}, shell::WriteRecord::Runs::Each);
  for (std::string& step : steps) record_.plan(std::move(step));
  next_ = 0;
  began_ = true;
  end_ = End::Running;
  hold_ = std::move(hold);
}

// A count of 0 is true, and a count beyond the planned steps is false.
bool ParamWriteRun::wrote(std::size_t count) const {
  if (count > record_.size()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (record_.state(i) != shell::WriteRecord::State::Acknowledged) return false;
  }
  return true;
}

bool ParamWriteRun::next() {
  if (!running()) return false;
  if (hold_.interrupted()) {
    stop(End::Interrupted);
    return false;
  }
  if (next_ >= record_.size()) return false;
  record_.sent(next_);
  return true;
}

bool ParamWriteRun::result(std::int32_t rc, bool linkLost, OnRefusal onRefusal) {
  // Cut off while the step waited for the drive.
  if (!running() || next_ >= record_.size()) return false;
  const shell::WriteOutcome outcome = shell::writeOutcome(rc, linkLost);
  // A lost link leaves the step sent without an answer: not known.
  record_.answered(next_, outcome);
  if (outcome == shell::WriteOutcome::LinkLost) {
    stop(End::LinkLost);
    return false;
  }
  if (rc != 0 && onRefusal == OnRefusal::Stop) {
    stop(End::Refused);
    return false;
  }
  // A refusal under GoOn also moves on, so a false result here does not mean the job has ended;
  // running() tells that.
  ++next_;
  return rc == 0;
}

void ParamWriteRun::stop(End end) {
  // The first reason to end stands, and a later one does not replace it.
  if (end_ != End::Running) return;
  end_ = end;
}

std::string ParamWriteRun::finish() {
  if (!began_) return {};
  if (end_ == End::Running) {
    const bool refused = record_.any(shell::WriteRecord::State::Refused);
    // Steps left over count as interrupted. With three steps and only the second refused under
    // GoOn, next_ is 3 and the job ends refused.
    end_ = next_ < record_.size() ? End::Interrupted : refused ? End::Refused : End::Done;
  }
  began_ = false;
  const std::string text = message();
  if (end_ == End::Refused) {
    hold_.end();
    return text;
  }
  if (!text.empty()) hold_.report(text);
  hold_.end();
  return {};
}

void ParamWriteRun::cutOff() {
  if (!running()) return;
  stop(End::LinkLost);
  // The returned text can be dropped, because a lost link is reported through the hold.
  finish();
}

shell::WorkReport ParamWriteRun::report() const {
  shell::WorkReport r;
  r.work = work_;
  record_.fill(r);
  return r;
}

std::string ParamWriteRun::message() const {
  switch (end_) {
    case End::Running:
    case End::Done: return {};
    case End::Refused: {
      const std::string text = shell::workReportText(shell::WorkEnd::Refused, report());
      if (!completed()) return text;
      // Every step was tried: the job did not stop, some steps were refused.
      const std::size_t lines = text.find('\n');
      // Message 66 replaces the first line of the report, and the lines after it are kept.
      return services::csGetMsgTextFilled(kMsgSomeRefused, {work_}) +
             (lines == std::string::npos ? std::string() : text.substr(lines));
    }
    case End::Interrupted: return shell::workReportText(shell::WorkEnd::Interrupted, report());
    case End::LinkLost: return shell::workReportText(shell::WorkEnd::LinkLost, report());
  }
  return {};
}

}  // namespace tev::tuning
