/*
 * Gives the link windows one access point to the program context. The getters read the context at
 * each call and keep no copy, so they show what the connection sequence or another window wrote
 * last. Drive requests go through the wrappers and their results come back unchanged, while the
 * two notifications at the end go out through optional hooks.
 */
#include "tool/shell/windows/link/link_shell_access.h"

#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/context/program_context.h"

namespace tev::windows {

bool LinkShellAccess::boPortOpen() const { return context_.connection.boPortOpen; }
bool LinkShellAccess::boChActive() const { return context_.connection.boChActive; }
bool LinkShellAccess::boNoDriveOnline() const { return context_.connection.boNoDriveOnline; }
// The object passes itself as the one to leave out, so the work it registered under this pointer
// does not count against its own window.
std::vector<std::string> LinkShellAccess::runningDriveWork() const {
  return context_.jobs.runningWorkBesides(this);
}
std::int32_t LinkShellAccess::wDriveInterface() const { return context_.drive.wDriveInterface; }
// Writes the shared drive record, so other readers see the value at once, and clearDriveKinds sets
// it back to -1.
void LinkShellAccess::setDriveInterface(std::int32_t value) { context_.drive.wDriveInterface = value; }
std::int32_t LinkShellAccess::wMotorType() const { return context_.drive.wMotorType; }
std::int32_t LinkShellAccess::wDriveKind() const { return context_.drive.wDriveKind; }
bool LinkShellAccess::boMotorless() const { return context_.drive.boMotorless; }
bool LinkShellAccess::boMotorlessNoPower() const { return context_.drive.boMotorlessNoPower; }
std::int32_t LinkShellAccess::wMotorlessLoad() const { return context_.drive.wMotorlessLoad; }
std::string LinkShellAccess::szParamDefName() const { return context_.drive.szParamDefName; }
// clearDriveState leaves this name alone, so it outlasts a reset of the drive's data.
void LinkShellAccess::setParamDefName(const std::string& name) { context_.drive.szParamDefName = name; }
std::int32_t LinkShellAccess::wStatusReg1() const { return context_.registers.wStatusReg1; }
bool LinkShellAccess::statusReg1Read() const { return context_.registers.statusReg1Read; }

// The wrappers let window events run, so connection state read before this call, or any request
// below, may have changed when it returns.
std::int32_t LinkShellAccess::GetStatusReg1(std::int32_t hCh) { return context_.wrappers.GetStatusReg1(hCh); }

std::int32_t LinkShellAccess::wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0) { return context_.wrappers.wAmpGetT0(hCh, wpT0); }

std::int32_t LinkShellAccess::wAmpSetT0(std::int32_t hCh, std::int32_t wT0) { return context_.wrappers.wAmpSetT0(hCh, wT0); }

std::int32_t LinkShellAccess::wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wLoad) {
  return context_.wrappers.wAmpChangeMotorless(hCh, boPower, wLoad);
}

std::int32_t LinkShellAccess::wAmpResetError(std::int32_t hCh) { return context_.wrappers.wAmpResetError(hCh); }

// The answer comes back in two ways: the returned text and the four reference arguments, which the
// wrapper receives directly.
std::string LinkShellAccess::csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                           std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return context_.wrappers.csAmpGetError(hCh, bopExist, wpMainCode, wpSubCode, hpRetCode);
}

std::string LinkShellAccess::csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                               std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return context_.wrappers.csAmpGetErrorNext(hCh, bopExist, wpMainCode, wpSubCode, hpRetCode);
}

// Goes to the amplifier object itself, not through the wrappers, and hands no result code to the
// caller.
void LinkShellAccess::setCycleTime(std::int32_t ms) { context_.cAmp().putCycleTime(ms); }

// This and the next three return references into the context, so edits by a window take effect
// without a store step, and no reference may outlive the context.
services::AppSettings& LinkShellAccess::settings() { return context_.settings; }
services::DriveGlobals& LinkShellAccess::drive() { return context_.drive; }
model::DriveModel& LinkShellAccess::driveModel() { return context_.driveModel(); }
datafile::ViewerTables& LinkShellAccess::viewerTables() { return context_.viewerTables(); }

void LinkShellAccess::refreshMainWindow() {
  // A hook that was not set makes the notification do nothing, so a user of this class may leave
  // it out.
  if (hooks_.refresh) hooks_.refresh();
}

void LinkShellAccess::setOptionsChanged() {
  if (hooks_.optionsChanged) hooks_.optionsChanged();
}

}  // namespace tev::windows
