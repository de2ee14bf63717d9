/*
 * Assembles the data file context from the virtual getters, so it follows whichever implementation
 * is in use, and defines the offline implementation.
 */
#include "tool/shell/windows/model/shell_access.h"

#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/viewer_tables.h"

namespace tev::windows {

datafile::DataFileContext ShellAccess::dataFileContext(datafile::DataFileUi& ui) {
  // One clock serves all calls and lives until the program ends, so it outlasts the context
  // returned here.
  static const datafile::SystemClock clock;
  return {driveModel(), viewerTables(), drive(), dataFileDrive(), ui, clock};
}

OfflineShellAccess::OfflineShellAccess(services::AppSettings& settings, services::DriveGlobals& drive,
                                       model::DriveModel& model)
    : settings_(settings),
      drive_(drive),
      model_(model),
      offlineDrive_(std::make_unique<datafile::OfflineDrive>()),
      viewerTables_(std::make_unique<datafile::ViewerTables>()) {}
// Defined here because the unique_ptr members need their complete types for deletion, and the
// header only declares those types.
OfflineShellAccess::~OfflineShellAccess() = default;

datafile::DriveAccess& OfflineShellAccess::dataFileDrive() { return *offlineDrive_; }
services::AppSettings& OfflineShellAccess::settings() { return settings_; }
services::DriveGlobals& OfflineShellAccess::drive() { return drive_; }
model::DriveModel& OfflineShellAccess::driveModel() { return model_; }

}  // namespace tev::windows
