#include "tool/tables/io_transfer.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/ui/menu_host.h"

namespace tev::tables {
namespace {

// A failed step whose wrapper code is not known (a bit write, the restart):
// the link's state tells a lost link from the drive's refusal.
constexpr std::int32_t kStepFailed = -1;

// How many failed reads the question lists one by one.
constexpr std::size_t kListedReads = 8;

std::int16_t ioArg(std::int32_t dir) { return dir == kDirIn ? model::kIoDirIn : model::kIoDirOut; }

std::string bitName(std::int32_t dir, std::int32_t k) { return model::ioBitName(dir == kDirIn, k); }

std::string readList(const std::vector<std::string>& reads) {
  std::string text;
  for (std::size_t i = 0; i < reads.size() && i < kListedReads; ++i) text += "\n- " + reads[i];
  if (reads.size() > kListedReads) {
    text += "\n" + services::csGetLangTextFilled(kTextMoreReads, {std::to_string(reads.size() - kListedReads)});
  }
  return text;
}

}  // namespace

IoTransfer::IoTransfer(IoAssignEditor& editor, model::IoModel& io, IoTransferPort& port)
    : editor_(editor),
      io_(io),
      port_(port),
      job_(port.progressSession(), [&port](std::function<void()> step) { port.post(std::move(step)); }) {}

void IoTransfer::begin(std::int32_t captionId, std::int32_t maximum) {
  job_.begin(maximum);
  port_.enableControls(false);
  job_.showProgress(captionId);
  job_.setBar(0);
  port_.setPointer(ui::kPointerHourglass);
}

void IoTransfer::stop() {
  if (!job_.running()) return;
  job_.cancel();
  job_.closeProgress();
  port_.setPointer(ui::kPointerDefault);
  // Only the lost link closes the window while a write runs (Stop and the
  // close of the main window wait for it): what it wrote goes to the main
  // window, which shows it.
  if (hold_.active()) hold_.report(shell::workReportText(shell::WorkEnd::LinkLost, report()));
  hold_.end();
}

// Refresh.

void IoTransfer::vRefreshIoWindow(bool fileOpened) {
  if (job_.running()) return;
  if (!link().online()) {
    // Nothing to read: the copies of what the file gave.
    if (!fileOpened) return;
    editor_.takeCopies();
    readComplete_ = false;
    port_.enableControls(true);
    port_.refreshed();
    return;
  }
  failedReads_.clear();
  const std::int32_t in = editor_.bitCount(kDirIn);
  const std::int32_t out = editor_.bitCount(kDirOut);
  begin(kTextIoReading, in + out + 2);
  std::vector<shell::DriveJob::Step> steps;
  for (const model::IoRead& read : model::ioReads(in, out, true)) steps.push_back([this, read] { refreshStep(read); });
  job_.walk(std::move(steps));
}

void IoTransfer::refreshStep(const model::IoRead& read) {
  if (read.movesBar()) job_.setBar(job_.bar() + 1);
  if (model::readIo(io_, link().ioDrive(), read, link().language()) != 0) {
    failedReads_.push_back(model::ioReadName(read));
  }
  if (read.kind == model::IoRead::Kind::Init) refreshEnd();
}

void IoTransfer::refreshEnd() {
  editor_.takeCopies();
  job_.end();
  job_.closeProgress();
  port_.setPointer(ui::kPointerDefault);
  readComplete_ = failedReads_.empty();
  port_.enableControls(true);
  port_.refreshed();
  if (readComplete_) return;
  if (port_.askReadAgain(readList(failedReads_))) vRefreshIoWindow(true);
}

// Writes.

bool IoTransfer::apply() {
  if (job_.running() || !link().online() || !readComplete_) return false;
  if (!port_.clearDriveWindows()) return false;
  if (editor_.wPageMode == kPageLogical) {
    vApplyIoInitial();
  } else {
    vApplyIoAssign();
  }
  return true;
}

void IoTransfer::beginWrite(std::int32_t workTextId, std::vector<std::int32_t> stages, std::int32_t maximum) {
  workTextId_ = workTextId;
  stages_ = std::move(stages);
  stage_ = 0;
  assignOpen_ = false;
  bitsWritten_ = 0;
  lastBit_.clear();
  hold_ = port_.holdDrive(services::csGetLangText(workTextId));
  begin(kTextIoWriting, maximum);
}

shell::DriveJob::Step IoTransfer::writeStep(std::size_t stage, std::function<void()> step) {
  return [this, stage, step = std::move(step)] {
    stage_ = stage;
    if (hold_.interrupted()) {
      // Asked to end: nothing more is written, nothing read.
      hold_.report(shell::workReportText(shell::WorkEnd::Interrupted, report()));
      writeEnd(false);
      return;
    }
    step();
  };
}

void IoTransfer::vApplyIoAssign() {
  dir_ = editor_.wIoDir;
  const bool in = dir_ == kDirIn;
  const std::int32_t n = editor_.bitCount(dir_);
  enum : std::size_t { kAssign, kStore, kLogic, kRestart };
  beginWrite(kTextWorkIoAssign,
             {in ? kTextStageAssignIn : kTextStageAssignOut, kTextStageStoreAssign,
              in ? kTextStageLogicIn : kTextStageLogicOut, kTextStageRestart},
             n + 1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back(writeStep(kAssign, [this] {
    const std::int32_t rc = link().ioDrive().startAssign();
    if (rc != 0) return fail(rc);
    assignOpen_ = true;
  }));
  for (std::int32_t k = 0; k < n; ++k) steps.push_back(writeStep(kAssign, [this, k, n] { assignBit(k, n); }));
  steps.push_back(writeStep(kStore, [this] {
    const std::int32_t rc = link().ioDrive().registAssign();
    if (rc != 0) return fail(rc);
  }));
  steps.push_back(writeStep(kLogic, [this] {
    job_.setBar(job_.bar() + 1);
    std::string prompt;
    const std::int32_t rc = link().ioDrive().setLogic(ioArg(dir_), editor_.logicWords(dir_), prompt);
    if (rc != 0) return fail(rc, prompt);
  }));
  steps.push_back(restartStep(kRestart));
  job_.walk(std::move(steps));
}

void IoTransfer::assignBit(std::int32_t k, std::int32_t n) {
  const auto block = static_cast<std::int16_t>(k / 8);
  const auto bit = static_cast<std::int16_t>(k % 8);
  const model::IoAssign& record = editor_.copyOf(dir_).at(block, bit);
  job_.setBar(job_.bar() + 1);
  std::string prompt;
  switch (model::writeIoAssignBit(link().ioDrive(), ioArg(dir_), block, bit, record, k == n - 1, prompt)) {
    case model::IoBitWrite::Written:
    case model::IoBitWrite::Held:
      bitsWritten_ = k + 1;
      // The stage's name says the direction: the bit's number says the rest.
      lastBit_ = services::csGetLangTextFilled(kTextBitNo, {std::to_string(k)});
      return;
    case model::IoBitWrite::ReadBackFailed:
      return fail(kStepFailed, {}, services::csGetLangTextFilled(kTextBitNotReadBack, {bitName(dir_, k)}));
    case model::IoBitWrite::Refused: return fail(kStepFailed, prompt);
  }
}

void IoTransfer::vApplyIoInitial() {
  enum : std::size_t { kInitial, kStore, kRestart };
  beginWrite(kTextWorkIoInitial, {kTextStageInitial, kTextStageStoreInitial, kTextStageRestart}, 1);
  job_.setBar(1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back(writeStep(kInitial, [this] {
    std::string prompt;
    const std::int32_t rc = link().ioDrive().setInit(editor_.initialWords(), prompt);
    if (rc != 0) return fail(rc, prompt);
  }));
  steps.push_back(writeStep(kStore, [this] {
    std::string prompt;
    const std::int32_t rc = link().ioDrive().registParam(prompt);
    if (rc != 0) return fail(rc, prompt);
  }));
  steps.push_back(restartStep(kRestart));
  job_.walk(std::move(steps));
}

shell::DriveJob::Step IoTransfer::restartStep(std::size_t stage) {
  return writeStep(stage, [this] {
    if (!link().restart()) return fail(kStepFailed);
    writeEnd(true);
  });
}

shell::WorkReport IoTransfer::report() const {
  shell::WorkReport r;
  r.work = services::csGetLangText(workTextId_);
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    const std::string name = services::csGetLangText(stages_[i]);
    if (i < stage_) {
      r.written.push_back(name);
    } else if (i == stage_ && bitsWritten_ > 0 &&
               (stages_[i] == kTextStageAssignIn || stages_[i] == kTextStageAssignOut)) {
      r.written.push_back(services::csGetLangTextFilled(shell::kTextUpTo, {name, lastBit_}));
      r.notWritten.push_back(services::csGetLangTextFilled(shell::kTextAfter, {name, lastBit_}));
    } else {
      r.notWritten.push_back(name);
    }
  }
  // What the drive was left with.
  const std::int32_t stoppedAt = stage_ < stages_.size() ? stages_[stage_] : 0;
  if (assignOpen_ && (stoppedAt == kTextStageAssignIn || stoppedAt == kTextStageAssignOut ||
                      stoppedAt == kTextStageStoreAssign)) {
    r.notes.push_back(services::csGetMsgText(kMsgAssignNotStored));
  } else if (stoppedAt == kTextStageStoreInitial) {
    r.notes.push_back(services::csGetMsgText(kMsgInitialNotStored));
  }
  const auto done = stages_.begin() + static_cast<std::ptrdiff_t>(std::min(stage_, stages_.size()));
  const bool stored = std::any_of(stages_.begin(), done, [](std::int32_t id) {
    return id == kTextStageStoreAssign || id == kTextStageStoreInitial;
  });
  if (stored) r.notes.push_back(services::csGetMsgText(shell::kMsgNotRestarted));
  return r;
}

void IoTransfer::fail(std::int32_t rc, const std::string& prompt, std::string note) {
  const shell::WriteOutcome outcome = shell::writeOutcome(rc, link().linkDown());
  shell::WorkReport r = report();
  if (!note.empty()) r.notes.insert(r.notes.begin(), std::move(note));
  if (!prompt.empty()) r.notes.push_back(services::csGetMsgTextFilled(shell::kMsgDriveSaid, {prompt}));
  port_.writeFailed(shell::workReportText(shell::workEndOf(outcome), r));
  writeEnd(true);
}

void IoTransfer::writeEnd(bool refresh) {
  job_.end();
  job_.closeProgress();
  port_.setPointer(ui::kPointerDefault);
  port_.enableControls(true);
  hold_.end();
  // What the drive holds now; not when the work was asked to end (the main
  // window closes the channel next).
  if (refresh) vRefreshIoWindow(true);
}

}  // namespace tev::tables
