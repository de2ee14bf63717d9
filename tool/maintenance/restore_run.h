#pragma once
// The whole-drive restore behind the backup window's Download, as a drive
// job without widgets (shell::DriveJob): each drive call is one step and the
// window's events run between steps (post()). It writes what the viewer tables hold
// and mark as loaded, in the drive's order: the machine parameters (110 and
// above) and a restart, the other parameters, the I/O assignment of every
// bit, the bit logic and the initial words, operation tables 0 to 63 and a
// second restart, with the protected-parameter mode open around the
// parameters. Each step shows its label with "OK", "NG" or "SKIP"; each
// failed write leaves a log line. Parameters carrying the viewer mark, table
// entries and I/O parts the data does not hold are skipped with a log line
// for each missing section; registers are never written (the backup holds
// none). Every "NG", early end, missing section, restart that may not have
// happened and failed final mode-off marks the run failed, so its window
// stays open with a summary line.
//
// The other transfer windows run their part of it (TransferScope): the
// parameter window the parameters with both restarts (bar maximum: the list
// + 3), the table window tables 0 to 63 alone (64), the I/O window the I/O
// steps and the second restart (the four counts + 4), its log lines with
// eight blanks before the drive's text instead of four. After a run the
// backup window is idle again; the other windows keep boDownloading set, so
// that their next activation uploads what the drive now holds, and the
// parameter window also keeps its buttons disabled until then.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tool/maintenance/transfer_scope.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/io_drive.h"
#include "tool/shell/common/drive_job.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_record.h"
#include "tool/shell/context/job_registry.h"

