/*
 * Writes viewer tables back to the drive as a chain of small steps and records what became of each
 * write. start() settles the questions, plan() fills steps_ for the scope, and job_ walks them as
 * turns that check for an interruption and a lost link before sending. The steps share state
 * (hidden_, modeOpen_, ioActive_, logic_, linkLost_), so their order matters: the bit steps gather
 * the logic words a later step writes. A step that returns false, a lost link or the last turn
 * leads to finish(), which closes the protected mode, reports and releases the drive; stop() cuts
 * a run short without sending.
 */
#include "tool/maintenance/restore_run.h"

#include <algorithm>

#include "tool/maintenance/restore_texts.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/util/log_text.h"
#include "tool/services/model/io_model.h"
#include "tool/services/model/io_steps.h"
#include "tool/shell/common/write_outcome.h"

namespace tev::maintenance {
namespace {

// Parameters from this number up are written before the first restart, the lower ones after it:
// #110 goes in the first pass, #109 in the second.
constexpr std::int32_t kFirstMachineParam = 110;
// The bit of status register 1 that is set while the protected mode is open.
constexpr std::int32_t kProtectedOpen = 0x10;
constexpr std::int32_t kTables = 64;
constexpr const char* kOk = "OK";
constexpr const char* kNg = "NG";
constexpr const char* kSkip = "SKIP";
constexpr const char* kDownloadNg = "Download NG";
// A failed call whose code is not known (a restart, a bit's write): the
// link's state tells a lost link from the drive's refusal.
constexpr std::int32_t kFailedCall = -1;

// The progress maximum and the loops that build the steps both take their counts from these two
// helpers; they must keep agreeing, or the progress would not end at its maximum.
std::int32_t bitsOf(std::int16_t count) { return model::IoModel::heldBitCount(count); }
std::int32_t regsOf(std::int16_t count) { return model::IoModel::heldRegCount(count); }

}  // namespace

RestoreRun::RestoreRun(RestorePort& port, const datafile::ViewerTables& viewer, std::vector<ListedParam> params,
                       TransferScope scope)
    : port_(port),
      viewer_(viewer),
      params_(std::move(params)),
      scope_(scope),
      job_([&port](std::function<void()> step) { port.post(std::move(step)); }) {}

std::string RestoreRun::paramLabel(std::int32_t no) {
  return (no >= kFirstMachineParam ? "Machine-Parameter(#" : "Parameter(#") + R3(no) + ") Setting...";
}

std::string RestoreRun::tableLabel(std::int32_t no) { return "Table(#" + R2(no) + ") Setting..."; }

std::string RestoreRun::machineParamLine(std::int32_t no, const std::string& name, std::int32_t value,
                                         const std::string& prompt) {
  return services::writeLogHead(no, name) + R8(value) + "    " + prompt + "\r\n";
}

std::string RestoreRun::paramLine(std::int32_t no, const std::string& name, std::int32_t value,
                                  const std::string& prompt) {
  return "#" + R3(no) + R8(value) + "    " + L15(name) + "    " + prompt + "\r\n";
}

std::string RestoreRun::bitLine(bool input, std::int32_t block, std::int32_t bit, std::int32_t logicalBlock,
                                std::int32_t logicalBit, const std::string& prompt, std::string_view separator) {
  return std::string(input ? "I/O Assign(IN) (Physical " : "I/O Assign(OUT) (Physical ") + std::to_string(block) +
         "," + std::to_string(bit) + ")=(Logical " + std::to_string(logicalBlock) + "," + std::to_string(logicalBit) +
         ")" + std::string(separator) + prompt + "\r\n";
}

std::string RestoreRun::tableLine(std::int32_t no, std::int16_t reg, std::int16_t param0, std::int32_t param1,
                                  const std::string& prompt) {
  return "#" + R2(no) + "  " + H4(reg) + ":" + H4(param0) + ":" + H8(param1) + "    " + prompt + "\r\n";
}

// Returns false, with no run begun, while another run is going, when the user declines a drive of
// another family, or when the drive windows are not cleared. After that the state of the previous
// run is reset, because the object can be started again.
bool RestoreRun::start() {
  if (job_.running()) return false;
  // Without a connection the drive's family cannot be read, so nothing is
  // asked about it: the run's first step finds no link and tells that alone.
  if (link().connected() && link().driveFamily() != viewer_.wViewFamily && !port_.askOtherFamily()) return false;
  if (!port_.clearDriveWindows()) return false;
  job_.begin();
  hold_ = port_.holdDrive();
  interrupted_ = false;
  linkLost_ = false;
  modeOpen_ = false;
  turn_ = 0;
  failed_ = false;
  hidden_ = false;
  ioActive_ = false;
  machineWrites_ = 0;
  std::fill(std::begin(logic_), std::end(logic_), 0);
  counts_ = {};
  missing_.clear();
  port_.setButtons(false);
  const datafile::IoTables& io = viewer_.io;
  // The maximum must equal the number of port_.step() calls of a run that reaches its end. Each
  // listed parameter, I/O bit and register gives one.
  const std::int32_t ioCount =
      bitsOf(io.hInBitCount) + bitsOf(io.hOutBitCount) + regsOf(io.hInRegCount) + regsOf(io.hOutRegCount);
  const auto listed = static_cast<std::int32_t>(params_.size());
  switch (scope_) {
    // The 71 are two steps around the first restart, one before closing the protected mode, two
    // logic words, one for the initial words, 64 tables and one last restart.
    case TransferScope::Whole: max_ = listed + ioCount + 71; break;
    // Two steps around the first restart and one after the last; closing the protected mode moves
    // no progress here.
    case TransferScope::Params: max_ = listed + 3; break;
    case TransferScope::Tables: max_ = kTables; break;
    // Two logic steps, the initial words and the last restart.
    case TransferScope::Io: max_ = ioCount + 4; break;
  }
  separator_ = scope_ == TransferScope::Io ? "        " : "    ";
  port_.progressShow(max_);
  // Only now, the write-progress window shown: its opening lets events run,
  // and the window's activation while boDownloading is set without that
  // window shown starts an upload.
  port_.setDownloading(true);
  plan();
  // Each step in its turn; a step that ends the run, or the turn after the
  // last one, finishes it.
  std::vector<shell::DriveJob::Step> turns;
  // Each turn holds its own copy of the step and its index; the index lets stageAt() name the part
  // of the run in which it ended.
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    turns.push_back([this, step = steps_[i], i] {
      turn_ = i;
      // Asked to end: the run ends here, before this step writes.
      if (hold_.interrupted()) {
        interruptAt(i);
        return;
      }
      // The link went after the last answer: this step is not sent.
      if (link().linkDown()) {
        lostAt(i);
        return;
      }
      // The step may let events run while it waits, so the run's number is taken before it and
      // compared afterwards; this keeps a step from finishing a run that stop() has already ended.
      const std::uint64_t run = job_.run();
      const bool goOn = step();
      // A forced close while the step waited for the drive has ended the run.
      if (job_.run() != run || !job_.running()) return;
      // Steps that lose the link return without naming a place, so the stage of this turn is used
      // unless a failure is already set.
      if (linkLost_ && job_.failure().empty()) {
        job_.setFailure(services::csGetLangText(stageAt(i)));
      }
      if (!goOn || linkLost_) finish();
    });
  }
  turns.push_back([this, last = steps_.size()] {
    turn_ = last;
    // Nothing is sent over a link that went after the last answer, not even
    // the closing of the protected mode.
    if (link().linkDown()) linkLost_ = true;
    finish();
  });
  job_.walk(std::move(turns));
  return true;
}

