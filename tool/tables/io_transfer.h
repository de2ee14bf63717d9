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
// Apply stays refused until a refresh has read everything. Without a port the
// refresh reads nothing and takes the copies (of an opened file).
//
// Apply, physical page (one direction, n bits): StartIOAssign; bits 0 to
// n - 2 written; the last bit read back first and written only when the drive
// holds another assignment (a failed read-back is a failed step); then
// RegistIOAssign and the two logic words. Logical page: the initial words,
// then RegistParam. Each write that succeeds ends with the drive's restart.
// A failed step skips every later one (the restart too) and is reported with
// what the drive was left with; every write ends with a refresh.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/services/model/io_drive.h"
#include "tool/services/model/io_steps.h"
#include "tool/shell/common/drive_job.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/tables/io_assign_editor.h"

namespace tev::tables {

// Texts and messages of the transfers.
inline constexpr std::int32_t kTextIoWriting = shell::kTextWriting;
inline constexpr std::int32_t kTextIoReading = shell::kTextCommunicating;
inline constexpr std::int32_t kMsgWriteFailed = shell::kMsgWriteRefused;
inline constexpr std::int32_t kMsgReadAgain = 48;
// The reasons of a failed write and the end of a long list of failed reads
// (language tables); %1 of the "said" part is the drive's prompt, %1 of a
// bit's text its name (model::ioBitName), %1 or %2 of the others the said part.
inline constexpr std::int32_t kTextMoreReads = 7820;  // "- and %1 more"
inline constexpr std::int32_t kTextDriveSaid = 7822;  // " (the drive said: %1)"
inline constexpr std::int32_t kTextStartAssignRefused = 7823;
inline constexpr std::int32_t kTextRegistAssignRefused = 7824;
inline constexpr std::int32_t kTextInputLogicNotWritten = 7825;
inline constexpr std::int32_t kTextOutputLogicNotWritten = 7826;
inline constexpr std::int32_t kTextBitNotReadBack = 7827;
inline constexpr std::int32_t kTextBitWriteFailed = 7828;
inline constexpr std::int32_t kTextAssignNotStored = 7829;
inline constexpr std::int32_t kTextInitNotWritten = 7830;
inline constexpr std::int32_t kTextInitNotStored = 7831;
inline constexpr std::int32_t kTextAssignNotRestarted = 7832;
inline constexpr std::int32_t kTextInitNotRestarted = 7833;

// The drive side of the transfers: whether the port is open, the language
// of the names read, the drive's I/O settings on the channel in use, and
// the restart.
class IoTransferLink {
 public:
  virtual ~IoTransferLink() = default;
  virtual bool online() = 0;
  virtual std::int32_t language() = 0;
  virtual model::IoDrive& ioDrive() = 0;
  // Message 22, then the reset with hold: true when the drive restarted.
  virtual bool restart() = 0;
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
  // (lists to rebuild); message 11 with what the drive was left with;
  // message 48 with the failed reads (true: read again).
  virtual void enableControls(bool enable) = 0;
  virtual void refreshed() = 0;
  virtual void writeFailed(const std::string& detail) = 0;
  virtual bool askReadAgain(const std::string& failedReads) = 0;
  // Runs `step` once the events pending now have run.
  virtual void post(std::function<void()> step) = 0;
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
  // Ends a running transfer without a word to the window (its forced close).
  void stop();

 private:
  IoTransferLink& link() { return port_.link(); }
  void begin(std::int32_t captionId, std::int32_t maximum);
  void refreshStep(const model::IoRead& read);
  void refreshEnd();
  void assignBit(std::int32_t k, std::int32_t n);
  // The restart that ends a write; `notRestartedText` says what was written
  // when the drive does not restart.
  shell::DriveJob::Step restartStep(std::int32_t notRestartedText);
  // A failed write step: message 11 with `detail`, then the end.
  void fail(const std::string& detail);
  void writeEnd();

  IoAssignEditor& editor_;
  model::IoModel& io_;
  IoTransferPort& port_;
  shell::DriveJob job_;
  std::int32_t dir_ = kDirIn;
  bool readComplete_ = false;
  std::vector<std::string> failedReads_;
};

}  // namespace tev::tables
