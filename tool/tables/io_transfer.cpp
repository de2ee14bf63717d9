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
  readJob_.end();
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
  readJob_ = port_.beginJob();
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
  // A lost link cut the reads off: the main window names them, and no read
  // gets through until Init.
  const bool cutOff = readJob_.end();
  job_.end();
  job_.closeProgress();
  port_.setPointer(ui::kPointerDefault);
  readComplete_ = failedReads_.empty();
  if (cutOff && !readComplete_) {
    // The bits never read would show as the tables' former content (not
    // assigned, in a window that read nothing before): nothing is taken.
    port_.refreshCutOff();
    return;
  }
  editor_.takeCopies();
  port_.enableControls(true);
  port_.refreshed();
  if (readComplete_ || cutOff) return;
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

void IoTransfer::beginWrite(std::int32_t workTextId, std::int32_t maximum) {
  workTextId_ = workTextId;
  assignOpen_ = false;
  record_.clear();
  bitItems_.clear();
  storeAssign_.reset();
  storeInitial_.reset();
  restartItem_.reset();
  initialItem_.reset();
  hold_ = port_.holdDrive(services::csGetLangText(workTextId));
  begin(kTextIoWriting, maximum);
}

shell::DriveJob::Step IoTransfer::writeStep(std::function<void()> step) {
  return [this, step = std::move(step)] {
    if (hold_.interrupted()) {
      // Asked to end: nothing more is written, nothing read.
      hold_.report(shell::workReportText(shell::WorkEnd::Interrupted, report()));
      writeEnd(false);
      return;
    }
    if (link().linkDown()) {
      // The link went after the last answer: nothing more is sent.
      stopAt(shell::WriteOutcome::LinkLost, {}, {});
      return;
    }
    step();
  };
}

std::size_t IoTransfer::planItem(std::int32_t textId) {
  record_.group({});
  return record_.plan(services::csGetLangText(textId));
}

void IoTransfer::vApplyIoAssign() {
  dir_ = editor_.wIoDir;
  const bool in = dir_ == kDirIn;
  const std::int32_t n = editor_.bitCount(dir_);
  beginWrite(kTextWorkIoAssign, n + 1);
  record_.group(services::csGetLangText(in ? kTextStageAssignIn : kTextStageAssignOut));
  for (std::int32_t k = 0; k < n; ++k) {
    bitItems_.push_back(record_.plan(shell::bitItemName(k)));
  }
  const std::size_t store = planItem(kTextStageStoreAssign);
  storeAssign_ = store;
  const std::size_t logic = planItem(in ? kTextStageLogicIn : kTextStageLogicOut);
  const std::size_t restart = planItem(kTextStageRestart);
  restartItem_ = restart;
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back(writeStep([this] {
    const std::int32_t rc = link().ioDrive().startAssign();
    if (rc != 0) return fail(rc);
    assignOpen_ = true;
  }));
  for (std::int32_t k = 0; k < n; ++k) steps.push_back(writeStep([this, k, n] { assignBit(k, n); }));
  steps.push_back(writeStep([this, store] {
    record_.sent(store);
    (void)answered(store, link().ioDrive().registAssign());
  }));
  steps.push_back(writeStep([this, logic] {
    job_.setBar(job_.bar() + 1);
    std::string prompt;
    record_.sent(logic);
    (void)answered(logic, link().ioDrive().setLogic(ioArg(dir_), editor_.logicWords(dir_), prompt), prompt);
  }));
  steps.push_back(restartStep(restart));
  job_.walk(std::move(steps));
}

void IoTransfer::assignBit(std::int32_t k, std::int32_t n) {
  const auto block = static_cast<std::int16_t>(k / 8);
  const auto bit = static_cast<std::int16_t>(k % 8);
  const model::IoAssign& record = editor_.copyOf(dir_).at(block, bit);
  const std::size_t item = bitItems_[static_cast<std::size_t>(k)];
  job_.setBar(job_.bar() + 1);
  std::string prompt;
  record_.sent(item);
  switch (model::writeIoAssignBit(link().ioDrive(), ioArg(dir_), block, bit, record, k == n - 1, prompt)) {
    case model::IoBitWrite::Written:
    case model::IoBitWrite::Held: record_.acknowledged(item); return;
    case model::IoBitWrite::ReadBackFailed:
      (void)answered(item, kStepFailed, {},
                     services::csGetLangTextFilled(kTextBitNotReadBack, {bitName(dir_, k)}));
      return;
    case model::IoBitWrite::Refused: (void)answered(item, kStepFailed, prompt); return;
  }
}