// The word is compared by its text, so an equal string from elsewhere would count as well. NG
// marks the run as failed, while SKIP is merely counted.
void RestoreRun::word(const std::string& label, const char* w) {
  port_.setLabel(label + w);
  if (w == std::string(kOk)) ++counts_.ok;
  if (w == std::string(kNg)) {
    ++counts_.ng;
    failed_ = true;
  }
  if (w == std::string(kSkip)) ++counts_.skip;
}

// Returns false so that a step can end the run and name the place in one return statement.
bool RestoreRun::fail(const std::string& where) {
  job_.setFailure(where);
  failed_ = true;
  return false;
}

// Tells a lost link from a refusal: a result of 0 is never a loss, and a nonzero one is judged by
// the link's state and by whether the drive answered. On a loss it sets the flags, and the calling
// step has to return false.
bool RestoreRun::lost(std::int32_t rc) {
  if (rc == 0 || shell::writeOutcome(rc, link().linkDown(), link().driveAnswered()) != shell::WriteOutcome::LinkLost)
    return false;
  linkLost_ = true;
  failed_ = true;
  return true;
}

// False means only that the link was lost. A write the drive refused also returns true here, so
// callers still have to look at rc themselves.
bool RestoreRun::answered(std::size_t item, std::int32_t rc) {
  record_.answered(item, shell::writeOutcome(rc, link().linkDown(), link().driveAnswered()));
  return !lost(rc);
}

