#include "tool/maintenance/backup_upload.h"

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/io_model.h"
#include "tool/shell/amp/amp_contract.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/link/link_globals.h"
#include "tool/ui/menu_host.h"

namespace tev::maintenance {
namespace {

// The counts as the tables hold them, for the reads and the bar alike.
UploadCounts heldCounts(const UploadCounts& c) {
  using model::IoModel;
  return {IoModel::heldBitCount(c.inBits), IoModel::heldBitCount(c.outBits), IoModel::heldRegCount(c.inRegs),
          IoModel::heldRegCount(c.outRegs)};
}

}  // namespace

BackupUpload::BackupUpload(UploadPort& port, TransferScope scope)
    : port_(port),
      scope_(scope),
      job_(port.progressSession(), [&port](std::function<void()> step) { port.post(std::move(step)); }) {}

bool BackupUpload::start() {
  if (phase_ != Phase::Idle) return false;
  if (scope_ != TransferScope::Io) port_.stopAction();
  if (!port_.clearDriveWindows()) return false;
  phase_ = Phase::Reading;
  ++run_;
  hiddenByUpload_ = false;
  streamHeld_ = false;
  port_.setUploading(true);
  port_.setButtons(false);
  counts_ = scopeHasIo(scope_) ? heldCounts(link().ioCounts()) : UploadCounts{};
  std::int32_t maximum = 0;
  switch (scope_) {
    case TransferScope::Whole: maximum = counts_.sum() + kBarTotal; break;
    case TransferScope::Params: maximum = kBarParamList; break;
    case TransferScope::Tables: maximum = kBarTableList; break;
    case TransferScope::Io: maximum = counts_.sum() + kBarIoReads; break;
  }
  job_.begin(maximum);
  // The parameter and table windows show the progress window only once the
  // drive has accepted the list's start, so a refused start shows none.
  if (scopeHasIo(scope_)) showProgress();
  job_.walk(readSteps());
  return true;
}

std::vector<shell::DriveJob::Step> BackupUpload::readSteps() {
  std::vector<shell::DriveJob::Step> steps;
  if (scopeHasIo(scope_)) {
    for (const model::IoRead& read : model::ioReads(counts_.inBits, counts_.outBits, true)) {
      steps.push_back([this, read] { readIo(read); });
    }
    if (scope_ == TransferScope::Io) return steps;
  }
  if (scope_ == TransferScope::Tables) {
    steps.push_back([this] { startTables(); });
    return steps;
  }
  steps.push_back([this] { openProtected(); });
  steps.push_back([this] { startParams(); });
  return steps;
}

void BackupUpload::showProgress() {
  job_.showProgress(kTextUploading);
  job_.setBar(job_.bar());
  port_.setPointer(ui::kPointerHourglass);
}

void BackupUpload::listStarted(Phase phase, std::uint64_t run) {
  // The start lets events run: the list may have ended (or the window closed) meanwhile.
  if (scopeHasIo(scope_) || run != job_.run() || phase_ != phase) return;
  showProgress();
}

void BackupUpload::readIo(const model::IoRead& read) {
  if (linkGone()) return;
  if (read.movesBar()) job_.setBar(job_.bar() + 1);
  if (model::readIo(link().ioTables(), link().ioReader(), read, link().language()) != 0) {
    return fail(model::ioReadName(read));
  }
  if (read.kind == model::IoRead::Kind::Init && scope_ == TransferScope::Io) complete();
}

void BackupUpload::openProtected() {
  if (linkGone()) return;
  std::int32_t status = 0;
  if (link().readStatus1(status) != 0) return fail(services::csGetLangText(kTextStatusWord1));
  if ((status & kStatusProtectedOpen) == 0) {
    const std::int32_t rc = link().secretParam(1);
    if (rc == shell::amp::RET_SEND_ERROR || rc == shell::amp::RET_OPEN_ERR) {
      return fail(services::csGetLangText(kTextProtectedNotSent));
    }
    if (shell::isLinkFailureCode(rc)) {
      // Sent, and no answer came: the drive may have opened them, so the
      // report tells whether they could be closed again.
      hiddenByUpload_ = true;
      return fail(services::csGetLangText(kTextProtectedSilent));
    }
    if (rc != 0) return fail(services::csGetLangText(kTextProtectedRefused));
    hiddenByUpload_ = true;
  }
}

std::string BackupUpload::startFailure(bool params, std::int32_t rc) {
  // The start's result is the link's: the drive's own refusal of a list comes
  // as an error answer (error()), never as the result.
  if (rc == shell::amp::RET_TIMEOUT || rc == shell::amp::RET_ACK_TIMEOUT) return services::csGetLangText(params ? kTextParamListSilent : kTextTableListSilent);
  // Refused unsent because a stream of the drive still holds the channel (an
  // earlier list that never ended): the report says how to end it.
  streamHeld_ = rc == shell::amp::RET_NG && link().streamHeld();
  if (streamHeld_) return services::csGetLangText(params ? kTextParamListStreamHeld : kTextTableListStreamHeld);
  return services::csGetLangText(params ? kTextParamListNotSent : kTextTableListNotSent);
}

void BackupUpload::startParams() {
  if (linkGone()) return;
  phase_ = Phase::Params;
  paramRecords_.clear();
  std::vector<std::int32_t> numbers = link().paramNumbers();
  paramSequence_ =
      numbers.empty() ? shell::StreamSequence::rising() : shell::StreamSequence::listed(std::move(numbers));
  paramSequence_.restart();
  const std::uint64_t run = job_.run();
  if (const std::int32_t rc = link().paramStart(); rc != 0) return fail(startFailure(true, rc));
  listStarted(Phase::Params, run);
}

void BackupUpload::startTables() {
  link().setTableFormat();
  phase_ = Phase::Tables;
  tableRecords_.clear();
  tableSequence_.restart();
  job_.post([this, run = job_.run()] {
    if (phase_ != Phase::Tables || linkGone()) return;
    if (const std::int32_t rc = link().tableStart(); rc != 0) return fail(startFailure(false, rc));
    listStarted(Phase::Tables, run);
  });
}

void BackupUpload::cut(bool params) {
  fail(services::csGetLangText(params ? kTextParamListCut : kTextTableListCut));
}

void BackupUpload::outOfOrder(bool params) {
  fail(services::csGetLangText(params ? kTextParamListOutOfOrder : kTextTableListOutOfOrder));
}

void BackupUpload::aborted(bool params) {
  // The report says whether the link was lost: the failure that cut the
  // list off is told after the list's end. When it comes, it ends the
  // upload itself (linkLost) and this run's report is made there.
  const std::uint64_t run = run_;
  port_.afterLinkEvents([this, params, run] {
    if (run == run_) cut(params);
  });
}

void BackupUpload::complete() {
  // Every list came whole: now, and only now, the live tables take them.
  for (const UploadRecord& r : paramRecords_) link().storeParamRecord(r);
  for (const UploadRecord& r : tableRecords_) link().storeTableRecord(r);
  paramRecords_.clear();
  tableRecords_.clear();
  job_.setBar(job_.barMaximum());
  job_.closeProgress();
  phase_ = Phase::Idle;
  job_.end();
  port_.setUploading(false);
  port_.uploaded();
  port_.setPointer(ui::kPointerDefault);
  port_.setButtons(true);
}

void BackupUpload::record(std::int16_t hFinal, const UploadRecord& r) {
  if (phase_ != Phase::Params && phase_ != Phase::Tables) return;
  const bool params = phase_ == Phase::Params;
  if (r.wComNo != (params ? kComParamList : kComTableList)) return;
  if (hFinal == -1) return aborted(params);
  shell::StreamSequence& sequence = params ? paramSequence_ : tableSequence_;
  std::vector<UploadRecord>& kept = params ? paramRecords_ : tableRecords_;
  // A parameter record whose attribute marks no parameter is no part of the list.
  const bool numbered = !params || (r.hD2 & kParamRecordValid) != 0;
  if (hFinal != 1) {
    // Every numbered record goes to the sequence, also after a fault: the one
    // a gap skipped, come later, tells records out of order from one lost.
    if (numbered ? sequence.take(r.hD1) : sequence.ok()) kept.push_back(r);
    // A list that broke runs on to its last record, so that the drive's
    // stream is over when the upload ends; nothing of it is kept.
    return job_.setBar(job_.bar() + 1);
  }
  // The last record carries the list's last item, or none: an end record of
  // the drive's own after the last item. A parameter record says which by
  // its attribute, a table record by its number.
  bool item = numbered;
  bool whole = false;
  if (params) {
    // The end is told also after a fault: it says whether the records all came.
    const bool taken = !numbered || sequence.take(r.hD1);
    whole = sequence.end() && taken;
  } else {
    whole = sequence.end(r.hD1);
    item = sequence.carried();
  }
  if (!whole) return sequence.fault() == shell::StreamSequence::Fault::OutOfOrder ? outOfOrder(params) : cut(params);
  if (item) kept.push_back(r);
  if (params) {
    if (!closeProtected()) return;
    if (scope_ == TransferScope::Params) return complete();
    job_.setBar(counts_.sum() + kBarAfterParams);
    return startTables();
  }
  complete();
}

bool BackupUpload::closeProtected() {
  if (!hiddenByUpload_) return true;
  const std::int32_t rc = link().secretParam(0);
  hiddenByUpload_ = false;
  if (rc == 0) return true;
  // Not acknowledged: the drive may still hold them open, and a lost link
  // takes nothing more.
  const std::int32_t why = shell::unsentCode(rc)          ? kTextStepNotSent
                           : shell::isLinkFailureCode(rc) ? kTextStepSilent
                                                          : kTextStepRefused;
  (void)end();
  std::string note = shell::protectedParamsNote(false);
  const std::string link = linkNote();
  if (!link.empty()) note += "\n" + link;
  port_.setButtons(true);
  port_.uploadStoppedAt(services::csGetLangText(kTextClosingProtected), services::csGetLangText(why), note,
                        link.empty());
  return false;
}

void BackupUpload::error(std::int32_t wComNo, const std::string& prompt) {
  if (phase_ == Phase::Idle) return;
  const bool tables = wComNo == kComTableList;
  if (prompt.empty()) return fail(services::csGetLangText(tables ? kTextTableListError : kTextParamListError));
  fail(services::csGetLangTextFilled(tables ? kTextTableListErrorSaid : kTextParamListErrorSaid, {prompt}));
}

std::string BackupUpload::end() {
  job_.closeProgress();
  phase_ = Phase::Idle;
  job_.end();
  port_.setUploading(false);
  paramRecords_.clear();
  tableRecords_.clear();
  std::string note;
  if (hiddenByUpload_) {
    // Nothing more goes over a link known lost: a request to a drive that no
    // longer answers would hold the report back for the link's whole wait.
    note = shell::protectedParamsNote(!link().linkDown() && link().secretParam(0) == 0);
    hiddenByUpload_ = false;
  }
  port_.setPointer(ui::kPointerDefault);
  return note;
}

void BackupUpload::fail(const std::string& what) {
  if (phase_ == Phase::Idle) return;
  std::string note = end();
  // No read gets through a lost link until Init: the report says so, also
  // when the main window has not yet been told of the failure, on its last
  // line (what to do next comes after what the drive may hold).
  const std::string link = linkNote();
  if (!link.empty()) note += (note.empty() ? "" : "\n") + link;
  port_.setButtons(true);
  port_.uploadFailed(what, note, link.empty());
}

std::string BackupUpload::linkNote() {
  if (!link().connected()) return services::csGetMsgText(kMsgUploadNoConnection);
  if (link().linkDown()) return services::csGetMsgText(kMsgUploadLinkLost);
  if (streamHeld_) return services::csGetMsgText(kMsgUploadStreamHeld);
  return {};
}

bool BackupUpload::linkGone() {
  if (phase_ == Phase::Idle) return true;
  if (link().connected() && !link().linkDown()) return false;
  // Asking lets events run: the upload may have ended meanwhile.
  if (phase_ == Phase::Idle) return true;
  std::string note = end();
  const std::string link = linkNote();
  if (!link.empty()) note += (note.empty() ? "" : "\n") + link;
  port_.setButtons(true);
  port_.uploadNotSent(note);
  return true;
}

void BackupUpload::linkLost() {
  if (phase_ != Phase::Params && phase_ != Phase::Tables) return;
  fail(services::csGetLangText(phase_ == Phase::Params ? kTextParamListCut : kTextTableListCut));
}

void BackupUpload::stop() {
  if (phase_ != Phase::Idle) (void)end();
}

}  // namespace tev::maintenance
