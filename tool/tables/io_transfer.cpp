#include "tool/tables/io_transfer.h"

#include <algorithm>

#include "tool/ui/menu_host.h"

namespace tev::tables {
namespace {

// How many failed reads the question lists one by one.
constexpr std::size_t kListedReads = 8;

std::int16_t ioArg(std::int32_t dir) { return dir == kDirIn ? model::kIoDirIn : model::kIoDirOut; }

std::string dirName(std::int32_t dir) { return dir == kDirIn ? "input" : "output"; }

std::string bitName(std::int32_t dir, std::int32_t k) { return model::ioBitName(dir == kDirIn, k); }

// What the question after a refresh names a failed read by.
std::string readName(const model::IoRead& read) {
  switch (read.kind) {
    case model::IoRead::Kind::AssignBit: return "the assignment of " + model::ioBitName(read.input(), read.bit);
    case model::IoRead::Kind::Logic: return std::string("the logic of the ") + (read.input() ? "inputs" : "outputs");
    case model::IoRead::Kind::Init: break;
  }
  return "the initial values of the logical inputs";
}

std::string withPrompt(const std::string& what, const std::string& prompt) {
  return prompt.empty() ? what : what + " (the drive said: " + prompt + ")";
}

std::string readList(const std::vector<std::string>& reads) {
  std::string text;
  for (std::size_t i = 0; i < reads.size() && i < kListedReads; ++i) text += "\n- " + reads[i];
  if (reads.size() > kListedReads) text += "\n- and " + std::to_string(reads.size() - kListedReads) + " more";
  return text;
}

constexpr const char* kAssignNotStored =
    " The assignment was not stored: the drive works with the assignment it stored before and drops the bits "
    "written now when it restarts; its logic was not written and it was not restarted.";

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
    failedReads_.push_back(readName(read));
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

void IoTransfer::vApplyIoAssign() {
  dir_ = editor_.wIoDir;
  const std::int32_t n = editor_.bitCount(dir_);
  begin(kTextIoWriting, n + 1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back([this] {
    if (link().ioDrive().startAssign() != 0) {
      fail("The drive refused to start the assignment edit: nothing was written; the drive keeps its "
           "assignment and logic and was not restarted.");
    }
  });
  for (std::int32_t k = 0; k < n; ++k) steps.push_back([this, k, n] { assignBit(k, n); });
  steps.push_back([this] {
    if (link().ioDrive().registAssign() != 0) {
      fail("The drive did not store the new assignment: it keeps the assignment it held, its logic was not "
           "written and it was not restarted.");
    }
  });
  steps.push_back([this] {
    job_.setBar(job_.bar() + 1);
    std::string prompt;
    if (link().ioDrive().setLogic(ioArg(dir_), editor_.logicWords(dir_), prompt) != 0) {
      fail(withPrompt("The new assignment was stored, but the logic of the " + dirName(dir_) + "s was not written",
                      prompt) +
           ": the drive keeps its former logic. The drive was not restarted; the new assignment takes effect at its "
           "next restart.");
    }
  });
  steps.push_back(restartStep("The assignment and the logic were written and stored"));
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
    case model::IoBitWrite::Held: return;
    case model::IoBitWrite::ReadBackFailed:
      return fail("The assignment of " + bitName(dir_, k) + " could not be read back, so it was not written." +
                  kAssignNotStored);
    case model::IoBitWrite::Refused:
      return fail(withPrompt("Writing the assignment of " + bitName(dir_, k) + " failed", prompt) + "." +
                  kAssignNotStored);
  }
}

void IoTransfer::vApplyIoInitial() {
  begin(kTextIoWriting, 1);
  job_.setBar(1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back([this] {
    std::string prompt;
    if (link().ioDrive().setInit(editor_.initialWords(), prompt) != 0) {
      fail(withPrompt("The initial values were not written", prompt) +
           ": the drive keeps its own. The drive was not restarted.");
    }
  });
  steps.push_back([this] {
    std::string prompt;
    if (link().ioDrive().registParam(prompt) != 0) {
      fail(withPrompt("The initial values were sent, but the drive did not store them", prompt) +
           ": it loses them when it restarts. The drive was not restarted.");
    }
  });
  steps.push_back(restartStep("The initial values were written and stored"));
  job_.walk(std::move(steps));
}

shell::DriveJob::Step IoTransfer::restartStep(std::string written) {
  return [this, written = std::move(written)] {
    if (!link().restart()) {
      return fail(written + ", but the drive did not restart: restart it (power off and on) before relying on them.");
    }
    writeEnd();
  };
}

void IoTransfer::fail(const std::string& detail) {
  port_.writeFailed(detail);
  writeEnd();
}

void IoTransfer::writeEnd() {
  job_.end();
  job_.closeProgress();
  port_.setPointer(ui::kPointerDefault);
  port_.enableControls(true);
  // What the drive holds now.
  vRefreshIoWindow(true);
}

}  // namespace tev::tables