// Called once for each half of the list. The items are planned in the record now, before anything
// is sent, so that a run cut short can still account for the parameters it did not reach.
void RestoreRun::paramSteps(bool machine) {
  record_.group(services::csGetLangText(machine ? kTextStageMachineParams : kTextStageParams),
                services::csGetLangText(machine ? kTextStageMachineParam : kTextStageParam));
  for (const ListedParam& p : params_) {
    if ((p.no >= kFirstMachineParam) != machine) continue;
    const std::size_t item = record_.plan("#" + std::to_string(p.no));
    steps_.push_back([this, p, machine, item] {
      const std::string label = paramLabel(p.no);
      port_.setLabel(label);
      // A number outside the value slots gives a null pointer and is skipped like a value whose
      // boViewer is set, so the array is not read out of range.
      const model::ParamValue* v =
          p.no >= 0 && p.no < model::kValueSlots ? &viewer_.udViewParamValues[static_cast<std::size_t>(p.no)] : nullptr;
      if (!v || v->boViewer != 0) {
        record_.skipped(item);
        word(label, kSkip);
      } else {
        // Counted before the answer is known: even a refused or unanswered machine parameter
        // counts, and one such write is enough for the first restart to be carried out.
        if (machine) ++machineWrites_;
        // Marked before the call, because stop() can run while the call waits and builds its
        // report from this record.
        record_.sent(item);
        const WriteResult r = link().setParam(p.no, v->wValue);
        if (!answered(item, r.rc)) {
          // Sent without an answer: not known, so neither OK nor NG.
          port_.log(machine ? machineParamLine(p.no, p.name, v->wValue, linkLostText())
                            : paramLine(p.no, p.name, v->wValue, linkLostText()));
          return false;
        }
        // A refused parameter is logged and counted, and the run goes on with the next one.
        if (r.rc != 0) {
          port_.log(machine ? machineParamLine(p.no, p.name, v->wValue, r.prompt)
                            : paramLine(p.no, p.name, v->wValue, r.prompt));
          word(label, kNg);
        } else {
          word(label, kOk);
        }
      }
      port_.step();
      return true;
    });
  }
}

// Returns true when the run may go on, which includes a restart the drive answered with an error
// reset: that sets failed_ but does not end the run. The item is marked sent from the callback, so
// a restart whose message was not yet acknowledged is not taken for one on its way.
bool RestoreRun::restartStep(bool first, std::size_t item) {
  const std::string label = "Rebooting...";
  port_.setLabel(label);
  // Sent once its question is acknowledged, while the link is there.
  const RestartResult r = link().restart(first, [this, item] {
    if (!link().linkDown()) record_.sent(item);
  });
  switch (r.outcome) {
    case RestartResult::Outcome::Restarted:
      // A restarted drive starts with its protected mode closed.
      modeOpen_ = false;
      record_.acknowledged(item);
      word(label, kOk);
      return true;
    case RestartResult::Outcome::ErrorReset:
      // The drive may not have restarted: said in the log, counted as failed.
      record_.refused(item);
      word(label, kOk);
      port_.log(services::csGetLangTextFilled(kTextRestartRefused, {r.prompt}) + "\r\n");
      failed_ = true;
      return true;
    case RestartResult::Outcome::NotSent:
      // The link was lost before the reset went out: the run ends, and its
      // report lists the restart as not written.
      record_.unsent(item);
      linkLost_ = true;
      failed_ = true;
      return false;
    case RestartResult::Outcome::Failed:
      // The outcome carries no result code, so the stand-alone kFailedCall is passed and the
      // link's state decides between a loss and a refusal.
      if (!answered(item, kFailedCall)) return false;
      word(label, kNg);
      return fail(services::csGetLangText(first ? kTextAtFirstRestart : kTextAtSecondRestart));
  }
  return true;
}

