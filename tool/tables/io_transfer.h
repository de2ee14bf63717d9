#pragma once
// The I/O assignment window's transfers as step machines without widgets.
// Each drive call is one step and the window's event loop runs between steps
// (post()), so no loop nests; `boBusy`, the disabled controls and the
// progress window's boGet keep the user out meanwhile.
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

#include "tool/services/model/drive_reader.h"
#include "tool/tables/io_assign_editor.h"

namespace tev::tables {

// Texts, messages and mouse pointers of the transfers.
inline constexpr std::int32_t kTextIoWriting = 1115;
inline constexpr std::int32_t kTextIoReading = 1116;
inline constexpr std::int32_t kMsgWriteFailed = 11;
inline constexpr std::int32_t kMsgCloseDriveWindows = 16;
inline constexpr std::int32_t kMsgReadAgain = 48;
inline constexpr std::int16_t kIoPointerDefault = 0;
inline constexpr std::int16_t kIoPointerHourglass = 11;

// Everything the transfers do outside themselves.
class IoTransferPort {
 public:
  virtual ~IoTransferPort() = default;
  virtual bool online() = 0;
  virtual std::int32_t language() = 0;
  // The drive, on the channel in use: each 0 on success; `prompt` gets the
  // drive's text of a refused write.
  virtual model::DriveReader& reader() = 0;
  virtual std::int32_t startAssign() = 0;
  virtual std::int32_t writeAssign(std::int16_t io, std::int16_t assign, std::int16_t block, std::int16_t bit,
                                   std::int16_t logicalBlock, std::int16_t logicalBit, std::string& prompt) = 0;
  virtual std::int32_t registAssign() = 0;
  virtual std::int32_t writeLogic(std::int16_t io, const model::IoMapWords& words, std::string& prompt) = 0;
  virtual std::int32_t writeInit(const model::IoMapWords& words, std::string& prompt) = 0;
  virtual std::int32_t registParam(std::string& prompt) = 0;
  // Message 22, then the reset with hold: true when the drive restarted.
  virtual bool restart() = 0;
  // The main window: drive-bound windows open, and closing them.
  virtual bool isRebootForm() = 0;
  // Message 16: true for Yes.
  virtual bool askCloseDriveWindows() = 0;
  virtual void rebootForm() = 0;
  virtual void setPointer(std::int16_t pointer) = 0;
  // The progress window, shown over the window with boGet set.
  virtual void progressShow(std::int32_t captionId, std::int32_t maximum) = 0;
  virtual void progressValue(std::int32_t value) = 0;
  virtual void progressClose() = 0;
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
  IoTransfer(IoAssignEditor& editor, model::IoModel& io, IoTransferPort& port)
      : editor_(editor), io_(io), port_(port) {}

  bool boBusy() const { return phase_ != Phase::Idle; }
  // The last refresh read everything (Apply may write).
  bool readComplete() const { return readComplete_; }
  std::int32_t barValue() const { return bar_; }
  std::int32_t barMaximum() const { return max_; }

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
  enum class Phase { Idle, Refresh, WriteAssign, WriteInitial };

  void begin(Phase phase, std::int32_t captionId, std::int32_t maximum);
  void next(void (IoTransfer::*step)());
  void setBar(std::int32_t value);
  void refreshStep();
  void refreshEnd();
  void assignStep();
  void initialStep();
  // A failed write step: message 11 with `detail`, then the end.
  void fail(const std::string& detail);
  void writeEnd();

  IoAssignEditor& editor_;
  model::IoModel& io_;
  IoTransferPort& port_;
  Phase phase_ = Phase::Idle;
  std::int32_t step_ = 0;
  std::int32_t dir_ = kDirIn;
  std::int32_t bar_ = 0;
  std::int32_t max_ = 0;
  bool readComplete_ = false;
  std::vector<std::string> failedReads_;
  std::uint64_t run_ = 0;  // a posted step of an ended run does nothing
};

}  // namespace tev::tables
