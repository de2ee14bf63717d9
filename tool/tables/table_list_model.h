#pragma once
// The behaviour of the operation table list window (frmSetTable), without a
// widget: its load, activation and close rules, the drive read of all tables
// with its stream of records, the grid rebuild from the window copy, the
// follow-up of a file read, and the enable rule of its controls. The window
// (set_table_window.h) is a thin view over it; the drive is reached through
// TableListLink (ProgramEntryLink, program_entry_link.h, in the program).
//
// The window works online (port open) on the drive copy and offline on the
// file copy; the mode is decided afresh at each step.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/link/stream_sequence.h"
#include "tool/services/model/model_types.h"
#include "tool/tables/table_rows.h"
#include "tool/ui/drive_receiver.h"

namespace tev::model {
class TableModel;
}
namespace tev::datafile {
struct ViewerTables;
}

namespace tev::tables {

class TableSet;

// The window's name as the user knows it (its caption): it names the read.
inline constexpr std::int32_t kTextTableWindow = 4100;
// The command code of the table upload's records.
inline constexpr std::int32_t kTableUploadCode = 0x1202;
// The progress bar's maximum: the drive sends entries 0..63.
inline constexpr std::int32_t kUploadEntries = 64;
// Captions of the progress window: the drive read, and a file read or write.
inline constexpr std::int32_t kTextReading = 1114;
inline constexpr std::int32_t kTextFileWork = 1119;
// The write of one entry as drive work ("Write of operation table %1"), and
// the entry in what such a write reports ("operation table %1").
inline constexpr std::int32_t kTextWorkTableWrite = 7200;
inline constexpr std::int32_t kTextTableItem = 7201;

// What the write of entry `no` reports when it was asked to end the drive
// work: the entry is written, and nothing after it (the read of all tables)
// was made.
std::string tableWriteEndedText(std::int32_t no);
// The close's question while offline changes are not yet saved.
inline constexpr std::int32_t kMsgSaveChangedTables = 80;
// A read of all tables that ended before its last record while the link
// held: "%1 stopped: %2 could not be read from the drive.", %2 saying why:
// the list was cut off, or the drive answered with an error (and its text).
inline constexpr std::int32_t kMsgTableReadStopped = 174;
inline constexpr std::int32_t kTextTableReadCut = shell::kTextTableListCut;
inline constexpr std::int32_t kTextTableReadError = shell::kTextTableListError;
inline constexpr std::int32_t kTextTableReadErrorSaid = shell::kTextTableListErrorSaid;

// What the model asks of its window.
class TableListView {
 public:
  virtual ~TableListView() = default;
  // The window, which receives the table upload's records.
  virtual ui::DriveReceiver& receiver() = 0;
  // The main window's StopAction: stops every running monitor.
  virtual void stopAction() = 0;
  // The progress window over this window: bar maximum 64 and value 0, the
  // caption text `captionId`; `boGet` makes it refuse its close.
  virtual void progressStart(std::int32_t captionId, bool boGet) = 0;
  virtual void progressSet(std::int32_t value) = 0;
  virtual std::int32_t progressValue() const = 0;  // the file reader's steps
  // Clears boGet and closes the progress window.
  virtual void progressEnd() = 0;
  virtual bool progressShown() const = 0;
  virtual void focusProgress() = 0;
  // ChangeMousePointer on all windows (ui::kPointerDefault, kPointerHourglass).
  virtual void changeMousePointer(std::int16_t pointer) = 0;
  virtual void focusWindow() = 0;
  virtual void pumpMessages() = 0;
  // Rebuilds the grid with these rows, the top row 1 and row 1 selected,
  // and gives the grid the focus.
  virtual void showRows(const std::vector<TableRowTexts>& rows) = 0;
  // Selects grid row `row` across all columns.
  virtual void selectRow(std::int32_t row) = 0;
  // Enables or disables the grid, cmdClose, cmdLoad and the motor option;
  // the buttons that work on rows follow `rowsEnabled`; cmdNew keeps its state.
  virtual void enableControls(bool enable, bool rowsEnabled) = 0;
  // Online: cmdNew hidden. Offline: cmdNew shown.
  virtual void showNew(bool shown) = 0;
  // The table number of the grid's current row; -1 without a current row.
  virtual std::int32_t currentTableNo() const = 0;
  virtual void focusGrid() = 0;
  // Message `id` (OK, default title) over the window: the drive refused the
  // write (11), or the link to the drive was lost while it ran.
  virtual void showWriteFailed(std::int32_t id) = 0;
  // Shows the entry editor modally over the window for the table set's
  // hTableNo and boEdit; returns when it has closed.
  virtual void openEntryEditor() = 0;
  // The window's close was accepted while a handler waited on the drive: the
  // handler does no further work.
  virtual bool windowClosing() const = 0;
  // The window's job on the drive (shell::JobKind::Named), under way while the
  // read of all tables waits for them: a lost link names it in the main
  // window's one message.
  virtual shell::JobRegistry::Job beginJob() { return {}; }
  // Calls `then` with whether the link has failed, once the link's events
  // pending now have run (ui::whenLinkFailureKnown); never once the window
  // has gone.
  virtual void whenLinkFailureKnown(std::function<void(bool failed)> then) = 0;
  // Message `text` (OK, default title) over the window: the read of all
  // tables stopped while the link held.
  virtual void showReadStopped(const std::string& text) = 0;
};

// The model's drive, on the channel in use. Both calls let window events run
// while they wait: records, activations and a close may come meanwhile.
class TableListLink {
 public:
  virtual ~TableListLink() = default;
  // Starts the table upload with `receiver` as the records' receiver: 0 when
  // it started.
  virtual std::int32_t startUpload(ui::DriveReceiver& receiver) = 0;
  // csAmpSetTable: how the write ended (a busy channel is a refusal).
  virtual shell::WriteOutcome writeTable(std::int32_t no, std::int16_t hReg, std::int16_t hParam0,
                                         std::int32_t wParam1) = 0;
  // The program's drive work, held while the write of entry `no` runs: Stop
  // and the close of the main window wait for it.
  virtual shell::JobRegistry::Job holdDrive(std::int32_t no) = 0;
};

struct TableSources {
  TableSet& set;
  model::TableModel& drive;         // the drive copy and the type names
  datafile::ViewerTables& viewer;   // the file copy
  const bool& portOpen;
  const std::int32_t& motorType;
  const std::int32_t& language;
};

class TableListModel {
 public:
  TableListModel(TableSources sources, TableListView& view, TableListLink& link);