// Plans one step per held bit of a direction. Besides writing the assignment, each step adds its
// bit to logic_, so both directions must have run before the logic steps of ioSteps().
void RestoreRun::bitSteps(bool input) {
  const datafile::IoTables& io = viewer_.io;
  const std::int32_t count = bitsOf(input ? io.hInBitCount : io.hOutBitCount);
  const bool loaded = input ? viewer_.ioLoaded.assignIn : viewer_.ioLoaded.assignOut;
  const bool logicLoaded = input ? viewer_.ioLoaded.logicIn : viewer_.ioLoaded.logicOut;
  // Noted only if some other I/O data is loaded; with none at all, ioSteps() notes the I/O data as
  // a whole instead.
  if (count > 0 && !loaded && viewer_.ioLoaded.any()) missing_.push_back(input ? kTextMissingInputAssign : kTextMissingOutputAssign);
  record_.group(services::csGetLangText(input ? shell::kTextStageAssignIn : shell::kTextStageAssignOut));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t item = record_.plan(shell::bitItemName(i));
    bitItems_.push_back(item);
    steps_.push_back([this, input, i, count, loaded, logicLoaded, item] {
      // Bits are numbered through the blocks of eight: i = 13 is block 1, bit 5.
      const auto block = static_cast<std::int16_t>(i / 8);
      const auto bit = static_cast<std::int16_t>(i % 8);
      const std::string label = std::string(input ? "I/O (Bit IN) (" : "I/O (Bit OUT) (") + std::to_string(block) +
                                "," + std::to_string(bit) + ") Assign...";
      port_.setLabel(label);
      const model::IoAssign& r = (input ? viewer_.io.udIoAssignIn : viewer_.io.udIoAssignOut).at(block, bit);
      // Done before the skip below, so the logic is gathered even when the assignments themselves
      // are not loaded; the logic words can then still be written.
      if (logicLoaded && r.boLogic != 0) {
        // Words 0 and 1 are the inputs of blocks 0 to 3 and of blocks 4 up, words 2 and 3 the same
        // for the outputs. Output bit 37 is block 4, bit 5, and so lands in word 2 + 1 = 3.
        const std::size_t word = (input ? 0 : 2) + (block < 4 ? 0 : 1);
        logic_[word] |= static_cast<std::int32_t>(1u << model::ioMapBit(block, bit));
      }
      if (!ioActive_ || !loaded) {
        if (!loaded) record_.skipped(item);
        word(label, kSkip);
        port_.step();
        return true;
      }
      std::string prompt;
      record_.sent(item);
      const model::IoBitWrite written = model::writeIoAssignBit(
          link().ioDrive(), input ? model::kIoDirIn : model::kIoDirOut, block, bit, r, i == count - 1, prompt);
      // A bit the drive already holds counts as taken, so the record shows it acknowledged
      // although its label says SKIP.
      const bool taken = written == model::IoBitWrite::Written || written == model::IoBitWrite::Held;
      if (!answered(item, taken ? 0 : kFailedCall)) {
        port_.log(bitLine(input, block, bit, r.hLBlock, r.hLBit, linkLostText(), separator_));
        return false;
      }
      switch (written) {
        case model::IoBitWrite::Written: word(label, kOk); break;
        // The drive holds the bit as the data has it already.
        case model::IoBitWrite::Held: word(label, kSkip); break;
        // The assignment went out but could not be confirmed; like a refusal it counts as NG, and
        // the run continues with the next bit.
        case model::IoBitWrite::ReadBackFailed:
          port_.log(bitLine(input, block, bit, r.hLBlock, r.hLBit, services::csGetLangText(kTextReadBackFailed), separator_));
          word(label, kNg);
          break;
        case model::IoBitWrite::Refused:
          port_.log(bitLine(input, block, bit, r.hLBlock, r.hLBit, prompt, separator_));
          word(label, kNg);
          break;
      }
      port_.step();
      return true;
    });
  }
}

// Opens a stage at the next step to be added, so it has to be called before the steps it names are
// pushed.
void RestoreRun::stage(std::int32_t textId) { stages_.push_back({steps_.size(), textId}); }

// Builds the steps for the scope anew. The record and the remembered items are cleared together,
// because the items are positions in that record. The whole restore closes the protected mode
// before the I/O part and restarts once at the end; the parameter scope closes it after its last
// restart.
void RestoreRun::plan() {
  steps_.clear();
  stages_.clear();
  record_.clear();
  bitItems_.clear();
  storeItem_.reset();
  firstRestartItem_.reset();
  lastRestartItem_.reset();
  switch (scope_) {
    case TransferScope::Whole:
      modeSteps();
      steps_.push_back([this] {  // 12
        port_.step();
        return closeModeStep();
      });
      ioSteps();
      tableSteps();
      lastRestartStep();
      break;
    case TransferScope::Params:
      modeSteps();
      lastRestartStep();
      steps_.push_back([this] { return closeModeStep(); });
      break;
    case TransferScope::Tables: tableSteps(); break;
    case TransferScope::Io:
      ioSteps();
      lastRestartStep();
      break;
  }
}

