#include "tool/tables/table_list_model.h"

#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/table_model.h"
#include "tool/tables/table_set.h"
#include "tool/ui/menu_host.h"

namespace tev::tables {

std::string tableWriteEndedText(std::int32_t no) {
  shell::WorkReport report;
  report.work = services::csGetLangTextFilled(kTextWorkTableWrite, {std::to_string(no)});
  report.written.push_back(services::csGetLangTextFilled(kTextTableItem, {std::to_string(no)}));
  return shell::workReportText(shell::WorkEnd::Interrupted, report);
}

TableListModel::TableListModel(TableSources sources, TableListView& view, TableListLink& link)
    : src_(sources), view_(view), link_(link) {}

void TableListModel::load() {
  src_.set.wCopyTableNo = -1;
  boFirstActivate_ = true;
  boReading_ = false;
  rows_ = 0;
  savedWords_.reset();
}

void TableListModel::firstActivate() {
  if (!boFirstActivate_) return;
  boFirstActivate_ = false;
  if (online()) {
    vReadDriveTables();
    view_.showNew(false);
  } else {
    view_.showNew(true);
    vEnableTableWindow(true);
  }
}

void TableListModel::activate() {
  if (!boReading_ || starting_) return;
  if (view_.progressShown()) {
    view_.focusProgress();
  } else {
    boReading_ = false;
  }
}

bool TableListModel::queryUnload() {
  if (!boReading_) return true;
  activate();
  return false;
}

void TableListModel::abandonRead() {
  readJob_.end();
  if (!boReading_) return;
  boReading_ = false;
  view_.progressEnd();
  view_.changeMousePointer(ui::kPointerDefault);
}

void TableListModel::vReadDriveTables() {
  view_.stopAction();
  boReading_ = true;
  ++readRun_;
  readJob_ = view_.beginJob();
  src_.drive.vSetTableFormat(src_.portOpen, src_.motorType);
  received_ = 0;
  tableOrder_.restart();
  // A refused start is silent; boReading stays set until the next activation.
  starting_ = true;
  const std::int32_t started = link_.startUpload(view_.receiver());
  starting_ = false;
  if (view_.windowClosing()) {
    abandonRead();
    return;
  }
  if (started != 0) readJob_.end();
  if (started != 0 || !boReading_) return;
  // The progress shows, and the controls go off, before any window event
  // runs: turning them off and changing the pointer both let events run, and
  // an activation or a record then finds the read under way.
  view_.progressStart(kTextReading, true);
  // Records that arrived while the start let messages run.
  if (received_ > 0) view_.progressSet(received_);
  vEnableTableWindow(false);
  view_.changeMousePointer(ui::kPointerHourglass);
}

void TableListModel::RecvCycle(std::int16_t hFinal, const ui::DriveAnswer& answer) {
  if (answer.wComNo != kTableUploadCode || !boReading_) return;
  if (hFinal == -1) {
    abortRead(services::csGetLangText(kTextTableReadCut));
    return;
  }
  // The last record carries the last entry, or none (an end record of the
  // drive's own after the last entry).
  if (tableOrder_.holdsItem(answer.hD1, hFinal == 1))
    src_.drive.vStoreTableEntry(answer.hD1, answer.hD2, answer.hD3, answer.wD1);
  if (hFinal != 1) {
    view_.progressSet(++received_);
    view_.pumpMessages();
    return;
  }
  view_.progressSet(kUploadEntries);
  view_.pumpMessages();
  endRead();
  src_.set.takeDriveCopy(src_.drive);
  vFillTableGrid();
  vEnableTableWindow(true);
  selectChangedRow();
}

void TableListModel::RecvError(std::int32_t wComNo, const std::string& prompt) {
  if (wComNo != kTableUploadCode || !boReading_) return;
  abortRead(prompt.empty() ? services::csGetLangText(kTextTableReadError)
                           : services::csGetLangTextFilled(kTextTableReadErrorSaid, {prompt}));
}

void TableListModel::abortRead(std::string why) {
  // The read ends; what arrived of it stays in the drive copy but is not
  // taken into the window copy, and the grid keeps what it showed.
  closeRead();
  vEnableTableWindow(true);
  src_.set.boRedraw = false;
  // A stream the link's failure ends gets its abort record before the
  // failure's error event: the read stays a job under way until the failure
  // is known, so that the main window's one message names it. A read the
  // link did not cut is told here.
  view_.whenLinkFailureKnown([this, run = readRun_, why = std::move(why)](bool failed) {
    if (run != readRun_) return;
    const bool named = readJob_.end();
    if (failed || named || view_.windowClosing()) return;
    view_.showReadStopped(services::csGetMsgTextFilled(
        kMsgTableReadStopped, {services::csGetLangText(kTextTableWindow), why}));
  });
}

void TableListModel::endRead() {
  readJob_.end();
  closeRead();
}

void TableListModel::closeRead() {
  boReading_ = false;
  view_.progressEnd();
  view_.changeMousePointer(ui::kPointerDefault);
  view_.focusWindow();
}

void TableListModel::vFillTableGrid() {
  std::vector<TableRowTexts> rows = tableGridRows(src_.set, src_.drive, src_.language, currentFlagTexts());
  rows_ = static_cast<std::int32_t>(rows.size());
  view_.showRows(rows);
}

void TableListModel::vEnableTableWindow(bool enable) { view_.enableControls(enable, hasRows() && enable); }

void TableListModel::fileRead(const std::string& path) {
  src_.set.csTableFile = path;
  src_.set.takeFileCopy(src_.viewer);
  markSaved();
  vFillTableGrid();
}

void TableListModel::markSaved() { savedWords_ = src_.set.udListTableEntries; }

bool TableListModel::unsavedChanges() const {
  return !online() && hasRows() && savedWords_ && *savedWords_ != src_.set.udListTableEntries;
}

void TableListModel::selectChangedRow() {
  if (!src_.set.boRedraw) return;
  view_.selectRow(src_.set.hTableNo + 1);
  src_.set.boRedraw = false;
}

void TableListModel::Copy() {
  if (!hasRows()) return;
  src_.set.wCopyTableNo = view_.currentTableNo();
  view_.focusGrid();
}

std::int32_t TableListModel::changeTarget() {
  if (!hasRows()) return -1;
  TableSet& set = src_.set;
  set.boRedraw = true;
  const std::int32_t no = view_.currentTableNo();
  if (no < 0) return -1;
  set.hTableNo = no;
  return no < kEditableTables ? no : -1;
}

void TableListModel::Paste() {
  TableSet& set = src_.set;
  if (changeTarget() < 0 || set.wCopyTableNo < 0 || set.wCopyTableNo >= model::kTableSlots) return;
  set.boEdit = true;
  const model::OperationTableEntry& words = set.udListTableEntries[static_cast<std::size_t>(set.wCopyTableNo)];
  set.hReg = words.hReg;
  set.hParam0 = words.hParam0;
  set.wParam1 = words.wParam1;
  writeStep();
}

void TableListModel::Delete() {
  TableSet& set = src_.set;
  if (changeTarget() < 0) return;
  set.boEdit = true;
  set.hReg = kEmptyEntry.hReg;
  set.hParam0 = kEmptyEntry.hParam0;
  set.wParam1 = kEmptyEntry.wParam1;
  writeStep();
}

void TableListModel::Edit() {
  if (!hasRows()) return;
  TableSet& set = src_.set;
  set.boRedraw = false;
  const std::int32_t no = view_.currentTableNo();
  if (no < 0) return;
  set.hTableNo = no;
  set.boEdit = no < kEditableTables;
  set.boWorkEnding = false;
  const bool wasOnline = online();
  view_.openEntryEditor();
  if (view_.windowClosing() || !set.boRedraw) return;
  if (set.boWorkEnding) {
    // The entry is in the drive; the main window ends the work now and
    // closes the drive's windows: nothing is read.
    set.boWorkEnding = false;
    set.boRedraw = false;
    return;
  }
  if (!wasOnline) {
    applyStep();
  } else if (online()) {
    vReadDriveTables();
  } else {
    // The link was lost while the editor was open: the entry is in the
    // drive, which is no longer read.
    set.boRedraw = false;
  }
}

void TableListModel::writeStep() {
  TableSet& set = src_.set;
  if (!online()) {
    applyStep();
    return;
  }
  // The write holds the drive work: Stop and the close of the main window
  // wait for it, and ask it to end at its next step.
  shell::JobRegistry::Job hold = link_.holdDrive(set.hTableNo);
  // The 16-bit words go to the drive as signed values.
  const shell::WriteOutcome outcome = link_.writeTable(set.hTableNo, static_cast<std::int16_t>(set.hReg),
                                                       static_cast<std::int16_t>(set.hParam0), set.wParam1);
  if (view_.windowClosing()) return;
  if (outcome != shell::WriteOutcome::Written) {
    view_.showWriteFailed(shell::writeFailureMessage(outcome));
    return;
  }
  if (hold.interrupted()) {
    // Its next step was the read of all tables: it is not made.
    set.boRedraw = false;
    hold.report(tableWriteEndedText(set.hTableNo));
    return;
  }
  hold.end();
  if (set.boRedraw) vReadDriveTables();
}

void TableListModel::applyStep() {
  TableSet& set = src_.set;
  if (!set.vApplyTableEntry(src_.drive, src_.viewer)) return;
  vFillTableGrid();
  vEnableTableWindow(true);
  view_.selectRow(set.hTableNo + 1);
  set.boRedraw = false;
}

}  // namespace tev::tables
