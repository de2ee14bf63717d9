#pragma once
// The I/O assignment window's transfers as step machines without widgets.
// Each drive call is one step of a drive job (shell::DriveJob) and the
// window's event loop runs between steps (post()), so no loop nests;
// `boBusy`, the disabled controls and the progress window's boGet keep the
// user out meanwhile. The reads and the assignment write are the I/O steps
// of the data model (model/io_steps.h).
//
// Refresh: the assignment of every input and output bit, the two logic reads
// and the initial words, then the working copies are taken and the lists
// rebuilt. Failed reads are counted: the tables concerned keep their former
// content, the user is told which reads failed and offered to read again, and
// Apply stays refused until a refresh has read everything. A refresh the lost
// link cut off takes nothing and shows nothing: the main window names it, and
// the window closes. Without a port the refresh reads nothing and takes the
// copies (of an opened file).
//
// Apply, physical page (one direction, n bits): StartIOAssign; bits 0 to
// n - 2 written; the last bit read back first and written only when the drive
// holds another assignment (a failed read-back is a failed step); then
// RegistIOAssign and the two logic words. Logical page: the initial words,
// then RegistParam. Each write that succeeds ends with the drive's restart.
//
// A write holds the program's drive work (Stop and the close of the main
// window wait for it). A failed step skips every later one (the restart too)
// and is reported in one message that says why the write stopped (the
// drive's refusal, or the lost link), what was written and what not, and
// what the drive was left with; asked to end, the write ends before its next
// step and reports the same to the main window. Every write that was not
// asked to end ends with a refresh.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tool/services/model/io_drive.h"
#include "tool/services/model/io_steps.h"
#include "tool/shell/common/drive_job.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/shell/common/write_record.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/link/restart_hold.h"
#include "tool/tables/io_assign_editor.h"

namespace tev::tables {

// Texts and messages of the transfers.
inline constexpr std::int32_t kTextIoWriting = shell::kTextWriting;
inline constexpr std::int32_t kTextIoReading = shell::kTextCommunicating;
inline constexpr std::int32_t kMsgReadAgain = 48;
inline constexpr std::int32_t kTextMoreReads = 7820;  // "- and %1 more": the end of a long list of failed reads
// The writes as drive work, and their stages in what a write that stopped
// reports.
inline constexpr std::int32_t kTextWorkIoAssign = 7202;   // "Write of the I/O assignment"
inline constexpr std::int32_t kTextWorkIoInitial = 7203;  // "Write of the initial values"
using shell::kTextStageAssignIn;
using shell::kTextStageAssignOut;
using shell::kTextStageStoreAssign;
using shell::kTextStageLogicIn;
using shell::kTextStageLogicOut;
using shell::kTextStageInitial;
using shell::kTextStageStoreInitial;
using shell::kTextStageRestart;
inline constexpr std::int32_t kTextBitNotReadBack = 7827;   // "The assignment of %1 could not be read back ..."
using shell::kTextBitNo;
// What the drive is left with after a write that stopped (with
// shell::kMsgNotRestarted and shell::kMsgDriveSaid).
using shell::kMsgAssignNotStored;
using shell::kMsgInitialNotStored;

// The drive side of the transfers: whether the port is open, the language
// of the names read, the drive's I/O settings on the channel in use, and
// the restart.
class IoTransferLink {
 public:
  virtual ~IoTransferLink() = default;
  virtual bool online() = 0;
  virtual std::int32_t language() = 0;
  virtual model::IoDrive& ioDrive() = 0;
  // Message 22, then the reset with hold (shell::restartWithHold). `sending`
  // runs once the message is acknowledged, right before the reset goes out:
  // a restart the message held back when the link went was never sent, nor
  // one whose write never reached the line (NotSent).
  virtual shell::RestartOutcome restart(const std::function<void()>& sending) = 0;
  // The link to the drive is known to be down (a failed step is then the
  // lost link's, never the drive's refusal).
  virtual bool linkDown() = 0;
  // The last call got the drive's answer (a failed one: its refusal), even
  // if the link went right after it.
  virtual bool driveAnswered() { return false; }
};

// Everything else the transfers do outside themselves: the main window, the
// progress window and the window.
class IoTransferPort {
 public:
  virtual ~IoTransferPort() = default;
  virtual IoTransferLink& link() = 0;
  // The drive-bound windows closed, or the user said No (false).
  virtual bool clearDriveWindows() = 0;
  virtual void setPointer(std::int16_t pointer) = 0;
  // The window's progress window.
  virtual shell::ProgressSession& progressSession() = 0;
  // The window: every control enabled or disabled; the copies were taken
  // (lists to rebuild); the report of a write that stopped (why, what was
  // written and what not, what the drive holds); message 48 with the failed
  // reads (true: read again).
  virtual void enableControls(bool enable) = 0;
  virtual void refreshed() = 0;
  virtual void writeFailed(const std::string& report) = 0;
  virtual bool askReadAgain(const std::string& failedReads) = 0;
  // Runs `step` once the events pending now have run.
  virtual void post(std::function<void()> step) = 0;
  // The program's drive work, held while a write runs, named `what`.
  virtual shell::JobRegistry::Job holdDrive(const std::string& what) = 0;
  // The window's job on the drive (shell::JobKind::Named), under way while a read
  // waits on the drive: a lost link names it in the main window's one
  // message, which then asks nothing of reading again.
  virtual shell::JobRegistry::Job beginJob() { return {}; }
  // The refresh was cut off by the lost link (the main window's message
  // names it): what it left is no page to show or edit, and nothing can be
  // read again before Init. The window closes.
  virtual void refreshCutOff() = 0;
};

class IoTransfer {
 public:
  IoTransfer(IoAssignEditor& editor, model::IoModel& io, IoTransferPort& port);