// Acts only if this run opened the mode; one found open at the start is left alone. hidden_ stays
// set after a successful close, so finish() sends the close once more while the link holds.
bool RestoreRun::closeModeStep() {
  if (!hidden_) return true;
  const std::int32_t rc = link().secretParam(0);
  if (rc == 0) {
    modeOpen_ = false;
    return true;
  }
  if (lost(rc)) return false;
  port_.setLabel(kDownloadNg);
  return fail(services::csGetLangText(kTextAtClosingProtected));
}

// The protected mode opened, the machine parameters, the first restart, the
// mode opened again and the other parameters.
void RestoreRun::modeSteps() {
  stage(kTextStageMachineParams);
  // 5: the protected mode.
  steps_.push_back([this] {
    std::int32_t status = 0;
    const std::int32_t read = link().readStatus1(status);
    if (read != 0) {
      if (lost(read)) return false;
      port_.setLabel(kDownloadNg);
      return fail(services::csGetLangText(kTextAtReadingStatus));
    }
    // The mode is opened only when found closed, and hidden_ then remembers that this run has to
    // close it. modeOpen_ follows whether it may be open at the moment, which a restart changes.
    if ((status & kProtectedOpen) == 0) {
      const std::int32_t rc = link().secretParam(1);
      // Sent without an answer: the mode may be open.
      if (rc == 0 || lost(rc)) hidden_ = modeOpen_ = true;
      if (rc != 0) {
        if (linkLost_) return false;
        port_.setLabel(kDownloadNg);
        return fail(services::csGetLangText(kTextAtOpeningProtected));
      }
    }
    return true;
  });
  paramSteps(true);  // 6
  stage(kTextStageRestart);
  record_.group({});
  const std::size_t restart = record_.plan(services::csGetLangText(kTextFirstRestart));
  firstRestartItem_ = restart;
  steps_.push_back([this, restart] {  // 7, 8, 9
    port_.step();
    // Without a machine parameter sent there is nothing to restart for. Both port_.step() calls
    // are made either way, as the maximum counts them.
    if (machineWrites_ == 0) {
      record_.skipped(restart);
    } else if (!restartStep(true, restart)) {
      return false;
    }
    port_.step();
    return true;
  });
  stage(kTextStageParams);
  steps_.push_back([this] {  // 10
    std::int32_t status = 0;
    // If this run opened the mode, it is opened again without reading the status, since the
    // restart closes it. Otherwise the mode was open before the run, and the status tells whether
    // it still is; if not, this run opens it and takes over closing it.
    if (hidden_) {
      const std::int32_t rc = link().secretParam(1);
      if (rc == 0 || lost(rc)) modeOpen_ = true;
      if (rc == 0) return true;
      if (linkLost_) return false;
    } else {
      const std::int32_t read = link().readStatus1(status);
      // A read that failed with the link still up passes both branches and ends at the failure
      // below.
      if (read == 0) {
        if ((status & kProtectedOpen) != 0) return true;
        const std::int32_t rc = link().secretParam(1);
        if (rc == 0 || lost(rc)) hidden_ = modeOpen_ = true;
        if (rc == 0) return true;
        if (linkLost_) return false;
      } else if (lost(read)) {
        return false;
      }
    }
    port_.setLabel(kDownloadNg);
    return fail(services::csGetLangText(kTextAtReopeningProtected));
  });
  paramSteps(false);  // 11
}

