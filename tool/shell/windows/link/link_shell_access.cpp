#include "tool/shell/windows/link/link_shell_access.h"

#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::windows {

bool LinkShellAccess::boPortOpen() const { return shell::connection().boPortOpen; }
bool LinkShellAccess::boChActive() const { return shell::connection().boChActive; }
bool LinkShellAccess::boNoDriveOnline() const { return shell::connection().boNoDriveOnline; }
std::int32_t LinkShellAccess::wDriveInterface() const { return services::driveGlobals().wDriveInterface; }
void LinkShellAccess::setDriveInterface(std::int32_t value) { services::driveGlobals().wDriveInterface = value; }
std::int32_t LinkShellAccess::wMotorType() const { return services::driveGlobals().wMotorType; }
std::int32_t LinkShellAccess::wDriveKind() const { return services::driveGlobals().wDriveKind; }
bool LinkShellAccess::boMotorless() const { return services::driveGlobals().boMotorless; }
bool LinkShellAccess::boMotorlessNoPower() const { return services::driveGlobals().boMotorlessNoPower; }
std::int32_t LinkShellAccess::wMotorlessLoad() const { return services::driveGlobals().wMotorlessLoad; }
std::string LinkShellAccess::szParamDefName() const { return services::driveGlobals().szParamDefName; }
void LinkShellAccess::setParamDefName(const std::string& name) { services::driveGlobals().szParamDefName = name; }
std::int32_t LinkShellAccess::wStatusReg1() const { return shell::linkRegisters().wStatusReg1; }

std::int32_t LinkShellAccess::GetStatusReg1(std::int32_t hCh) { return shell::GetStatusReg1(hCh); }

std::int32_t LinkShellAccess::wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0) { return shell::wAmpGetT0(hCh, wpT0); }

std::int32_t LinkShellAccess::wAmpSetT0(std::int32_t hCh, std::int32_t wT0) { return shell::wAmpSetT0(hCh, wT0); }

std::int32_t LinkShellAccess::wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wLoad) {
  return shell::wAmpChangeMotorless(hCh, boPower, wLoad);
}

std::int32_t LinkShellAccess::wAmpResetError(std::int32_t hCh) { return shell::wAmpResetError(hCh); }

std::string LinkShellAccess::csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                           std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return shell::csAmpGetError(hCh, bopExist, wpMainCode, wpSubCode, hpRetCode);
}

std::string LinkShellAccess::csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                               std::int32_t& wpSubCode, std::int32_t& hpRetCode) {
  return shell::csAmpGetErrorNext(hCh, bopExist, wpMainCode, wpSubCode, hpRetCode);
}

void LinkShellAccess::setCycleTime(std::int32_t ms) { shell::cAmp().putCycleTime(ms); }

void LinkShellAccess::refreshMainWindow() {
  if (hooks_.refresh) hooks_.refresh();
}

void LinkShellAccess::setOptionsChanged() {
  if (hooks_.optionsChanged) hooks_.optionsChanged();
}

}  // namespace tev::windows
