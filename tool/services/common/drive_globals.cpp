#include "tool/services/common/drive_globals.h"

namespace tev::services {

DriveGlobals& driveGlobals() {
  static DriveGlobals globals;
  return globals;
}

}  // namespace tev::services
