#include "tool/tables/io_transfer.h"

#include <algorithm>

namespace tev::tables {
namespace {

// How many failed reads the question lists one by one.
constexpr std::size_t kListedReads = 8;

std::int16_t ioArg(std::int32_t dir) { return dir == kDirIn ? model::kIoDirIn : model::kIoDirOut; }

std::string dirName(std::int32_t dir) { return dir == kDirIn ? "input" : "output"; }

std::string bitName(std::int32_t dir, std::int32_t k) {
  return dirName(dir) + " bit " + std::to_string(k) + " (block " + std::to_string(k / 8) + ", bit " +
         std::to_string(k % 8) + ")";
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

void IoTransfer::begin(Phase phase, std::int32_t captionId, std::int32_t maximum) {
  ++run_;
  phase_ = phase;
  step_ = 0;
  bar_ = 0;
  max_ = maximum;
  port_.enableControls(false);
  port_.progressShow(captionId, maximum);
  port_.progressValue(0);
  port_.setPointer(kIoPointerHourglass);
}

void IoTransfer::next(void (IoTransfer::*step)()) {
  port_.post([this, step, run = run_] {
    if (run != run_ || phase_ == Phase::Idle) return;
    (this->*step)();
  });
}

void IoTransfer::setBar(std::int32_t value) {
  bar_ = std::clamp(value, 0, max_);
  port_.progressValue(bar_);
}

void IoTransfer::stop() {
  if (phase_ == Phase::Idle) return;
  ++run_;
  phase_ = Phase::Idle;
  port_.progressClose();
  port_.setPointer(kIoPointerDefault);
}

// Refresh.

void IoTransfer::vRefreshIoWindow(bool fileOpened) {
  if (phase_ != Phase::Idle) return;
  if (!port_.online()) {
    // Nothing to read: the copies of what the file gave.
    if (!fileOpened) return;
    editor_.takeCopies();
    readComplete_ = false;
    port_.enableControls(true);
    port_.refreshed();
    return;
  }
  failedReads_.clear();
  begin(Phase::Refresh, kTextIoReading, editor_.bitCount(kDirIn) + editor_.bitCount(kDirOut) + 2);
  next(&IoTransfer::refreshStep);
}

void IoTransfer::refreshStep() {
  const std::int32_t in = editor_.bitCount(kDirIn);
  const std::int32_t out = editor_.bitCount(kDirOut);
  const std::int32_t s = step_++;
  model::DriveReader& reader = port_.reader();
  if (s < in + out) {
    const std::int32_t dir = s < in ? kDirIn : kDirOut;
    const std::int32_t k = s < in ? s : s - in;
    setBar(bar_ + 1);
    if (io_.wReadIoAssignBit(reader, ioArg(dir), k, port_.language()) != 0) {
      failedReads_.push_back("the assignment of " + bitName(dir, k));
    }
    return next(&IoTransfer::refreshStep);
  }
  if (s < in + out + 2) {
    const std::int32_t dir = s == in + out ? kDirIn : kDirOut;
    setBar(bar_ + 1);
    if (io_.wReadIoLogic(reader, ioArg(dir)) != 0) failedReads_.push_back("the logic of the " + dirName(dir) + "s");
    return next(&IoTransfer::refreshStep);
  }
  if (io_.wReadIoInit(reader) != 0) failedReads_.push_back("the initial values of the logical inputs");
  refreshEnd();
}

void IoTransfer::refreshEnd() {
  editor_.takeCopies();
  ++run_;
  phase_ = Phase::Idle;
  port_.progressClose();
  port_.setPointer(kIoPointerDefault);
  readComplete_ = failedReads_.empty();
  port_.enableControls(true);
  port_.refreshed();
  if (readComplete_) return;
  if (port_.askReadAgain(readList(failedReads_))) vRefreshIoWindow(true);
}

// Writes.

bool IoTransfer::apply() {
  if (phase_ != Phase::Idle || !port_.online() || !readComplete_) return false;
  if (port_.isRebootForm()) {
    if (!port_.askCloseDriveWindows()) return false;
    port_.rebootForm();
  }
  if (editor_.wPageMode == kPageLogical) {
    vApplyIoInitial();
  } else {
    vApplyIoAssign();
  }
  return true;
}

void IoTransfer::vApplyIoAssign() {
  dir_ = editor_.wIoDir;
  begin(Phase::WriteAssign, kTextIoWriting, editor_.bitCount(dir_) + 1);
  next(&IoTransfer::assignStep);
}

void IoTransfer::assignStep() {
  const std::int32_t n = editor_.bitCount(dir_);
  const std::int32_t s = step_++;
  const std::int16_t io = ioArg(dir_);
  std::string prompt;
  if (s == 0) {
    if (port_.startAssign() != 0) {
      return fail("The drive refused to start the assignment edit: nothing was written; the drive keeps its "
                  "assignment and logic and was not restarted.");
    }
    return next(&IoTransfer::assignStep);
  }
  if (s <= n) {
    const std::int32_t k = s - 1;
    const auto block = static_cast<std::int16_t>(k / 8);
    const auto bit = static_cast<std::int16_t>(k % 8);
    const model::IoAssign& record = editor_.copyOf(dir_).at(block, bit);
    const std::int16_t assign = record.boAssign != 0 ? 1 : 0;
    setBar(bar_ + 1);
    if (k == n - 1) {
      // The last bit is written only when the drive holds another assignment.
      std::int16_t held = 0;
      std::int16_t heldBlock = 0;
      std::int16_t heldBit = 0;
      if (port_.reader().getIoAssign(io, 1, block, bit, held, heldBlock, heldBit) != 0) {
        return fail("The assignment of " + bitName(dir_, k) + " could not be read back, so it was not written." +
                    kAssignNotStored);
      }
      if (held == assign && heldBlock == record.hLBlock && heldBit == record.hLBit) {
        return next(&IoTransfer::assignStep);
      }
    }
    if (port_.writeAssign(io, assign, block, bit, record.hLBlock, record.hLBit, prompt) != 0) {
      return fail(withPrompt("Writing the assignment of " + bitName(dir_, k) + " failed", prompt) + "." +
                  kAssignNotStored);
    }
    return next(&IoTransfer::assignStep);
  }
  if (s == n + 1) {
    if (port_.registAssign() != 0) {
      return fail("The drive did not store the new assignment: it keeps the assignment it held, its logic was not "
                  "written and it was not restarted.");
    }
    return next(&IoTransfer::assignStep);
  }
  if (s == n + 2) {
    setBar(bar_ + 1);
    if (port_.writeLogic(io, editor_.logicWords(dir_), prompt) != 0) {
      return fail(withPrompt("The new assignment was stored, but the logic of the " + dirName(dir_) +
                                 "s was not written",
                             prompt) +
                  ": the drive keeps its former logic. The drive was not restarted; the new assignment takes effect "
                  "at its next restart.");
    }
    return next(&IoTransfer::assignStep);
  }
  if (!port_.restart()) {
    return fail("The assignment and the logic were written and stored, but the drive did not restart: restart it "
                "(power off and on) before relying on them.");
  }
  writeEnd();
}

void IoTransfer::vApplyIoInitial() {
  begin(Phase::WriteInitial, kTextIoWriting, 1);
  setBar(1);
  next(&IoTransfer::initialStep);
}

void IoTransfer::initialStep() {
  const std::int32_t s = step_++;
  std::string prompt;
  if (s == 0) {
    if (port_.writeInit(editor_.initialWords(), prompt) != 0) {
      return fail(withPrompt("The initial values were not written", prompt) +
                  ": the drive keeps its own. The drive was not restarted.");
    }
    return next(&IoTransfer::initialStep);
  }
  if (s == 1) {
    if (port_.registParam(prompt) != 0) {
      return fail(withPrompt("The initial values were sent, but the drive did not store them", prompt) +
                  ": it loses them when it restarts. The drive was not restarted.");
    }
    return next(&IoTransfer::initialStep);
  }
  if (!port_.restart()) {
    return fail("The initial values were written and stored, but the drive did not restart: restart it (power off "
                "and on) before relying on them.");
  }
  writeEnd();
}

void IoTransfer::fail(const std::string& detail) {
  port_.writeFailed(detail);
  writeEnd();
}

void IoTransfer::writeEnd() {
  ++run_;
  phase_ = Phase::Idle;
  port_.progressClose();
  port_.setPointer(kIoPointerDefault);
  port_.enableControls(true);
  // What the drive holds now.
  vRefreshIoWindow(true);
}

}  // namespace tev::tables
