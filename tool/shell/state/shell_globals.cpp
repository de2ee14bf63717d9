#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

void clearDriveKinds(services::DriveGlobals& drive) {
  drive.wDriveFamily = -1;
  drive.wMotorType = -1;
  drive.wDriveInterface = -1;
  drive.wDriveKind = -1;
}

}  // namespace tev::shell
