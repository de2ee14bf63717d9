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
  port_.stopAction();
  if (port_.isRebootForm()) {
    if (!port_.askCloseDriveWindows()) return false;
    port_.rebootForm();
  }
  ++run_;
  phase_ = Phase::Reading;
  hiddenByUpload_ = false;
  step_ = 0;
  port_.setUploading(true);
  port_.setButtons(false);
  counts_ = port_.ioCounts();
  max_ = counts_.sum() + kBarTotal;
  bar_ = 0;
  port_.progressShow(kTextUploading, max_);
  port_.progressValue(0);
  port_.setPointer(kPointerHourglass);
  next();
  return true;
}

void BackupUpload::next() {
  port_.post([this, run = run_] {
    if (run != run_ || phase_ != Phase::Reading) return;
    readStep();
  });
}

void BackupUpload::setBar(std::int32_t value) {
  bar_ = std::clamp(value, 0, max_);
  port_.progressValue(bar_);
}

void BackupUpload::readStep() {
  const std::int32_t in = readableBits(counts_.inBits);
  const std::int32_t out = readableBits(counts_.outBits);
  const std::int32_t s = step_++;
  if (s < in + out) {
    const bool input = s < in;
    const std::int32_t k = input ? s : s - in;
    setBar(bar_ + 1);
    if (port_.readAssignBit(input, k) != 0) return fail("the assignment of " + bitName(input, k));
    return next();
  }
  switch (s - in - out) {
    case 0:
    case 1: {
      const bool input = s == in + out;
      setBar(bar_ + 1);
      if (port_.readLogic(input) != 0) {
        return fail(std::string("the bit logic of the ") + (input ? "inputs" : "outputs"));
      }
      return next();
    }
    case 2:
      if (port_.readInit() != 0) return fail("the initial values of the logical inputs");
      return next();
    case 3: {
      std::int32_t status = 0;
      if (port_.readStatus1(status) != 0) return fail("status word 1");
      if ((status & kStatusProtectedOpen) == 0) {
        if (port_.secretParam(1) != 0) return fail("the protected parameters (the drive refused to open them)");
        hiddenByUpload_ = true;
      }
      return next();
    }
    default:
      phase_ = Phase::Params;
      if (port_.paramStart() != 0) return fail("the parameter list (the drive refused to send it)");
      return;
  }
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
    setBar(counts_.sum() + kBarAfterParams);
    port_.setTableFormat();
    phase_ = Phase::Tables;
    port_.post([this, run = run_] {
      if (run != run_ || phase_ != Phase::Tables) return;
      if (port_.tableStart() != 0) fail("the operation table (the drive refused to send it)");
    });
    return;
  }
  port_.storeTableRecord(r);
  if (hFinal != 1) return setBar(bar_ + 1);
  setBar(max_);
  port_.progressClose();
  phase_ = Phase::Idle;
  ++run_;
  port_.setUploading(false);
  port_.uploaded();
  port_.setPointer(kPointerDefault);
  port_.setButtons(true);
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
