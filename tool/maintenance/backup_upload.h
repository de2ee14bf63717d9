#pragma once
// The upload of the transfer windows as a drive job without widgets
// (shell::DriveJob): each drive call and each record of the drive's lists is
// one step, and the window's event loop runs between steps (post()), so no
// loop nests. The whole-drive upload of the backup window:
//
//   1. the monitors stop; with drive-bound windows open the user is asked
//      (message 16) and they close, or nothing happens;
//   2. the progress window shows, its maximum the four I/O counts + 194
//      (each count held to 0-64 bits or 0-8 registers);
//   3. the assignment of every input and output bit, the two logic words and
//      the initial words are read, one step each (the bar advances per bit
//      and per logic word);
//   4. with status word 1 bit 0x10 clear the protected-parameter mode is
//      opened for the upload;
//   5. the parameter list (0x1200) arrives record by record, one bar step
//      each; its final record closes the mode again, sets the bar to the
//      counts + 130 and starts the operation table (0x1202);
//   6. its final record sets the bar to the maximum and the upload ends: the
//      port takes the live data into the viewer tables and builds the text.
//
// The other windows take their part of it (TransferScope): the parameter
// window steps 4 and 5 with the bar's maximum 128, set to it at the final
// record; the table window the operation table alone with the maximum 64;
// the I/O window steps 1 to 3 with the maximum the four counts + 2 (no
// StopAction first). The parameter and table windows show the progress
// window (and the hourglass) only after the drive accepted the list's start.
//
// The mode's closing at the parameter list's last record that the drive did
// not acknowledge ends the upload there, as failed at that step, and the
// report says that the protected parameters may still be open; nothing more
// is sent (the operation table is not asked for).
//
// Any failed read, a refused mode opening, an error answer, an aborted list,
// a list start that failed or a list that did not come whole ends the upload
// as failed: the progress window closes, the mode is closed again when this
// upload opened it (the report says whether it was), and the port is told
// what could not be read; when the link to the drive is known lost the
// report says so, and that Init comes before the next upload, and nothing
// more is sent (the mode is not closed: the report says it may still be
// open). A list whose start was refused because an earlier stream of the
// drive still holds the channel says to end it: Stop, then Start. Such a
// note on the link is the report's one advice: the report's own (check the
// drive and its connection, then upload again) goes then. Each step first
// asks whether its request can go out: with no connection, or the link known
// lost (an upload pressed before Init, or the link gone between two steps),
// nothing is sent and the report is the note alone (no connection: Start;
// a lost link: Init), since nothing more was asked. The text and the viewer
// tables are then left as they were. The bar never passes its maximum.
//
// A list comes whole when each record carries the number due (the parameter
// list: the numbers of the drive's list as the connection read it, else
// rising numbers; the operation table: 0, 1, ... and 64 or 65 records) up to
// its last record; a list with a record lost on the line runs on to its last
// record (so that the drive's stream is over) and ends the upload as a list
// cut off, or, when the record missing came later in the list, as a list
// whose records came out of order. The records are held by the upload and go to the live tables only
// when every list has come whole, so nothing of an earlier read or of a read
// that failed is kept as read.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/maintenance/transfer_scope.h"
#include "tool/services/model/drive_reader.h"
#include "tool/services/model/io_steps.h"
#include "tool/shell/common/drive_job.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/link/stream_sequence.h"

