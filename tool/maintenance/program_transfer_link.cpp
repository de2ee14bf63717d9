/*
 * Carries the requests of an upload or a restore to the program's link wrappers, on the channel
 * the settings name as active at the time of the call. Results come back as the wrapper's code,
 * with the drive's prompt beside it for parameter and table writes. Lists are started for the
 * receiver, and the records it gets are handed back here to be stored in the live drive model.
 * Restarts go through shared helpers whose outcome is translated into the restore's own type.
 */
#include "tool/maintenance/program_transfer_link.h"

#include "tool/services/model/drive_model.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/restart_hold.h"
#include "tool/shell/common/write_outcome.h"

namespace tev::maintenance {

std::int32_t ProgramTransferLink::channel() const { return context_.settings.wActiveCh; }

// The wrapper leaves the status word in the shared registers, so it is copied out right after the
// call; on a nonzero result the status holds whatever the registers held.
std::int32_t ProgramTransferLink::readStatus1(std::int32_t& status) {
  const std::int32_t result = context_.wrappers.GetStatusReg1(channel());
  status = context_.registers.wStatusReg1;
  return result;
}

std::int32_t ProgramTransferLink::secretParam(std::int16_t mode) {
  return context_.wrappers.wAmpSecretParam(channel(), mode);
}

UploadCounts ProgramTransferLink::ioCounts() {
  const model::IoModel& io = context_.driveModel().io;
  return {io.hInBitCount, io.hOutBitCount, io.hInRegCount, io.hOutRegCount};
}

model::IoModel& ProgramTransferLink::ioTables() { return context_.driveModel().io; }

std::int32_t ProgramTransferLink::language() { return context_.settings.wLanguage; }

// An empty result covers both a list without entries and one that reached kDefSlots, so a caller
// can take it only as "numbers not known".
std::vector<std::int32_t> ProgramTransferLink::paramNumbers() {
  const model::ParamList& params = context_.driveModel().params;
  // A full list may have lost entries beyond its slots: not known whole.
  if (params.wDriveParamCount >= model::kDefSlots) return {};
  std::vector<std::int32_t> numbers;
  for (std::int32_t i = 0; i < params.wDriveParamCount; ++i)
    numbers.push_back(params.udDriveParams[static_cast<std::size_t>(i)].wNo);
  return numbers;
}

std::int32_t ProgramTransferLink::paramStart() { return context_.wrappers.wAmpParamStart(receiver_, channel()); }

std::int32_t ProgramTransferLink::tableStart() { return context_.wrappers.wAmpTableStart(receiver_, channel()); }

void ProgramTransferLink::storeParamRecord(const UploadRecord& r) {
  context_.driveModel().params.vStoreParamStartRec(false, r.hD1, r.hD2, r.wD1, r.wD2, r.strPrompt);
}

void ProgramTransferLink::storeTableRecord(const UploadRecord& r) {
  context_.driveModel().tables.vStoreTableEntry(r.hD1, r.hD2, r.hD3, r.wD1);
}

void ProgramTransferLink::setTableFormat() {
  context_.driveModel().tables.vSetTableFormat(context_.connection.boPortOpen, context_.drive.wMotorType);
}

std::int32_t ProgramTransferLink::driveFamily() { return context_.wrappers.wGetDriveFamily(channel()); }

// The wrapper returns the prompt and fills the result code through its last argument, so r.rc is
// valid only after the call.
WriteResult ProgramTransferLink::setParam(std::int32_t no, std::int32_t value) {
  WriteResult r;
  r.prompt = context_.wrappers.csAmpSetParam(channel(), no, value, 1, 0, 0, r.rc);
  return r;
}

// The first restart of a drive not marked motorless uses the servo variant; a later one, or a
// motorless drive, uses the hold variant.
RestartResult ProgramTransferLink::restart(bool first, const std::function<void()>& sending) {
  // The user is told of the restart before `sending` runs, so a caller that marks its record there
  // does so after the message. `sending` is captured by reference and must outlive the restart
  // call.
  auto acknowledge = [this, &sending] {
    tellRestart_();
    if (sending) sending();
  };
  shell::LinkWrappers& w = context_.wrappers;
  const std::int32_t ch = channel();
  const std::int32_t t0 = context_.settings.wCommT0;
  RestartResult result;
  const shell::RestartOutcome outcome = first && !context_.drive.boMotorless
                                            ? shell::restartWithServo(w, ch, t0, acknowledge, &result.prompt)
                                            : shell::restartWithHold(w, ch, t0, acknowledge, &result.prompt);
  // The helper has already put the drive's prompt into result; only the outcome is translated
  // here.
  switch (outcome) {
    case shell::RestartOutcome::Restarted: result.outcome = RestartResult::Outcome::Restarted; break;
    case shell::RestartOutcome::ErrorReset: result.outcome = RestartResult::Outcome::ErrorReset; break;
    case shell::RestartOutcome::Failed: result.outcome = RestartResult::Outcome::Failed; break;
    case shell::RestartOutcome::NotSent: result.outcome = RestartResult::Outcome::NotSent; break;
  }
  return result;
}

WriteResult ProgramTransferLink::setTable(std::int32_t no, std::int16_t reg, std::int16_t param0,
                                          std::int32_t param1) {
  WriteResult r;
  r.prompt = context_.wrappers.csAmpSetTable(channel(), no, reg, param0, param1, r.rc);
  return r;
}

}  // namespace tev::maintenance

namespace tev::maintenance {

bool ProgramTransferLink::linkDown() { return context_.wrappers.linkLost(channel()); }
bool ProgramTransferLink::connected() {
  // Restricted operation is what a start whose start-up check failed leaves:
  // the channel open, but no connection to work with (only the terminal is);
  // a link that failed there was never the transfer windows' to lose.
  const shell::ConnectionState& c = context_.connection;
  return c.boPortOpen && c.boChActive && !c.boTermOnly;
}
bool ProgramTransferLink::streamHeld() { return context_.wrappers.streamHolds(channel()); }
bool ProgramTransferLink::driveAnswered() { return shell::driveAnswered(context_.registers); }

}  // namespace tev::maintenance