void IoTransfer::vApplyIoInitial() {
  beginWrite(kTextWorkIoInitial, 1);
  const std::size_t initial = planItem(kTextStageInitial);
  initialItem_ = initial;
  const std::size_t store = planItem(kTextStageStoreInitial);
  storeInitial_ = store;
  const std::size_t restart = planItem(kTextStageRestart);
  restartItem_ = restart;
  job_.setBar(1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back(writeStep([this, initial] {
    std::string prompt;
    record_.sent(initial);
    (void)answered(initial, link().ioDrive().setInit(editor_.initialWords(), prompt), prompt);
  }));
  steps.push_back(writeStep([this, store] {
    std::string prompt;
    record_.sent(store);
    (void)answered(store, link().ioDrive().registParam(prompt), prompt);
  }));
  steps.push_back(restartStep(restart));
  job_.walk(std::move(steps));
}

shell::DriveJob::Step IoTransfer::restartStep(std::size_t item) {
  return writeStep([this, item] {
    // Sent once its message is acknowledged, while the link is there.
    const shell::RestartOutcome outcome = link().restart([this, item] {
      if (!link().linkDown()) record_.sent(item);
    });
    if (outcome == shell::RestartOutcome::NotSent) {
      record_.unsent(item);
      return stopAt(shell::WriteOutcome::LinkLost, {}, {});
    }
    if (!answered(item, shell::restartSucceeded(outcome) ? 0 : kStepFailed)) return;
    writeEnd(true);
  });
}

bool IoTransfer::answered(std::size_t item, std::int32_t rc, const std::string& prompt, std::string note) {
  if (rc == 0) {
    record_.acknowledged(item);
    return true;
  }
  const shell::WriteOutcome outcome = shell::writeOutcome(rc, link().linkDown(), link().driveAnswered());
  record_.answered(item, outcome);
  stopAt(outcome, prompt, std::move(note));
  return false;
}

shell::WorkReport IoTransfer::report() const {
  shell::WorkReport r;
  r.work = services::csGetLangText(workTextId_);
  // What the drive was left with: a part sent (or maybe taken) without the
  // store that keeps it, or stored without the restart that applies it.
  using State = shell::WriteRecord::State;
  // Whether `item` was planned and its record is in `state`.
  const auto in = [this](std::optional<std::size_t> item, State state) {
    return item && record_.state(*item) == state;
  };
  const auto taken = [&in](std::optional<std::size_t> item) { return in(item, State::Acknowledged); };
  // A bit the drive took, or may have taken.
  const bool bitsSent = std::any_of(bitItems_.begin(), bitItems_.end(), [this](std::size_t i) {
    return record_.state(i) == State::Acknowledged || record_.state(i) == State::Sent;
  });
  // A restart not sent (or refused) after a store the drive took: the note
  // says so, and one never sent is not listed besides it; one sent without
  // an answer is not known, and no note says otherwise.
  const bool notSent = in(restartItem_, State::NotSent);
  const bool notRestarted =
      (taken(storeAssign_) || taken(storeInitial_)) && (notSent || in(restartItem_, State::Refused));
  record_.fill(r, notRestarted && notSent ? restartItem_ : std::nullopt);
  if (storeAssign_ && assignOpen_ && (bitsSent || bitItems_.empty()) && !taken(storeAssign_)) {
    r.notes.push_back(services::csGetMsgText(kMsgAssignNotStored));
  } else if (storeInitial_ && taken(initialItem_) && !taken(storeInitial_)) {
    r.notes.push_back(services::csGetMsgText(kMsgInitialNotStored));
  }
  if (notRestarted) r.notes.push_back(services::csGetMsgText(shell::kMsgNotRestarted));
  return r;
}

void IoTransfer::fail(std::int32_t rc, const std::string& prompt, std::string note) {
  stopAt(shell::writeOutcome(rc, link().linkDown(), link().driveAnswered()), prompt, std::move(note));
}

void IoTransfer::stopAt(shell::WriteOutcome outcome, const std::string& prompt, std::string note) {
  shell::WorkReport r = report();
  if (!note.empty()) r.notes.insert(r.notes.begin(), std::move(note));
  if (outcome == shell::WriteOutcome::LinkLost) {
    // Nothing more is sent or read: one report, through the main window,
    // which shows the lost link.
    hold_.report(shell::workReportText(shell::WorkEnd::LinkLost, r));
    writeEnd(false);
    return;
  }
  if (!prompt.empty()) r.notes.push_back(services::csGetMsgTextFilled(shell::kMsgDriveSaid, {prompt}));
  port_.writeFailed(shell::workReportText(shell::WorkEnd::Refused, r));
  writeEnd(true);
}

void IoTransfer::writeEnd(bool refresh) {
  job_.end();
  job_.closeProgress();
  port_.setPointer(ui::kPointerDefault);
  port_.enableControls(true);
  hold_.end();
  // What the drive holds now; not when the work was asked to end (the main
  // window closes the channel next) nor after the link was lost.
  if (refresh) vRefreshIoWindow(true);
}

}  // namespace tev::tables