// StartIOAssign, the bits, the registers (never written), RegistIOAssign,
// the logic words and the initial words.
void RestoreRun::ioSteps() {
  stage(kTextStageIo);
  const datafile::IoLoaded& marks = viewer_.ioLoaded;
  if (!marks.any()) missing_.push_back(kTextMissingIo);
  steps_.push_back([this, marks] {  // 13
    if (!marks.any()) {
      port_.log(services::csGetLangText(kTextIoNotInData) + "\r\n");
      // The whole run goes on with the tables; the I/O window has nothing to write.
      return scope_ == TransferScope::Whole || fail(services::csGetLangText(kTextAtIoData));
    }
    const std::int32_t rc = link().ioDrive().startAssign();
    // False in either case: a lost link stops the expression before fail(), and the turn then
    // names the stage instead.
    if (rc != 0) return !lost(rc) && fail("StartIOAssign");
    ioActive_ = true;
    return true;
  });
  bitSteps(true);   // 14
  bitSteps(false);  // 15
  const datafile::IoTables& io = viewer_.io;
  const std::int32_t regs[2] = {regsOf(io.hInRegCount), regsOf(io.hOutRegCount)};
  // One log line stands for the registers of both directions; the steps below merely show and
  // count each of them as skipped.
  if (regs[0] + regs[1] > 0) {
    steps_.push_back([this] {
      port_.log(services::csGetLangText(kTextRegistersNotInData) + "\r\n");
      return true;
    });
  }
  for (int dir = 0; dir < 2; ++dir) {  // 16, 17: never written
    for (std::int32_t index = 0; index < regs[dir]; ++index) {
      steps_.push_back([this, dir, index] {
        const std::string label =
            std::string(dir == 0 ? "I/O (Register IN) (" : "I/O (Register OUT) (") + std::to_string(index) + ") Assign...";
        port_.setLabel(label);
        word(label, kSkip);
        port_.step();
        return true;
      });
    }
  }
  record_.group({});
  const std::size_t store = record_.plan(services::csGetLangText(shell::kTextStageStoreAssign));
  storeItem_ = store;
  const bool assignLoaded = marks.assignIn || marks.assignOut;
  // Stores the bits written so far. It is sent whenever startAssign() succeeded, even if no
  // assignment was loaded, and it moves no progress, so the maximum does not count it.
  steps_.push_back([this, store, assignLoaded] {  // 18
    if (!ioActive_) {
      if (!assignLoaded) record_.skipped(store);
      return true;
    }
    record_.sent(store);
    const std::int32_t rc = link().ioDrive().registAssign();
    if (!answered(store, rc)) return false;
    if (rc != 0) return fail("RegistIOAssign");
    return true;
  });
  // One step per direction, inputs first. Unlike a refused bit, a refused logic word ends the run,
  // and so does a refusal of the initial words after it.
  for (int dir = 0; dir < 2; ++dir) {  // 19
    const bool input = dir == 0;
    const bool loaded = input ? marks.logicIn : marks.logicOut;
    if (marks.any() && !loaded) missing_.push_back(input ? kTextMissingInputLogic : kTextMissingOutputLogic);
    record_.group({});
    const std::size_t item = record_.plan(services::csGetLangText(input ? shell::kTextStageLogicIn : shell::kTextStageLogicOut));
    steps_.push_back([this, input, loaded, item] {
      const std::string label = input ? "I/O Logic(IN) Setting..." : "I/O Logic(OUT) Setting...";
      port_.setLabel(label);
      if (!ioActive_ || !loaded) {
        if (!loaded) record_.skipped(item);
        word(label, kSkip);
        port_.step();
        return true;
      }
      std::string prompt;
      record_.sent(item);
      // Sends the two words the bit steps gathered: 0 and 1 for the inputs, 2 and 3 for the
      // outputs.
      const std::int32_t rc = link().ioDrive().setLogic(input ? model::kIoDirIn : model::kIoDirOut,
                                                       {logic_[input ? 0 : 2], logic_[input ? 1 : 3]}, prompt);
      if (!answered(item, rc)) return false;
      word(label, rc != 0 ? kNg : kOk);
      if (rc != 0) return fail(services::csGetLangText(input ? kTextAtInputLogic : kTextAtOutputLogic));
      port_.step();
      return true;
    });
  }
  if (marks.any() && !marks.init) missing_.push_back(kTextMissingInitialValues);
  record_.group({});
  const std::size_t init = record_.plan(services::csGetLangText(shell::kTextStageInitial));
  steps_.push_back([this, loaded = marks.init, init] {  // 20
    const std::string label = "I/O Init(IN) Setting...";
    port_.setLabel(label);
    if (!ioActive_ || !loaded) {
      if (!loaded) record_.skipped(init);
      word(label, kSkip);
      port_.step();
      return true;
    }
    std::string prompt;
    record_.sent(init);
    const std::int32_t rc = link().ioDrive().setInit({viewer_.io.wIoMap1, viewer_.io.wIoMap2}, prompt);
    if (!answered(init, rc)) return false;
    word(label, rc != 0 ? kNg : kOk);
    if (rc != 0) return fail(services::csGetLangText(kTextAtInitialValues));
    port_.step();
    return true;
  });
}

