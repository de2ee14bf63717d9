/*
 * Moves the position-loop frequency to a target through several parameter writes spaced by pauses.
 * start() makes the first write; after that each timer callback either writes the next value or
 * ends the sequence. finish() takes over from the timer and runs the same writes in a loop, while
 * cancel() ends at once. Every ending goes through end(), which reports the outcome. A generation
 * counter disarms timers left over from before a change of phase.
 */
#include "tool/tuning/pos_freq_steps.h"

#include <algorithm>
#include <cmath>

#include "tool/services/util/value_utils.h"
#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {
namespace {

// The running sequences, for finishAll.
std::vector<std::weak_ptr<PosFreqSteps>>& runningSequences() {
  // Weak pointers, so that the list never keeps a sequence alive; start() drops the expired ones.
  static std::vector<std::weak_ptr<PosFreqSteps>> sequences;
  return sequences;
}

}  // namespace

std::vector<std::int32_t> posFreqStepValues(std::int32_t from, std::int32_t to, std::int32_t n) {
  std::vector<std::int32_t> values;
  if (n < 1 || from <= 0 || to <= 0) return values;
  const double a = services::dLog10(from);
  // From 100 to 1000 with n = 5, a is 2 and s is 0.2, which gives 158, 251, 398 and 631 before the
  // final 1000.
  const double s = (services::dLog10(to) - a) / n;
  for (std::int32_t i = 1; i < n; ++i) {
    values.push_back(static_cast<std::int32_t>(roundHalfEven(std::pow(10.0, a + i * s))));
  }
  // The target is added unrounded by the power, so the move ends exactly on it; with n = 1 it is
  // the only value.
  values.push_back(to);
  return values;
}

PosFreqSteps::PosFreqSteps(std::shared_ptr<FraLink> link, std::vector<std::int32_t> values, bool stopAtRefusal,
                           Done done)
    : link_(std::move(link)), values_(std::move(values)), stopAtRefusal_(stopAtRefusal), done_(std::move(done)) {}

std::shared_ptr<PosFreqSteps> PosFreqSteps::start(std::shared_ptr<FraLink> link, std::vector<std::int32_t> values,
                                                  bool stopAtRefusal, Done done) {
  std::shared_ptr<PosFreqSteps> steps(
      new PosFreqSteps(std::move(link), std::move(values), stopAtRefusal, std::move(done)));
  auto& all = runningSequences();
  std::erase_if(all, [](const std::weak_ptr<PosFreqSteps>& s) { return s.expired(); });
  all.push_back(steps);
  // Here, and when the first write is refused, `done` runs before the caller has the returned
  // pointer.
  if (steps->values_.empty()) {
    steps->end(Outcome::Completed);
    return steps;
  }
  if (steps->writeNext()) steps->scheduleNext();
  return steps;
}

bool PosFreqSteps::writeNext() {
  // The index moves on before the write, so callers must first make sure that a value is left.
  const std::int32_t value = values_[next_++];
  const std::int32_t result = link_->setParam(kPosFreqParam, value);
  if (result == 0) {
    lastWritten_ = value;
  } else {
    allTaken_ = false;
  }
  if (result != 0 && stopAtRefusal_) {
    end(Outcome::Refused);
    return false;
  }
  return true;
}

void PosFreqSteps::scheduleNext() {
  const std::uint64_t generation = generation_;
  // The callback's strong reference keeps the sequence alive between steps.
  link_->after(kPosFreqPause, [self = shared_from_this(), generation] {
                 if (!self->running_ || self->generation_ != generation) return;
                 if (self->next_ >= self->values_.size()) {
                   self->end(Outcome::Completed);
                 } else if (self->writeNext()) {
                   self->scheduleNext();
                 }
               });
}

void PosFreqSteps::cancel() {
  if (!running_) return;
  end(Outcome::Cancelled);
}

void PosFreqSteps::finish() {
  // Waiting runs events, which may call finish() again; the flag turns such a nested call away.
  if (!running_ || finishing_) return;
  finishing_ = true;
  ++generation_;  // the pending timer does nothing now
  const auto keep = shared_from_this();
  // The pause after the write already made, then the rest.
  if (next_ > 0) link_->wait(kPosFreqPause);
  // cancel() may run during a wait, so running_ is tested again before each write.
  while (running_ && next_ < values_.size()) {
    if (!writeNext()) return;
    link_->wait(kPosFreqPause);
  }
  if (running_) end(Outcome::Completed);
}

void PosFreqSteps::end(Outcome outcome) {
  running_ = false;
  ++generation_;
  // The callback is moved out and the state settled first, so it runs once at most and sees a
  // sequence that has ended.
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome);
}

void PosFreqSteps::finishAll() {
  // Works on a copy, because events run during the waits may start a sequence and change the list.
  const auto all = runningSequences();
  for (const auto& weak : all) {
    if (auto steps = weak.lock()) steps->finish();
  }
}

}  // namespace tev::tuning
