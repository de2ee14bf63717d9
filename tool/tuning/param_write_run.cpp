#include "tool/tuning/param_write_run.h"

#include <algorithm>

#include "tool/shell/common/write_outcome.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::tuning {

std::string paramName(std::int32_t no) { return "#" + std::to_string(no); }

void ParamWriteRun::begin(std::string work, std::vector<std::string> steps, shell::DriveWork::Hold hold) {
  work_ = std::move(work);
  steps_ = std::move(steps);
  states_.assign(steps_.size(), Step::Due);
  next_ = 0;
  inFlight_ = false;
  began_ = true;
  end_ = End::Running;
  hold_ = std::move(hold);
}

bool ParamWriteRun::wrote(std::size_t count) const {
  if (count > states_.size()) return false;
  return std::all_of(states_.begin(), states_.begin() + static_cast<std::ptrdiff_t>(count),
                     [](Step s) { return s == Step::Written; });
}

bool ParamWriteRun::next() {
  if (!running()) return false;
  if (hold_.interrupted()) {
    stop(End::Interrupted);
    return false;
  }
  inFlight_ = next_ < steps_.size();
  return inFlight_;
}

bool ParamWriteRun::result(std::int32_t rc, bool linkLost, OnRefusal onRefusal) {
  // Cut off while the step waited for the drive.
  if (!running() || next_ >= steps_.size()) return false;
  if (shell::writeOutcome(rc, linkLost) == shell::WriteOutcome::LinkLost) {
    stop(End::LinkLost);
    return false;
  }
  inFlight_ = false;
  states_[next_] = rc == 0 ? Step::Written : Step::Refused;
  if (rc != 0 && onRefusal == OnRefusal::Stop) {
    stop(End::Refused);
    return false;
  }
  ++next_;
  return rc == 0;
}

void ParamWriteRun::stop(End end) {
  if (end_ != End::Running) return;
  end_ = end;
}

std::string ParamWriteRun::finish() {
  if (!began_) return {};
  if (end_ == End::Running) {
    const bool refused = std::find(states_.begin(), states_.end(), Step::Refused) != states_.end();
    end_ = next_ < steps_.size() ? End::Interrupted : refused ? End::Refused : End::Done;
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
  finish();
}

shell::WorkReport ParamWriteRun::report() const {
  shell::WorkReport r;
  r.work = work_;
  // The step in its write when the link was lost may have reached the drive.
  const bool unknown = end_ == End::LinkLost && inFlight_ && next_ < steps_.size();
  std::string refused;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (unknown && i == next_) continue;
    (states_[i] == Step::Written ? r.written : r.notWritten).push_back(steps_[i]);
    if (states_[i] == Step::Refused) refused += (refused.empty() ? "" : ", ") + steps_[i];
  }
  if (!refused.empty()) r.notes.push_back(services::csGetMsgTextFilled(kMsgNotAccepted, {refused}));
  if (unknown) r.notes.push_back(services::csGetMsgTextFilled(kMsgNotKnown, {steps_[next_]}));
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
      return services::csGetMsgTextFilled(kMsgSomeRefused, {work_}) +
             (lines == std::string::npos ? std::string() : text.substr(lines));
    }
    case End::Interrupted: return shell::workReportText(shell::WorkEnd::Interrupted, report());
    case End::LinkLost: return shell::workReportText(shell::WorkEnd::LinkLost, report());
  }
  return {};
}

}  // namespace tev::tuning
