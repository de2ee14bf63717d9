#include "tool/services/datafile/data_file_env.h"

#include <ctime>

#include "tool/services/common/drive_globals.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/drive_model.h"

namespace tev::datafile {

LocalDateTime SystemClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

DataFileContext programContext(DriveAccess& drive, DataFileUi& ui) {
  static const SystemClock clock;
  return {model::driveModel(), viewerTables(), services::driveGlobals(), drive, ui, clock};
}

}  // namespace tev::datafile