namespace tev::maintenance {

inline constexpr std::int32_t kMsgOtherFamilyRestore = 23;
// The names of the runs and of their stages in the reports of a run that did
// not reach its end.
inline constexpr std::int32_t kTextWorkRestore = 7000;
inline constexpr std::int32_t kTextWorkParams = 7001;
inline constexpr std::int32_t kTextWorkTables = 7002;
inline constexpr std::int32_t kTextWorkIo = 7003;
inline constexpr std::int32_t kTextWorkUpload = 7004;
inline constexpr std::int32_t kTextStageMachineParams = 7010;
inline constexpr std::int32_t kTextStageParams = 7011;
inline constexpr std::int32_t kTextStageIo = 7012;
inline constexpr std::int32_t kTextStageTables = 7013;
// One item of the groups above: "parameter #3", "operation table #7".
inline constexpr std::int32_t kTextStageMachineParam = 7880;
inline constexpr std::int32_t kTextStageParam = 7881;
inline constexpr std::int32_t kTextStageTable = 7882;
using shell::kTextStageRestart;

// The name of the run of `scope` (text id).
inline std::int32_t workTextId(TransferScope scope) {
  switch (scope) {
    case TransferScope::Whole: return kTextWorkRestore;
    case TransferScope::Params: return kTextWorkParams;
    case TransferScope::Tables: return kTextWorkTables;
    case TransferScope::Io: return kTextWorkIo;
  }
  return kTextWorkRestore;
}
inline constexpr std::int32_t kMsgRestart = shell::kMsgRestart;
// The log lines and the summary of a Download, and the step a run ended at
// (language tables).
inline constexpr std::int32_t kTextRestartRefused = 7770;  // "Restart refused, the alarm was reset instead: %1"
inline constexpr std::int32_t kTextReadBackFailed = 7771;
inline constexpr std::int32_t kTextIoNotInData = 7772;
inline constexpr std::int32_t kTextRegistersNotInData = 7773;
inline constexpr std::int32_t kTextTablesNotInData = 7774;
inline constexpr std::int32_t kTextSummaryCounts = 7775;   // "OK %1, NG %2, SKIP %3"
inline constexpr std::int32_t kTextSummaryMissing = 7776;  // "; not in the data, not written: %1"
inline constexpr std::int32_t kTextSummaryEnded = 7777;    // "; the run ended early at %1"
// A run that restarts the drive twice names each restart as it lists what it
// wrote, and a last restart not made after a first one that was made is told
// as such (one "restart of the drive" written and the drive "not restarted"
// would read as one restart both made and not).
inline constexpr std::int32_t kTextFirstRestart = 7904;
inline constexpr std::int32_t kTextLastRestart = 7905;
inline constexpr std::int32_t kMsgNotRestartedAfterLaterWrites = 194;
inline constexpr std::int32_t kTextAtFirstRestart = 7779;
inline constexpr std::int32_t kTextAtSecondRestart = 7780;
inline constexpr std::int32_t kTextAtClosingProtected = 7781;
inline constexpr std::int32_t kTextAtReadingStatus = 7782;
inline constexpr std::int32_t kTextAtOpeningProtected = 7783;
inline constexpr std::int32_t kTextAtReopeningProtected = 7784;
inline constexpr std::int32_t kTextAtIoData = 7785;
inline constexpr std::int32_t kTextAtInputLogic = 7786;
inline constexpr std::int32_t kTextAtOutputLogic = 7787;
inline constexpr std::int32_t kTextAtInitialValues = 7788;
inline constexpr std::int32_t kTextAtClosingAtEnd = 7789;
inline constexpr std::int32_t kTextMissingInputAssign = 7790;
inline constexpr std::int32_t kTextMissingOutputAssign = 7791;
inline constexpr std::int32_t kTextMissingInputLogic = 7792;
inline constexpr std::int32_t kTextMissingOutputLogic = 7793;
inline constexpr std::int32_t kTextMissingInitialValues = 7794;
inline constexpr std::int32_t kTextMissingTables = 7795;
inline constexpr std::int32_t kTextMissingIo = 7796;
inline constexpr std::int32_t kTextAtStart = 7797;  // a run asked to end before its first stage

// How a restart went: a reset that took (the cycle time set again), an
// alarm reset after a reset refused with `prompt`, // a failure, or a reset that never went out (the link was lost first).
struct RestartResult {
  enum class Outcome { Restarted, ErrorReset, Failed, NotSent } outcome = Outcome::Failed;
  std::string prompt;
};

// A drive write's result: 0 or the link's code, with the prompt text.
struct WriteResult {
  std::int32_t rc = 0;
  std::string prompt;
};

// A parameter of the working list: number and name.
struct ListedParam {
  std::int32_t no = 0;
  std::string name;
};

// The restore's drive, on the channel in use.
class RestoreLink {
 public:
  virtual ~RestoreLink() = default;
  virtual std::int32_t driveFamily() = 0;
  virtual std::int32_t readStatus1(std::int32_t& status) = 0;
  virtual std::int32_t secretParam(std::int16_t mode) = 0;
  virtual WriteResult setParam(std::int32_t no, std::int32_t value) = 0;
  // The restart after the machine parameters (`first`) or after the tables.
  // `sending` runs once the user has acknowledged the restart's question,
  // right before the reset goes out: a restart the question held back when
  // the link went was never sent.
  virtual RestartResult restart(bool first, const std::function<void()>& sending) = 0;
  // The I/O assignment, logic and initial words.
  virtual model::IoDrive& ioDrive() = 0;
  virtual WriteResult setTable(std::int32_t no, std::int16_t reg, std::int16_t param0, std::int32_t param1) = 0;
  // The link to the drive is known lost: a failed call met the lost link,
  // not the drive's refusal.
  virtual bool linkDown() = 0;
  // The last call got the drive's answer (a failed one: its refusal), even
  // if the link went right after it.
  virtual bool driveAnswered() { return false; }
  // A drive connection is active: without one nothing goes out, and a run
  // that met it says so (not that a link was lost).
  virtual bool connected() { return true; }
};

class RestorePort {
 public:
  virtual ~RestorePort() = default;
  virtual RestoreLink& restoreLink() = 0;
  // The run's questions: message 23 (true for Yes), and the drive-bound
  // windows closed, or the user said No (false).
  virtual bool askOtherFamily() = 0;
  virtual bool clearDriveWindows() = 0;
  // The write-progress window.
  virtual void progressShow(std::int32_t maximum) = 0;
  virtual void setLabel(const std::string& label) = 0;
  virtual void step() = 0;
  virtual void log(const std::string& line) = 0;
  virtual void markFailed() = 0;
  virtual void enableOK() = 0;
  // The window.
  virtual void setDownloading(bool on) = 0;
  virtual void setButtons(bool enable) = 0;
  virtual void post(std::function<void()> step) = 0;
  // The run holds the program's drive work while it writes, so that Stop,
  // the close and the port changes wait for it to end at its next step.
  virtual shell::JobRegistry::Job holdDrive() = 0;
};

struct RestoreCounts {
  int ok = 0;
  int ng = 0;
  int skip = 0;
};

class RestoreRun {
 public:
  RestoreRun(RestorePort& port, const datafile::ViewerTables& viewer, std::vector<ListedParam> params,
             TransferScope scope = TransferScope::Whole);