// Plans a step for each of the 64 tables, loaded or not, so the progress comes out the same. A
// refused table is logged and the next one follows.
void RestoreRun::tableSteps() {
  stage(kTextStageTables);
  record_.group(services::csGetLangText(kTextStageTables), services::csGetLangText(kTextStageTable));
  bool tablesMissing = false;
  for (std::int32_t no = 0; no < kTables; ++no) {  // 21
    const bool loaded = viewer_.boViewTableLoaded[static_cast<std::size_t>(no)] != 0;
    // The notice goes in once, ahead of the first table that is not loaded, as an extra step
    // without progress.
    if (!loaded && !tablesMissing) {
      tablesMissing = true;
      missing_.push_back(kTextMissingTables);
      steps_.push_back([this] {
        port_.log(services::csGetLangText(kTextTablesNotInData) + "\r\n");
        return true;
      });
    }
    const std::size_t item = record_.plan("#" + std::to_string(no));
    steps_.push_back([this, no, loaded, item] {
      const std::string label = tableLabel(no);
      port_.setLabel(label);
      if (!loaded) {
        record_.skipped(item);
        word(label, kSkip);
        port_.step();
        return true;
      }
      const model::OperationTableEntry& e = viewer_.udViewTableEntries[static_cast<std::size_t>(no)];
      const auto reg = static_cast<std::int16_t>(e.hReg);
      const auto param0 = static_cast<std::int16_t>(e.hParam0);
      record_.sent(item);
      const WriteResult w = link().setTable(no, reg, param0, e.wParam1);
      if (!answered(item, w.rc)) {
        port_.log(tableLine(no, reg, param0, e.wParam1, linkLostText()));
        return false;
      }
      if (w.rc != 0) {
        port_.log(tableLine(no, reg, param0, e.wParam1, w.prompt));
        word(label, kNg);
      } else {
        word(label, kOk);
      }
      port_.step();
      return true;
    });
  }
}

// Has to be planned after modeSteps(), because firstRestartItem_ decides whether the record calls
// this the last restart or simply the restart.
void RestoreRun::lastRestartStep() {
  stage(kTextStageRestart);
  record_.group({});
  const std::size_t item =
      record_.plan(services::csGetLangText(firstRestartItem_ ? kTextLastRestart : kTextStageRestart));
  lastRestartItem_ = item;
  steps_.push_back([this, item] {
    if (!restartStep(false, item)) return false;
    port_.step();
    return true;
  });
}

// The last stage that begins at or before the turn wins, which relies on stages_ being in rising
// order. With stages at 0 and 12, turn 11 gives the first and turn 12 the second; with no stage
// reached it gives kTextAtStart.
std::int32_t RestoreRun::stageAt(std::size_t turn) const {
  std::int32_t stageId = kTextAtStart;
  for (const Stage& s : stages_) {
    if (s.first <= turn) stageId = s.textId;
  }
  return stageId;
}

std::string RestoreRun::linkLostText() { return services::csGetLangText(shell::kTextLinkLost); }

// Ends the run from outside its turns, without finish(): no summary is written and the buttons are
// left as they are. The report goes to the drive hold before the hold is released.
void RestoreRun::stop() {
  if (!job_.running()) return;
  // Only the lost link force-closes the window while a run goes on (Stop,
  // the close and the port changes wait for it): nothing more is sent.
  job_.cancel();
  linkLost_ = true;
  const bool wasHidden = hidden_;
  hidden_ = false;
  shell::WorkReport cut = report();
  // modeOpen_ decides the wording: after a restart or a successful close the mode is known to be
  // closed, though this run had opened it.
  if (wasHidden) cut.notes.push_back(shell::protectedParamsNote(!modeOpen_));
  port_.setDownloading(false);
  hold_.report(shell::workReportText(shell::WorkEnd::LinkLost, cut));
  hold_.end();
}

