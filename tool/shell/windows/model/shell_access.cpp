#include "tool/shell/windows/model/shell_access.h"

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/drive_model.h"

namespace tev::windows {

datafile::DataFileContext ShellAccess::dataFileContext(datafile::DataFileUi& ui) {
  static const datafile::SystemClock clock;
  return {driveModel(), viewerTables(), drive(), dataFileDrive(), ui, clock};
}

OfflineShellAccess::OfflineShellAccess()
    : offlineDrive_(std::make_unique<datafile::OfflineDrive>()),
      viewerTables_(std::make_unique<datafile::ViewerTables>()) {}
OfflineShellAccess::~OfflineShellAccess() = default;

datafile::DriveAccess& OfflineShellAccess::dataFileDrive() { return *offlineDrive_; }
services::AppSettings& OfflineShellAccess::settings() { return services::appSettings(); }
services::DriveGlobals& OfflineShellAccess::drive() { return services::driveGlobals(); }
model::DriveModel& OfflineShellAccess::driveModel() { return model::driveModel(); }

}  // namespace tev::windows