  // The Download button: false when a question was answered No.
  bool start();
  bool running() const { return job_.running(); }
  // Ends a running run at once (the window's forced close after the link
  // was lost): nothing more is sent, and the run reports what the drive
  // acknowledged and what not, and that the protected mode it opened may
  // still be open.
  void stop();
  // Whether the run ended before its end because it was asked to.
  bool interrupted() const { return interrupted_; }
  // Whether the run ended at a call that met the lost link.
  bool linkLost() const { return linkLost_; }
  const RestoreCounts& counts() const { return counts_; }
  bool failed() const { return failed_; }
  std::int32_t barMaximum() const { return max_; }

  // The step label of parameter `no` (machine parameters from 110 on).
  static std::string paramLabel(std::int32_t no);
  static std::string tableLabel(std::int32_t no);
  // The log lines of a failed write.
  static std::string machineParamLine(std::int32_t no, const std::string& name, std::int32_t value,
                                      const std::string& prompt);
  static std::string paramLine(std::int32_t no, const std::string& name, std::int32_t value,
                               const std::string& prompt);
  static std::string bitLine(bool input, std::int32_t block, std::int32_t bit, std::int32_t logicalBlock,
                             std::int32_t logicalBit, const std::string& prompt, std::string_view separator);
  static std::string tableLine(std::int32_t no, std::int16_t reg, std::int16_t param0, std::int32_t param1,
                               const std::string& prompt);

 private:
  using Step = std::function<bool()>;  // false ends the run

  RestoreLink& link() { return port_.restoreLink(); }
  void plan();
  void finish();
  void word(const std::string& label, const char* word);
  bool fail(const std::string& where);
  // A failed call's result `rc` met the lost link: the run ends after the
  // step (true).
  bool lost(std::int32_t rc);
  // Records the answer to item `item` (`rc` 0: taken); false when the link
  // was lost, which ends the run after the step.
  bool answered(std::size_t item, std::int32_t rc);
  void paramSteps(bool machine);
  void bitSteps(bool input);
  bool restartStep(bool first, std::size_t item);
  void modeSteps();
  // The protected mode the run opened, closed after the parameters.
  bool closeModeStep();
  void ioSteps();
  void tableSteps();
  void lastRestartStep();
  // A stage of the run begins with the next step: its name in reports.
  void stage(std::int32_t textId);
  // The name of the stage turn `turn` belongs to (text id).
  std::int32_t stageAt(std::size_t turn) const;
  // Ends the run at turn `turn`, which did not run, as it was asked to.
  void interruptAt(std::size_t turn);
  // Ends the run at turn `turn`, which did not run: the link was lost.
  void lostAt(std::size_t turn);
  // What the drive acknowledged, refused, may hold and was not sent, and
  // what it was left with.
  shell::WorkReport report() const;
  static std::string linkLostText();

  RestorePort& port_;
  const datafile::ViewerTables& viewer_;
  std::vector<ListedParam> params_;
  TransferScope scope_;
  std::string separator_;  // before the drive's text in a bit's log line
  std::vector<Step> steps_;
  shell::DriveJob job_;
  bool failed_ = false;
  bool hidden_ = false;
  bool ioActive_ = false;
  int machineWrites_ = 0;
  std::int32_t max_ = 0;
  std::int32_t logic_[4] = {0, 0, 0, 0};  // inputs 0-3, 4-7, outputs 0-3, 4-7
  RestoreCounts counts_;
  std::vector<std::int32_t> missing_;  // text ids of what the data did not hold
  // The stages of the run: the first step of each and its name.
  struct Stage {
    std::size_t first = 0;
    std::int32_t textId = 0;
  };
  std::vector<Stage> stages_;
  // Each write of the run and the drive's answer to it.
  shell::WriteRecord record_;
  std::vector<std::size_t> bitItems_;
  std::optional<std::size_t> storeItem_;        // the store of the assignment
  std::optional<std::size_t> firstRestartItem_;  // the restart after the machine parameters
  std::optional<std::size_t> lastRestartItem_;   // the restart at the end
  std::size_t turn_ = 0;  // the step that runs or ran last
  shell::JobRegistry::Job hold_;
  bool interrupted_ = false;
  bool linkLost_ = false;
  // The protected mode may be open now: opened (or sent to open when the
  // link went) and not closed since.
  bool modeOpen_ = false;
};

}  // namespace tev::maintenance
