#include "tool/tables/io_transfer.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/ui/menu_host.h"

namespace tev::tables {
namespace {

// How many failed reads the question lists one by one.
constexpr std::size_t kListedReads = 8;

std::int16_t ioArg(std::int32_t dir) { return dir == kDirIn ? model::kIoDirIn : model::kIoDirOut; }

std::string bitName(std::int32_t dir, std::int32_t k) { return model::ioBitName(dir == kDirIn, k); }

// What the drive said with a refusal: "" when it said nothing.
std::string saidPart(const std::string& prompt) {
  return prompt.empty() ? std::string() : services::csGetLangTextFilled(kTextDriveSaid, {prompt});
}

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

void IoTransfer::vApplyIoAssign() {
  dir_ = editor_.wIoDir;
  const std::int32_t n = editor_.bitCount(dir_);
  begin(kTextIoWriting, n + 1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back([this] {
    if (link().ioDrive().startAssign() != 0) {
      fail(services::csGetLangText(kTextStartAssignRefused));
    }
  });
  for (std::int32_t k = 0; k < n; ++k) steps.push_back([this, k, n] { assignBit(k, n); });
  steps.push_back([this] {
    if (link().ioDrive().registAssign() != 0) {
      fail(services::csGetLangText(kTextRegistAssignRefused));
    }
  });
  steps.push_back([this] {
    job_.setBar(job_.bar() + 1);
    std::string prompt;
    if (link().ioDrive().setLogic(ioArg(dir_), editor_.logicWords(dir_), prompt) != 0) {
      fail(services::csGetLangTextFilled(dir_ == kDirIn ? kTextInputLogicNotWritten : kTextOutputLogicNotWritten,
                                       {saidPart(prompt)}));
    }
  });
  steps.push_back(restartStep(kTextAssignNotRestarted));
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
      return fail(services::csGetLangTextFilled(kTextBitNotReadBack, {bitName(dir_, k)}) + " " +
                  services::csGetLangText(kTextAssignNotStored));
    case model::IoBitWrite::Refused:
      return fail(services::csGetLangTextFilled(kTextBitWriteFailed, {bitName(dir_, k), saidPart(prompt)}) + " " +
                  services::csGetLangText(kTextAssignNotStored));
  }
}

void IoTransfer::vApplyIoInitial() {
  begin(kTextIoWriting, 1);
  job_.setBar(1);
  std::vector<shell::DriveJob::Step> steps;
  steps.push_back([this] {
    std::string prompt;
    if (link().ioDrive().setInit(editor_.initialWords(), prompt) != 0) {
      fail(services::csGetLangTextFilled(kTextInitNotWritten, {saidPart(prompt)}));
    }
  });
  steps.push_back([this] {
    std::string prompt;
    if (link().ioDrive().registParam(prompt) != 0) {
      fail(services::csGetLangTextFilled(kTextInitNotStored, {saidPart(prompt)}));
    }
  });
  steps.push_back(restartStep(kTextInitNotRestarted));
  job_.walk(std::move(steps));
}

shell::DriveJob::Step IoTransfer::restartStep(std::int32_t notRestartedText) {
  return [this, notRestartedText] {
    if (!link().restart()) return fail(services::csGetLangText(notRestartedText));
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
