#pragma once
// The move of the position-loop frequency (drive parameter #8) in five
// logarithmic steps with 200 ms after each write, as a timed sequence on the
// UI thread: the window stays alive while it runs.
//
// A sequence holds itself and its link until its last step: it is not tied to
// the life of the window that started it. finish() writes the steps still due
// at once, with the pauses waited out while events run (unload, the restart
// of the drive-bound windows and shut-down finish a running step back this
// way); cancel() writes no more (a forward move that the user stopped).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tool/tuning/fra_link.h"

namespace tev::tuning {

inline constexpr std::int32_t kPosFreqParam = 8;
inline constexpr std::int32_t kPosFreqSteps = 5;
inline constexpr std::chrono::milliseconds kPosFreqPause{200};

// The values written by a move from `from` to `to` in `n` steps: 10^(a + i s)
// with a = log10(from), s = (log10(to) - a) / n, rounded halves to even, for
// i = 1 .. n; the last is `to` itself. None when `n` is below 1 or either end
// is 0 or negative (there is no logarithm to take).
std::vector<std::int32_t> posFreqStepValues(std::int32_t from, std::int32_t to, std::int32_t n);

class PosFreqSteps : public std::enable_shared_from_this<PosFreqSteps> {
 public:
  enum class Outcome {
    Completed,  // every step written and its pause waited
    Refused,    // a write was refused and the sequence stops at refusals
    Cancelled,  // cancel() before the end
  };
  using Done = std::function<void(Outcome)>;

  // Starts writing `values` to #8: the first at once, each next one after the
  // pause; `done` runs after the pause of the last one (or at a refusal or
  // cancel), and at once when there is nothing to write. With `stopAtRefusal` a refused write ends the sequence.
  static std::shared_ptr<PosFreqSteps> start(std::shared_ptr<FraLink> link, std::vector<std::int32_t> values,
                                             bool stopAtRefusal, Done done);

  bool running() const { return running_; }
  // The last value the drive took, if any; whether it took every value
  // written so far.
  std::optional<std::int32_t> lastWritten() const { return lastWritten_; }
  bool allTaken() const { return allTaken_; }
  void cancel();
  void finish();

  // Every running sequence of the program, finished now (before the port
  // closes at shut-down).
  static void finishAll();

 private:
  PosFreqSteps(std::shared_ptr<FraLink> link, std::vector<std::int32_t> values, bool stopAtRefusal, Done done);
  // Writes step `next_`; false when the write was refused and that ends it.
  bool writeNext();
  void scheduleNext();
  void end(Outcome outcome);

  std::shared_ptr<FraLink> link_;
  std::vector<std::int32_t> values_;
  bool stopAtRefusal_ = false;
  Done done_;
  std::size_t next_ = 0;
  std::optional<std::int32_t> lastWritten_;
  bool allTaken_ = true;
  bool running_ = true;
  bool finishing_ = false;
  std::uint64_t generation_ = 0;  // a pending timer of an earlier phase does nothing
};

}  // namespace tev::tuning