// Reads the record without changing it, so stop() can use it while a step is still waiting. The
// note on the protected parameters is left to the callers.
shell::WorkReport RestoreRun::report() const {
  shell::WorkReport r;
  r.work = services::csGetLangText(workTextId(scope_));
  // What the drive was left with.
  const auto acknowledged = [this](std::size_t i) {
    return record_.state(i) == shell::WriteRecord::State::Acknowledged;
  };
  // A last restart not sent (or refused) after writes the drive took: the
  // note says so, and one never sent is not listed besides it; one sent
  // without an answer is not known, and no note says otherwise.
  const std::optional<shell::WriteRecord::State> restart =
      lastRestartItem_ ? std::optional(record_.state(*lastRestartItem_)) : std::nullopt;
  const bool notSent = restart == shell::WriteRecord::State::NotSent;
  const bool notRestarted = (notSent || restart == shell::WriteRecord::State::Refused) &&
                            record_.any(shell::WriteRecord::State::Acknowledged);
  record_.fill(r, notRestarted && notSent ? lastRestartItem_ : std::nullopt);
  // A bit sent without an answer counts too, as the drive may have taken it.
  const bool bitsSent = std::any_of(bitItems_.begin(), bitItems_.end(), [this](std::size_t i) {
    const shell::WriteRecord::State s = record_.state(i);
    return s == shell::WriteRecord::State::Acknowledged || s == shell::WriteRecord::State::Sent;
  });
  // Bits went out but storing them was not acknowledged, so the report has to say that the
  // assignment is not stored.
  if (bitsSent && storeItem_ && !acknowledged(*storeItem_)) {
    r.notes.push_back(services::csGetMsgText(shell::kMsgAssignNotStored));
  }
  if (notRestarted) {
    // If the first restart was acknowledged, the machine parameters are already past it, and the
    // note speaks of the later writes alone.
    const bool restartedBefore =
        firstRestartItem_ && record_.state(*firstRestartItem_) == shell::WriteRecord::State::Acknowledged;
    r.notes.push_back(
        services::csGetMsgText(restartedBefore ? kMsgNotRestartedAfterLaterWrites : shell::kMsgNotRestarted));
  }
  return r;
}

void RestoreRun::interruptAt(std::size_t turn) {
  interrupted_ = true;
  job_.setFailure(services::csGetLangText(stageAt(turn)));
  finish();
}

// Keeps a failure named earlier, whereas interruptAt() sets its stage regardless.
void RestoreRun::lostAt(std::size_t turn) {
  linkLost_ = true;
  failed_ = true;
  if (job_.failure().empty()) job_.setFailure(services::csGetLangText(stageAt(turn)));
  finish();
}

// Closes a run that was not cut off by stop(). The protected mode is closed first, so that the
// report and the summary can tell how that went, and the drive is released last, after everything
// has been sent and reported.
void RestoreRun::finish() {
  job_.end();
  const bool wasHidden = hidden_;
  bool closed = true;
  // After a lost link nothing more is sent: the mode may still be open,
  // unless the run had closed it before.
  if (hidden_ && (linkLost_ ? modeOpen_ : link().secretParam(0) != 0)) {
    closed = false;
    port_.setLabel(kDownloadNg);
    failed_ = true;
    if (job_.failure().empty()) job_.setFailure(services::csGetLangText(kTextAtClosingAtEnd));
  }
  hidden_ = false;
  if (interrupted_ || linkLost_) {
    failed_ = true;
    shell::WorkReport r = report();
    if (wasHidden) r.notes.push_back(shell::protectedParamsNote(closed));
    // A missing connection is asked for first, because a run started without one also ends as a
    // lost link and would otherwise be reported as such.
    const shell::WorkEnd end = !link().connected() ? shell::WorkEnd::NoConnection
                               : linkLost_          ? shell::WorkEnd::LinkLost
                                                    : shell::WorkEnd::Interrupted;
    const std::string text = shell::workReportText(end, r);
    // The window's log keeps it beside the lines of the run; the main
    // window shows it.
    port_.log(text + "\r\n");
    hold_.report(text);
  }
  // Data missing from the viewer tables makes the run a failed one even if each write was taken,
  // so the window stays open and names what was left out.
  if (!missing_.empty()) failed_ = true;
  std::string summary = services::csGetLangTextFilled(
      kTextSummaryCounts, {std::to_string(counts_.ok), std::to_string(counts_.ng), std::to_string(counts_.skip)});
  if (!missing_.empty()) {
    std::vector<std::string> names;
    for (std::int32_t id : missing_) names.push_back(services::csGetLangText(id));
    summary += services::csGetLangTextFilled(kTextSummaryMissing, {services::listedNames(names)});
  }
  if (!job_.failure().empty()) summary += services::csGetLangTextFilled(kTextSummaryEnded, {job_.failure()});
  // The window stays open with the summary only after a failure; a clean run
  // closes it and leaves nothing to read.
  if (failed_) {
    port_.log(summary + "\r\n");
    port_.markFailed();
  }
  port_.enableOK();
  // The backup window is idle again; the others keep boDownloading, so that
  // their next activation uploads what the drive now holds.
  if (scope_ == TransferScope::Whole) port_.setDownloading(false);
  port_.setButtons(scope_ != TransferScope::Params);
  hold_.end();
}

}  // namespace tev::maintenance
