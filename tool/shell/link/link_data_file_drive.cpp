#include "tool/shell/link/link_data_file_drive.h"

#include "tool/services/config/app_settings.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

bool LinkDataFileDrive::boPortOpen() const { return connection().boPortOpen; }

std::int32_t LinkDataFileDrive::wGetDriveFamily() { return shell::wGetDriveFamily(services::appSettings().wActiveCh); }

void LinkDataFileDrive::GetStatusReg1() { (void)shell::GetStatusReg1(services::appSettings().wActiveCh); }

std::int32_t LinkDataFileDrive::wStatusReg1() const { return linkRegisters().wStatusReg1; }

}  // namespace tev::shell