namespace tev::maintenance {

// Text ids and messages of the upload.
inline constexpr std::int32_t kTextUploading = shell::kTextReadingDrive;
// What an upload could not read (language tables), and the message that names it.
inline constexpr std::int32_t kTextStatusWord1 = shell::kTextStatusWord1;
inline constexpr std::int32_t kTextProtectedRefused = 7761;
inline constexpr std::int32_t kTextParamListRefused = 7762;
inline constexpr std::int32_t kTextTableListRefused = 7763;
inline constexpr std::int32_t kTextParamListCut = 7764;
inline constexpr std::int32_t kTextTableListCut = shell::kTextTableListCut;
// The list's records all came, one after a record it should come before.
inline constexpr std::int32_t kTextParamListOutOfOrder = 7971;
inline constexpr std::int32_t kTextTableListOutOfOrder = 7972;
inline constexpr std::int32_t kTextParamListError = 7766;        // "... (the drive answered with an error)"
inline constexpr std::int32_t kTextParamListErrorSaid = 7767;    // "... (... with an error: %1)"
inline constexpr std::int32_t kTextTableListError = shell::kTextTableListError;
inline constexpr std::int32_t kTextTableListErrorSaid = shell::kTextTableListErrorSaid;
// A list start that failed without an answer of the drive: it did not
// answer, or the request could not go out on the line.
inline constexpr std::int32_t kTextParamListSilent = 7840;
inline constexpr std::int32_t kTextTableListSilent = shell::kTextTableListSilent;
inline constexpr std::int32_t kTextParamListNotSent = 7842;
inline constexpr std::int32_t kTextTableListNotSent = shell::kTextTableListNotSent;
// A list start refused unsent while a stream of the drive still holds the
// channel (an earlier list that never ended), and the note that says how to
// end it: Stop, then Start in the main window.
inline constexpr std::int32_t kTextParamListStreamHeld = 7973;
inline constexpr std::int32_t kTextTableListStreamHeld = 7974;
inline constexpr std::int32_t kMsgUploadStreamHeld = 198;
// The protected parameters' opening got no answer (the drive may have opened
// them), or its request could not go out on the line.
inline constexpr std::int32_t kTextProtectedSilent = shell::kTextProtectedSilent;
inline constexpr std::int32_t kTextProtectedNotSent = shell::kTextProtectedNotSent;
inline constexpr std::int32_t kMsgUploadStopped = 132;           // "The upload stopped: %1 could not be read ..."
inline constexpr std::int32_t kMsgUploadStoppedNoAdvice = 199;  // the same without "Check the drive ..."
// An upload that stopped at a step that reads nothing ("closing the
// protected parameters") and why: the drive did not answer, refused it, or
// its request could not go out on the line.
inline constexpr std::int32_t kMsgUploadStoppedAt = 193;         // "The upload stopped at %1: %2. ..."
inline constexpr std::int32_t kMsgUploadStoppedAtNoAdvice = 197;  // the same without "Check the drive ..."
inline constexpr std::int32_t kTextClosingProtected = 7781;
inline constexpr std::int32_t kTextStepSilent = 7901;
inline constexpr std::int32_t kTextStepRefused = 7902;
inline constexpr std::int32_t kTextStepNotSent = 7903;
// The note of an upload that stopped on a lost link: Init first, then upload
// again; of one that found no connection: start the connection first. The
// note is the report's last line.
inline constexpr std::int32_t kMsgUploadLinkLost = 160;
inline constexpr std::int32_t kMsgUploadNoConnection = 161;
inline constexpr std::int32_t kComParamList = 0x1200;
inline constexpr std::int32_t kComTableList = 0x1202;
// The operation table's records: tables 0 to 63, and table 64 when the drive sends it.
inline constexpr std::int32_t kTableListLeast = 64;
inline constexpr std::int32_t kTableListMost = 65;
// A parameter-list record whose attribute has this bit clear is no parameter of the list.
inline constexpr std::int16_t kParamRecordValid = 0x1;
// The bar's fixed share beyond the I/O counts: the two logic reads and the
// parameter list, then the operation table.
inline constexpr std::int32_t kBarAfterParams = 130;
inline constexpr std::int32_t kBarTotal = 194;
inline constexpr std::int32_t kBarParamList = 128;
inline constexpr std::int32_t kBarTableList = 64;
inline constexpr std::int32_t kBarIoReads = 2;
// Status word 1: the protected parameters are open.
inline constexpr std::int32_t kStatusProtectedOpen = 0x10;

// The I/O counts that size the bar and the reads.
struct UploadCounts {
  std::int32_t inBits = 0;
  std::int32_t outBits = 0;
  std::int32_t inRegs = 0;
  std::int32_t outRegs = 0;
  std::int32_t sum() const { return inBits + outBits + inRegs + outRegs; }
};

// One record of a list.
struct UploadRecord {
  std::int32_t wComNo = 0;
  std::int16_t hD1 = 0;
  std::int16_t hD2 = 0;
  std::int16_t hD3 = 0;
  std::int32_t wD1 = 0;
  std::int32_t wD2 = 0;
  std::string strPrompt;
};

// The upload's drive, on the channel in use (each call 0 on success), and the
// live tables its reads and lists fill. The lists' records come to the
// window, which hands them to record().
class UploadLink {
 public:
  virtual ~UploadLink() = default;
  // The I/O counts; the I/O settings are read into the live I/O tables, the
  // names in the language in use.
  virtual UploadCounts ioCounts() = 0;
  virtual model::DriveReader& ioReader() = 0;
  virtual model::IoModel& ioTables() = 0;
  virtual std::int32_t language() = 0;
  virtual std::int32_t readStatus1(std::int32_t& status) = 0;
  virtual std::int32_t secretParam(std::int16_t mode) = 0;
  // The numbers of the drive's parameter list in the order the drive sends
  // them, as the connection read it; empty when that list is not known whole.
  virtual std::vector<std::int32_t> paramNumbers() = 0;
  virtual std::int32_t paramStart() = 0;
  virtual std::int32_t tableStart() = 0;
  virtual void storeParamRecord(const UploadRecord& record) = 0;
  virtual void storeTableRecord(const UploadRecord& record) = 0;
  virtual void setTableFormat() = 0;
  // The link to the drive is known lost: the link failed on one of the
  // program's calls or the main window was told so (a failure of the link
  // reaches the main window only through the event queue, after the call
  // that met it has returned).
  virtual bool linkDown() = 0;
  // A drive connection is active (the main window's start connected it):
  // without one nothing goes out, no link was lost, and Init does not help.
  virtual bool connected() { return true; }
  // A stream of the drive holds the channel: requests go out, but no list
  // can start until it ends.
  virtual bool streamHeld() { return false; }
};

// Everything else the upload does outside itself: the main window, the
// progress window and the window.
class UploadPort {
 public:
  virtual ~UploadPort() = default;
  virtual UploadLink& uploadLink() = 0;
  // Main window: the monitors stopped; the drive-bound windows closed, or
  // the user said No (false).
  virtual void stopAction() = 0;
  virtual bool clearDriveWindows() = 0;
  virtual void setPointer(std::int16_t pointer) = 0;
  // The window's progress window.
  virtual shell::ProgressSession& progressSession() = 0;
  // The window: its busy flag (boUploading), its buttons (vSetButtons), the end of a whole upload (the
  // snapshots and the text), and a failed one with what could not be read
  // and a note on what the drive may still hold (empty when none).
  virtual void setUploading(bool uploading) = 0;
  virtual void setButtons(bool enable) = 0;
  virtual void uploaded() = 0;
  // `checkDrive`: the report advises to check the drive and its connection;
  // not where the note says what to do instead (Start, Init, or Stop and
  // then Start).
  virtual void uploadFailed(const std::string& what, const std::string& note, bool checkDrive) = 0;
  // A failed upload that stopped at a step other than a read: the step, why
  // it failed and the note, the advice as above.
  virtual void uploadStoppedAt(const std::string& step, const std::string& why, const std::string& note,
                               bool checkDrive) = 0;
  // A failed upload whose next request could not go out (no connection, or
  // the link known lost): nothing of it is named, the note says it all.
  virtual void uploadNotSent(const std::string& note) = 0;
  // Runs `step` once the events pending now have run.
  virtual void post(std::function<void()> step) = 0;
  // Runs `step` once the link's events pending now have run too: a stream
  // that a failed link cut off ends before the failure's own event.
  virtual void afterLinkEvents(std::function<void()> step) { post(std::move(step)); }
};

class BackupUpload {
 public:
  explicit BackupUpload(UploadPort& port, TransferScope scope = TransferScope::Whole);

