/*
 * Forwards the data file code's drive queries to the program context. GetStatusReg1 drops the
 * result code, so after a failed read wStatusReg1 still returns the earlier value.
 */
#include "tool/shell/link/link_data_file_drive.h"

#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

bool LinkDataFileDrive::boPortOpen() const { return context_.connection.boPortOpen; }

std::int32_t LinkDataFileDrive::wGetDriveFamily() { return context_.wrappers.wGetDriveFamily(context_.settings.wActiveCh); }

void LinkDataFileDrive::GetStatusReg1() { (void)context_.wrappers.GetStatusReg1(context_.settings.wActiveCh); }

std::int32_t LinkDataFileDrive::wStatusReg1() const { return context_.registers.wStatusReg1; }

}  // namespace tev::shell
