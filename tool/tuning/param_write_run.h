#pragma once
// A job of the tuning windows that writes to the drive step by step (the
// filter registration, a page write of the servo tuning wizard), without
// widgets. While it runs it holds the program's drive work, so that Stop in
// the main window, its close and the port changes wait for it. It ends
//   - done, after its last step;
//   - refused, at a step the drive does not accept where going on would be
//     wrong: the drive would be left with a half of what belongs together
//     (filter values without their enable, an enable without its values). A
//     step whose refusal leaves the others sound (a gain of its own) goes on
//     to the next step, and the job ends refused after its last step;
//   - interrupted, at its next step once the main window asked it to end;
//   - link lost, at a step that failed because the link to the drive was
//     lost, or at once when a forced close after a link failure cuts it off
//     (cutOff).
// Then it says what it wrote and what not (shell::workReportText): a refusal
// is told by the job's window (message()); an interrupted job and one cut off
// by a lost link report through the hold, and the main window shows that.
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_record.h"
#include "tool/shell/context/job_registry.h"

namespace tev::tuning {

// Names of the tuning jobs and of their steps in the reports.
inline constexpr std::int32_t kTextWorkFilterRegist = 7100;
inline constexpr std::int32_t kTextWorkSweep = 7101;        // ... with the test position-loop frequency
inline constexpr std::int32_t kTextWorkPlainSweep = 7906;   // ... without it
inline constexpr std::int32_t kTextWorkFilterStart = 7102;
inline constexpr std::int32_t kTextWorkTuningParams = 7103;
inline constexpr std::int32_t kTextWorkFraParams = 7104;
inline constexpr std::int32_t kTextWorkFeedForward = 7105;
inline constexpr std::int32_t kTextWorkWizard = 7106;
inline constexpr std::int32_t kTextStepStore = 7107;
inline constexpr std::int32_t kTextWorkTableUpload = 7108;
inline constexpr std::int32_t kTextWorkEeprom = 7109;
inline constexpr std::int32_t kTextWorkLimiter = 7110;
// The sentences of the reports.
using shell::kMsgNotAccepted;
inline constexpr std::int32_t kMsgSetBack = 58;          // "%1 was set back to %2."
inline constexpr std::int32_t kMsgMayStillHold = 59;     // "... may still hold %1 at %2; it was %3 before ..."
inline constexpr std::int32_t kMsgStreamMayRun = 60;
inline constexpr std::int32_t kMsgMotionStopped = 61;
inline constexpr std::int32_t kMsgMotionMayRun = 62;
using shell::kMsgRightGivenBack;
using shell::kMsgRightMayBeHeld;
using shell::kMsgNotKnown;
inline constexpr std::int32_t kMsgSomeRefused = 66;  // "%1 ended, but the drive did not accept every write."

// "#8": how the reports name a drive parameter.
std::string paramName(std::int32_t no);

class ParamWriteRun {
 public:
  enum class End { Running, Done, Refused, Interrupted, LinkLost };
  // What happens to the job when the drive refuses a step.
  enum class OnRefusal { Stop, GoOn };

  // Begins the job `work` (its name as the user knows it) over `steps`, the
  // names of its steps in order, holding the program's drive work by `hold`.
  void begin(std::string work, std::vector<std::string> steps, shell::JobRegistry::Job hold);
  bool running() const { return end_ == End::Running && began_; }
  End end() const { return end_; }
  // Whether every step was tried (written or refused and gone past).
  bool completed() const { return next_ >= record_.size() && end_ != End::Interrupted && end_ != End::LinkLost; }
  // Whether every step of the first `count` was written.
  bool wrote(std::size_t count) const;

  // Whether the next step may write: false once the job has ended; a job the
  // main window asked to end ends here, before the step.
  bool next();
  // The result of the step now due: 0 when the drive took it. A refusal ends
  // the job (Stop) or leaves the step unwritten and goes on (GoOn); with
  // `linkLost` or a link failure's result the job ends as cut off by the
  // lost link. True when the step was written.
  bool result(std::int32_t rc, bool linkLost = false, OnRefusal onRefusal = OnRefusal::Stop);

  // Ends the job after its steps. Its message for the window, empty when it
  // has nothing to tell there: a refusal's is returned; an interrupted job's
  // and a lost link's go to the main window through the hold. The hold ends.
  std::string finish();
  // A forced close after a link failure: a job that runs ends now as cut off
  // by the lost link and reports what it wrote and what not.
  void cutOff();

  // What the job wrote and what not, as the report names them.
  shell::WorkReport report() const;
  // The message of the job's end (empty while it runs or when done).
  std::string message() const;

 private:
  void stop(End end);

  std::string work_;
  // The steps in order and the drive's answer to each.
  shell::WriteRecord record_;
  std::size_t next_ = 0;  // the step due
  bool began_ = false;
  End end_ = End::Done;
  shell::JobRegistry::Job hold_;
};

}  // namespace tev::tuning