  bool boUploading() const { return phase_ != Phase::Idle; }
  bool boHiddenByUpload() const { return hiddenByUpload_; }
  // The bar as last set, and its maximum.
  std::int32_t barValue() const { return job_.bar(); }
  std::int32_t barMaximum() const { return job_.barMaximum(); }

  // The Upload button: false when the user said No to message 16 (nothing
  // started).
  bool start();
  // A record of the lists: `hFinal` 1 for the last one, -1 for an aborted
  // list. Records of other commands are ignored.
  void record(std::int16_t hFinal, const UploadRecord& record);
  // An error answer to a list.
  void error(std::int32_t wComNo, const std::string& prompt);
  // The link failed: a list's records never come, and the upload ends as a
  // list cut off does. Between the reads it ends at its next read.
  void linkLost();
  // Ends a running upload without a word to the window (its forced close):
  // the progress window closes and the protected mode is closed again when
  // this upload opened it.
  void stop();

 private:
  enum class Phase { Idle, Reading, Params, Tables };

  UploadLink& link() { return port_.uploadLink(); }
  // The I/O reads, then the protected mode and the parameter list's start.
  std::vector<shell::DriveJob::Step> readSteps();
  void readIo(const model::IoRead& read);
  void openProtected();
  void startParams();
  void fail(const std::string& what);
  // The protected mode's closing at the parameter list's end; false when the
  // drive did not acknowledge it (the upload has ended then).
  bool closeProtected();
  // What a failed upload's report says of the link: no connection (Start),
  // a lost link (Init first), a list the drive still streams (Stop, then
  // Start), or nothing. A note is the report's one advice: the report's own
  // advice to check the drive and its connection goes where there is one.
  std::string linkNote();
  // The next request cannot go out (no connection, or the link known lost):
  // the upload ends with the note alone. Asked before each step's request.
  bool linkGone();
  // Ends the run; the note on the protected mode when this upload opened it.
  std::string end();
  // What a list whose start failed (result `rc`) could not give.
  std::string startFailure(bool params, std::int32_t rc);
  // The list did not come whole.
  void cut(bool params);
  // The list's records all came, but out of order.
  void outOfOrder(bool params);
  // The list was aborted (a final -1): cut off once the link's events ran.
  void aborted(bool params);
  void showProgress();
  // After an accepted list start: the parameter and table windows' progress
  // window, unless the run or its phase ended while the start ran.
  void listStarted(Phase phase, std::uint64_t run);
  void startTables();
  void complete();

  UploadPort& port_;
  TransferScope scope_;
  shell::DriveJob job_;
  Phase phase_ = Phase::Idle;
  // The upload under way, counted from 1: a step posted for one ends no other.
  std::uint64_t run_ = 0;
  UploadCounts counts_;
  bool hiddenByUpload_ = false;
  // A list's start was refused because a stream of the drive holds the channel.
  bool streamHeld_ = false;
  // The lists as read so far, and whether they came whole.
  std::vector<UploadRecord> paramRecords_;
  std::vector<UploadRecord> tableRecords_;
  shell::StreamSequence paramSequence_ = shell::StreamSequence::rising();
  shell::StreamSequence tableSequence_ = shell::StreamSequence::counted(0, kTableListLeast, kTableListMost);
};

}  // namespace tev::maintenance
