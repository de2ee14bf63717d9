#include "tool/tuning/wizard_model.h"

#include <utility>

#include "link/frame/link_types.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/shared_ids.h"

// The wizard's bound rows: their boxes, their reads with the progress window
// and their writes as jobs of the drive work; and the operation-table upload.

namespace tev::tuning {

int WizardModel::rowOf(WizardBox box, int index) {
  for (int row = 0; row < kBindRows; ++row) {
    const ParamBind& b = udParamBind[static_cast<std::size_t>(row)];
    if (b.box == box && b.index == index) return row;
  }
  return -1;
}

void WizardModel::boxEdited(int row, std::string text) { boxText.at(static_cast<std::size_t>(row)) = std::move(text); }

void WizardModel::showValue(int row, std::int32_t value) {
  boxText[static_cast<std::size_t>(row)] = std::to_string(value);
}

WizardModel::PageWrite WizardModel::boxWrite(int row, bool store) const {
  return {udParamBind[static_cast<std::size_t>(row)].number, boxWholeNumber(boxText[static_cast<std::size_t>(row)]),
          store};
}

bool WizardModel::runPageWrites(std::int32_t workTextId, const std::vector<PageWrite>& planned,
                                const std::function<void()>& reread) {
  // What has no value to write is no step of the job.
  std::vector<PageWrite> writes;
  std::vector<std::string> steps;
  for (const PageWrite& w : planned) {
    if (!w.value) continue;
    writes.push_back(w);
    steps.push_back(paramName(w.no));
  }
  pageWrite_.begin(services::csGetLangText(workTextId), std::move(steps), view_.holdDrive(workTextId, {}));
  for (const PageWrite& w : writes) {
    if (!pageWrite_.next()) break;
    if (w.store) {
      if (model::ParamValue* entry = values_.valueFor(w.no)) entry->wValue = *w.value;
    }
    const std::int32_t rc = link_.setParam(w.no, *w.value);
    if (!pageWrite_.result(rc, link_.linkLost(), w.onRefusal) && !pageWrite_.running()) break;
  }
  // An end asked for and a lost link report through the drive work; a
  // refusal is told here, after the read-back has shown what the drive holds.
  const std::string told = pageWrite_.finish();
  const ParamWriteRun::End end = pageWrite_.end();
  if (unloaded_ || end == ParamWriteRun::End::Interrupted || end == ParamWriteRun::End::LinkLost) return false;
  reread();
  if (!told.empty() && !unloaded_) view_.showText(told);
  if (std::exchange(closeAfterEnding_, false) && !unloaded_) view_.closeWindow();
  return pageWrite_.completed();
}

std::int32_t WizardModel::heldCall(std::int32_t workTextId, const std::function<std::int32_t()>& call) {
  const std::string name = services::csGetLangText(workTextId);
  pageWrite_.begin(name, {name}, view_.holdDrive(workTextId, {}));
  std::int32_t result = -1;
  if (pageWrite_.next()) {
    result = call();
    pageWrite_.result(result, link_.linkLost());
  }
  // The call tells its own refusal; a lost link reports through the work.
  pageWrite_.finish();
  if (std::exchange(closeAfterEnding_, false) && !unloaded_) view_.closeWindow();
  return result;
}

// --- reads ----------------------------------------------------------------------

void WizardModel::beginRead(std::int32_t max) {
  ++readDepth_;
  fmSvTopEnabled = false;
  changed();
  busy_.showProgress(max, shell::kTextReadingDrive);
  busy_.setPointer(kPointerBusy);
  changed();
}

void WizardModel::endRead() {
  busy_.closeProgress();
  busy_.setPointer(kPointerDefault);
  busy_.focusWindow();
  fmSvTopEnabled = true;
  --readDepth_;
  changed();
  if (readDepth_ == 0 && fullReadPending_ && !unloaded_) {
    fullReadPending_ = false;
    vReadAllParams();
  }
}

void WizardModel::vReadAllParams() {
  if (unloaded_) return;
  if (readDepth_ > 0) {
    fullReadPending_ = true;
    return;
  }
  beginRead(kFullReadMax);
  for (int row = 0; row < kBindRows && !unloaded_; ++row) {
    std::int32_t value = 0;
    if (link_.getParam(udParamBind[static_cast<std::size_t>(row)].number, value) != 0) break;
    showValue(row, value);
    busy_.setProgressValue(row);
    changed();
    link_.pumpEvents();
  }
  std::int32_t filters = 0;
  if (!unloaded_ && link_.getParam(kFilterRegister, filters) == 0) {
    for (int group = 0; group < kFilterCount; ++group) {
      chkFilterClick(group, (filters & kFilterEnableBits[static_cast<std::size_t>(group)]) != 0);
    }
  }
  endRead();
  boRereadParams = false;
}

void WizardModel::readPartial(std::span<const int> rows) {
  if (unloaded_) return;
  beginRead(static_cast<std::int32_t>(rows.size()));
  std::int32_t done = 0;
  bool failed = false;
  for (int row : rows) {
    if (unloaded_) break;
    const std::int32_t no = udParamBind[static_cast<std::size_t>(row)].number;
    std::int32_t value = 0;
    if (link_.getParam(no, value) != 0) {
      failed = true;
      value = values_.valueOf(no);
    }
    if (unloaded_) break;
    showValue(row, value);
    busy_.setProgressValue(++done);
    changed();
    link_.pumpEvents();
  }
  endRead();
  // Every partial read follows a write or a drive command of its page: a
  // value that could not be read back is told once, after the read, in the
  // program's words; a wizard closed meanwhile tells nothing.
  if (failed && !unloaded_) view_.showMessage(shell::kMsgWriteRefused, 0);
}

// --- the table upload -----------------------------------------------------------

namespace {

// What an upload whose start failed (result `rc`) could not read: the start's
// result is the link's (the drive's own refusal comes as an error answer).
std::string startFailure(std::int32_t rc) {
  const bool silent = rc == link::RET_TIMEOUT || rc == link::RET_ACK_TIMEOUT;
  return services::csGetLangText(silent ? shell::kTextTableListSilent : shell::kTextTableListNotSent);
}

}  // namespace

void WizardModel::vReadTables() {
  if (unloaded_ || uploadRunning_) return;
  view_.stopAction();
  if (unloaded_) return;
  boTableReading = true;
  uploadRunning_ = true;
  uploadValue_ = 0;
  ++uploadRun_;
  tableOrder_.restart();
  tableRecords_.clear();
  // The upload holds the drive work until its end; it ends by itself, or at
  // once when the link fails (the records can no longer come).
  uploadHold_ = view_.holdDrive(kTextWorkTableUpload, {});
  uploadHold_.whenLinkLost([this, run = uploadRun_] {
    if (run == uploadRun_ && uploadRunning_ && !unloaded_) {
      failTableUpload(services::csGetLangText(shell::kTextTableListCut), true);
    }
  });
  if (const std::int32_t rc = link_.tableStart(); rc != 0) {
    // A failed start is told as an upload that did not come whole; no
    // progress window was shown for it.
    if (uploadRunning_ && !unloaded_) failTableUpload(startFailure(rc));
    return;
  }
  // The start lets window events run: its refusal, an abort or even the last
  // record may have ended the upload (or the wizard closed) before it
  // returned. Only an upload still running shows its progress window, with
  // the records already taken.
  if (unloaded_ || !uploadRunning_) return;
  fmSvTopEnabled = false;
  changed();
  busy_.showProgress(kTableUploadMax, shell::kTextReadingDrive);
  if (uploadValue_ > 0) busy_.setProgressValue(uploadValue_);
  busy_.setPointer(kPointerBusy);
  if (unloaded_) return;
  // The pointer's change lets events run too: an upload that ended then has
  // put the pointer back before this one was set on every window.
  if (!uploadRunning_) return busy_.setPointer(kPointerDefault);
  vEnableFilterBoxes();
}

void WizardModel::RecvCycle(std::int32_t, std::int16_t hFinal, const ui::DriveAnswer& answer) {
  if (answer.wComNo != kTableUploadCommand || unloaded_ || !uploadRunning_) return;
  if (hFinal == -1) {
    // An aborted stream (it stalled, or the link failed) did not come whole.
    // Whether the link was lost is known once the link's events have run;
    // a lost link ends the upload itself then.
    view_.afterLinkEvents([this, run = uploadRun_] {
      if (run == uploadRun_ && uploadRunning_ && !unloaded_) failTableUpload(services::csGetLangText(shell::kTextTableListCut));
    });
    return;
  }
  if (hFinal != 1) {
    // A list that broke runs on to its last record, so that the drive's
    // stream is over when the upload ends; nothing of it is kept.
    if (tableOrder_.ok() && tableOrder_.take(answer.hD1)) tableRecords_.push_back(answer);
    uploadValue_ += 1;
    busy_.setProgressValue(uploadValue_);
    link_.pumpEvents();
    return;
  }
  // The last record carries the last entry, or none (an end record of the
  // drive's own after the last entry).
  if (!tableOrder_.end(answer.hD1)) return failTableUpload(services::csGetLangText(shell::kTextTableListCut));
  if (tableOrder_.carried()) tableRecords_.push_back(answer);
  // Every table came: now, and only now, the tables take them.
  for (const ui::DriveAnswer& r : tableRecords_) tables_.vStoreTableEntry(r.hD1, r.hD2, r.hD3, r.wD1);
  tableRecords_.clear();
  busy_.setProgressValue(kTableUploadMax);
  link_.pumpEvents();
  if (unloaded_ || !uploadRunning_) return;
  vEndTableUpload(true);
}

void WizardModel::RecvError(std::int32_t wComNo, const std::string& prompt) {
  if (wComNo != kTableUploadCommand || !uploadRunning_ || unloaded_) return;
  failTableUpload(prompt.empty() ? services::csGetLangText(shell::kTextTableListError)
                                 : services::csGetLangTextFilled(shell::kTextTableListErrorSaid, {prompt}));
}

std::string tablesNotReadText(const std::string& what, bool linkLost) {
  const std::string text = services::csGetMsgTextFilled(kMsgTablesNotRead, {what});
  return linkLost ? text : text + "\n" + services::csGetMsgText(kMsgTablesNotReadAdvice);
}

void WizardModel::failTableUpload(const std::string& what, bool linkLost) {
  tableRecords_.clear();
  // Over a lost link the main window tells it in its one message, with Init.
  const bool lost = linkLost || link_.linkLost();
  const std::string report = tablesNotReadText(what, lost);
  if (lost) uploadHold_.report(report);
  vEndTableUpload(false);
  if (!lost && !unloaded_) view_.showText(report);
}

void WizardModel::vEndTableUpload(bool whole) {
  uploadRunning_ = false;
  uploadHold_.end();
  busy_.closeProgress();
  busy_.setPointer(kPointerDefault);
  busy_.focusWindow();
  vEnableFilterBoxes();
  // Only tables that came whole redraw the page: without them it stays as
  // it was.
  if (whole) vShowPage();
  fmSvTopEnabled = true;
  boTableReading = false;
  if (!unloaded_) timers_.start(WizardTimer::Status);
  changed();
}

}  // namespace tev::tuning