  bool online() const { return src_.portOpen; }
  bool boReading() const { return boReading_; }
  // The grid holds rows (RsTable holds records).
  bool hasRows() const { return rows_ > 0; }
  std::int32_t rowCount() const { return rows_; }

  // Load: nothing copied, first activation pending, no read running.
  void load();
  // The first activation's work: the drive read online, cmdNew and the
  // enabled controls offline.
  void firstActivate();
  // Every later activation: a running read gives the progress window the
  // focus; a read whose progress window is not shown (its start was
  // refused) is forgotten.
  void activate();
  // The close request: refused while a read runs (then as activate()).
  bool queryUnload();
  // The program's forced close during a read: the read is given up, its
  // progress window closed and the pointer restored.
  void abandonRead();

  // vReadDriveTables: starts the read of all tables from the drive.
  void vReadDriveTables();
  // One record of the upload. A record of another command is ignored; an
  // aborted stream (hFinal -1) ends the read without taking what arrived.
  void RecvCycle(std::int16_t hFinal, const ui::DriveAnswer& answer);
  // An error answer: the drive refused the upload, which ends the read as
  // an abort does. `prompt` is the drive's text of it.
  void RecvError(std::int32_t wComNo, const std::string& prompt = {});

  // vFillTableGrid: the grid from the window copy, row 1 selected.
  void vFillTableGrid();
  // vEnableTableWindow.
  void vEnableTableWindow(bool enable);
  // After a successful file read into the file copy: the file's path kept,
  // the window copy from the file copy, the grid rebuilt; the set counts as
  // saved.
  void fileRead(const std::string& path);
  // The window copy was written to a file: it counts as saved.
  void markSaved();
  // Offline, the window copy holds changes (Paste, Delete, the entry
  // editor's) that no file has been given since it was read or saved: the
  // close asks first. A change undone by hand is none.
  bool unsavedChanges() const;
  // The changed table's row selected (hTableNo + 1) when boRedraw is set;
  // boRedraw cleared.
  void selectChangedRow();

  // The editing commands (buttons and grid keys). Each does nothing without
  // rows. Copy remembers the current table number (-1 without a current
  // row). Paste and Delete set boRedraw and, with a current row, hTableNo
  // first; they change nothing for tables 60..64 and Paste nothing before a
  // Copy. Then the write step: online the drive write, followed by a read
  // of all tables that selects the changed row (message 11 when the drive
  // refuses, with nothing changed); offline the apply step.
  void Copy();
  void Paste();
  void Delete();
  // Edit (button and double-click): nothing without rows; boRedraw cleared;
  // with a current row, hTableNo := its table, boEdit for tables 0..59, and
  // the entry editor. When it stored the entry (boRedraw): online (the mode
  // when it opened) all tables are read again, which selects the row;
  // offline the apply step takes the words it handed back. An editor whose
  // write was asked to end the drive work (boWorkEnding) reads nothing.
  void Edit();
  // The offline apply step (Paste, Delete, and the entry editor's offline
  // result): the words hReg, hParam0, wParam1 of the table set into entry
  // hTableNo of all three copies, the grid rebuilt and enabled, the changed
  // row selected, boRedraw cleared.
  void applyStep();

 private:
  // The read ends: its job, and then as closeRead().
  void endRead();
  // The read is over: the progress window closed, the pointer back, the
  // window focused. Its job is left as it is.
  void closeRead();
  // The read ends before its last record; `why` says what the drive did
  // (for the message when the link holds).
  void abortRead(std::string why);
  // Paste and Delete up to their refusal tests: the table to change, or -1.
  std::int32_t changeTarget();
  void writeStep();

  TableSources src_;
  TableListView& view_;
  TableListLink& link_;
  bool boFirstActivate_ = true;
  bool boReading_ = false;
  shell::JobRegistry::Job readJob_;  // the read of all tables as a job on the drive
  // Counts the reads started: an aborted read's job ends, once the link's
  // failure is known, only if no later read has begun meanwhile.
  std::uint64_t readRun_ = 0;
  // The upload start runs: records and activations may arrive while it
  // lets messages run.
  bool starting_ = false;
  // Records of the running read so far.
  std::int32_t received_ = 0;
  // The running read's table numbers: whether its last record carries an entry.
  shell::StreamSequence tableOrder_ = shell::StreamSequence::rising();
  std::int32_t rows_ = 0;
  // The window copy's words as last read from or written to a file; empty
  // while the set came from no file (online, or nothing read yet).
  std::optional<std::array<model::OperationTableEntry, model::kTableSlots>> savedWords_;
};

}  // namespace tev::tables