  bool boBusy() const { return job_.running(); }
  // The last refresh read everything (Apply may write).
  bool readComplete() const { return readComplete_; }
  std::int32_t barValue() const { return job_.bar(); }
  std::int32_t barMaximum() const { return job_.barMaximum(); }

  // vRefreshIoWindow. Without a port and without an opened file nothing
  // happens; `fileOpened` tells whether a file was opened.
  void vRefreshIoWindow(bool fileOpened);
  // The Apply button: false when nothing started (busy, refused by the last
  // refresh, or No to message 16).
  bool apply();
  // The two writes, each ending with the restart and the refresh.
  void vApplyIoAssign();
  void vApplyIoInitial();
  // Ends a running transfer at once (the window's forced close): a write
  // reports what it wrote to the main window, as one cut by the lost link.
  void stop();

 private:
  IoTransferLink& link() { return port_.link(); }
  void begin(std::int32_t captionId, std::int32_t maximum);
  void refreshStep(const model::IoRead& read);
  void refreshEnd();
  void assignBit(std::int32_t k, std::int32_t n);
  // A write's start: its work held, its record empty.
  void beginWrite(std::int32_t workTextId, std::int32_t maximum);
  // A step of the write: asked to end, the write ends here before the step.
  shell::DriveJob::Step writeStep(std::function<void()> step);
  // A one-item part of the write, named by text `textId`.
  std::size_t planItem(std::int32_t textId);
  // The restart (item `item`) that ends a write.
  shell::DriveJob::Step restartStep(std::size_t item);
  // The drive's answer to item `item` (its wrapper code `rc`, 0 taken):
  // anything else stops the write (false) with its report, the drive's text
  // `prompt` and the note `note`.
  bool answered(std::size_t item, std::int32_t rc, const std::string& prompt = {}, std::string note = {});
  // A step without an item that did not take (StartIOAssign).
  void fail(std::int32_t rc, const std::string& prompt = {}, std::string note = {});
  // The write stops: a refusal is told in the window and what the drive
  // holds is read again; a lost link ends it without a further call, its
  // report told by the main window.
  void stopAt(shell::WriteOutcome outcome, const std::string& prompt, std::string note);
  // What the drive acknowledged, refused, may hold and was not sent, and
  // what it was left with.
  shell::WorkReport report() const;
  void writeEnd(bool refresh);

  IoAssignEditor& editor_;
  model::IoModel& io_;
  IoTransferPort& port_;
  shell::DriveJob job_;
  std::int32_t dir_ = kDirIn;
  bool readComplete_ = false;
  shell::JobRegistry::Job readJob_;  // the refresh's reads as a job on the drive
  std::vector<std::string> failedReads_;
  // The write under way: its work, its record of the drive's answers and
  // the items the report looks at.
  shell::JobRegistry::Job hold_;
  std::int32_t workTextId_ = 0;
  bool assignOpen_ = false;  // StartIOAssign took: bits go to the open edit
  shell::WriteRecord record_;
  std::vector<std::size_t> bitItems_;
  std::optional<std::size_t> storeAssign_;
  std::optional<std::size_t> storeInitial_;
  std::optional<std::size_t> initialItem_;
  std::optional<std::size_t> restartItem_;
};

}  // namespace tev::tables
