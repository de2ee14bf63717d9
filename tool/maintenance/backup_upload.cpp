#include "tool/maintenance/backup_upload.h"

#include <algorithm>

namespace tev::maintenance {
namespace {

// The assignment reads a direction's bit count gives: blocks 0-7 at most.
std::int32_t readableBits(std::int32_t count) { return std::clamp(count, 0, 64); }

constexpr std::int16_t kPointerDefault = 0;
constexpr std::int16_t kPointerHourglass = 11;

std::string bitName(bool input, std::int32_t k) {
  return std::string(input ? "input" : "output") + " bit " + std::to_string(k) + " (block " + std::to_string(k / 8) +
         ", bit " + std::to_string(k % 8) + ")";
}

}  // namespace

bool BackupUpload::start() {
  if (phase_ != Phase::Idle) return false;
  if (scope_ != TransferScope::Io) port_.stopAction();
  if (port_.isRebootForm()) {
    if (!port_.askCloseDriveWindows()) return false;
    port_.rebootForm();
  }
  ++run_;
  phase_ = Phase::Reading;
  progressShown_ = false;
  hiddenByUpload_ = false;
  step_ = 0;
  port_.setUploading(true);
  port_.setButtons(false);
  counts_ = scopeHasIo(scope_) ? port_.ioCounts() : UploadCounts{};
  switch (scope_) {
    case TransferScope::Whole: max_ = counts_.sum() + kBarTotal; break;
    case TransferScope::Params: max_ = kBarParamList; break;
    case TransferScope::Tables: max_ = kBarTableList; break;
    case TransferScope::Io: max_ = counts_.sum() + kBarIoReads; break;
  }
  bar_ = 0;
  // The parameter and table windows show the progress window only once the
  // drive has accepted the list's start, so a refused start shows none.
  if (scopeHasIo(scope_)) showProgress();
  next();
  return true;
}

void BackupUpload::showProgress() {
  progressShown_ = true;
  port_.progressShow(kTextUploading, max_);
  port_.progressValue(bar_);
  port_.setPointer(kPointerHourglass);
}

void BackupUpload::listStarted(Phase phase, std::uint64_t run) {
  // The start lets events run: the list may have ended (or the window closed) meanwhile.
  if (scopeHasIo(scope_) || run != run_ || phase_ != phase) return;
  showProgress();
}

void BackupUpload::next() {
  port_.post([this, run = run_] {
    if (run != run_ || phase_ != Phase::Reading) return;
    readStep();
  });
}

void BackupUpload::setBar(std::int32_t value) {
  bar_ = std::clamp(value, 0, max_);
  if (progressShown_) port_.progressValue(bar_);
}

void BackupUpload::readStep() {
  const bool io = scopeHasIo(scope_);
  const std::int32_t in = io ? readableBits(counts_.inBits) : 0;
  const std::int32_t out = io ? readableBits(counts_.outBits) : 0;
  std::int32_t s = step_++;
  if (s < in + out) {
    const bool input = s < in;
    const std::int32_t k = input ? s : s - in;
    setBar(bar_ + 1);
    if (port_.readAssignBit(input, k) != 0) return fail("the assignment of " + bitName(input, k));
    return next();
  }
  s -= in + out;
  if (io) {
    if (s == 0 || s == 1) {
      const bool input = s == 0;
      setBar(bar_ + 1);
      if (port_.readLogic(input) != 0) {
        return fail(std::string("the bit logic of the ") + (input ? "inputs" : "outputs"));
      }
      return next();
    }
    if (s == 2) {
      if (port_.readInit() != 0) return fail("the initial values of the logical inputs");
      if (scope_ == TransferScope::Io) return complete();
      return next();
    }
    s -= 3;
  }
  if (scope_ == TransferScope::Tables) return startTables();
  if (s == 0) {
    std::int32_t status = 0;
    if (port_.readStatus1(status) != 0) return fail("status word 1");
    if ((status & kStatusProtectedOpen) == 0) {
      if (port_.secretParam(1) != 0) return fail("the protected parameters (the drive refused to open them)");
      hiddenByUpload_ = true;
    }
    return next();
  }
  phase_ = Phase::Params;
  const std::uint64_t run = run_;
  if (port_.paramStart() != 0) return fail("the parameter list (the drive refused to send it)");
  listStarted(Phase::Params, run);
}

void BackupUpload::startTables() {
  port_.setTableFormat();
  phase_ = Phase::Tables;
  port_.post([this, run = run_] {
    if (run != run_ || phase_ != Phase::Tables) return;
    if (port_.tableStart() != 0) return fail("the operation table (the drive refused to send it)");
    listStarted(Phase::Tables, run);
  });
}

void BackupUpload::complete() {
  setBar(max_);
  port_.progressClose();
  phase_ = Phase::Idle;
  ++run_;
  port_.setUploading(false);
  port_.uploaded();
  port_.setPointer(kPointerDefault);
  port_.setButtons(true);
}

void BackupUpload::record(std::int16_t hFinal, const UploadRecord& r) {
  if (phase_ != Phase::Params && phase_ != Phase::Tables) return;
  const bool params = phase_ == Phase::Params;
  if (r.wComNo != (params ? kComParamList : kComTableList)) return;
  if (hFinal == -1) {
    return fail(params ? "the whole parameter list (the list was cut off)" : "the whole operation table (the list was cut off)");
  }
  if (params) {
    port_.storeParamRecord(r);
    if (hFinal != 1) return setBar(bar_ + 1);
    if (hiddenByUpload_) {
      (void)port_.secretParam(0);
      hiddenByUpload_ = false;
    }
    if (scope_ == TransferScope::Params) return complete();
    setBar(counts_.sum() + kBarAfterParams);
    return startTables();
  }
  port_.storeTableRecord(r);
  if (hFinal != 1) return setBar(bar_ + 1);
  complete();
}

void BackupUpload::error(std::int32_t wComNo, const std::string& prompt) {
  if (phase_ == Phase::Idle) return;
  const std::string list = wComNo == kComTableList ? "the operation table" : "the parameter list";
  fail(list + " (the drive answered with an error" + (prompt.empty() ? std::string() : ": " + prompt) + ")");
}

void BackupUpload::end() {
  port_.progressClose();
  phase_ = Phase::Idle;
  ++run_;
  port_.setUploading(false);
  if (hiddenByUpload_) {
    (void)port_.secretParam(0);
    hiddenByUpload_ = false;
  }
  port_.setPointer(kPointerDefault);
}

void BackupUpload::fail(const std::string& what) {
  if (phase_ == Phase::Idle) return;
  end();
  port_.setButtons(true);
  port_.uploadFailed(what);
}

void BackupUpload::stop() {
  if (phase_ != Phase::Idle) end();
}

}  // namespace tev::maintenance
