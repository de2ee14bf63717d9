#include "tool/shell/windows/model/shell_access.h"

#include "tool/services/datafile/data_file_env.h"

namespace tev::windows {
namespace {

std::shared_ptr<ShellAccess>& installed() {
  static std::shared_ptr<ShellAccess> access;
  return access;
}

}  // namespace

OfflineShellAccess::OfflineShellAccess() : offlineDrive_(std::make_unique<datafile::OfflineDrive>()) {}
OfflineShellAccess::~OfflineShellAccess() = default;

datafile::DriveAccess& OfflineShellAccess::dataFileDrive() { return *offlineDrive_; }

ShellAccess& shellAccess() {
  std::shared_ptr<ShellAccess>& access = installed();
  if (!access) access = std::make_shared<OfflineShellAccess>();
  return *access;
}

void setShellAccess(std::shared_ptr<ShellAccess> access) { installed() = std::move(access); }

}  // namespace tev::windows
