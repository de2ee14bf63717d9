/*
 * Resets the shared drive record in place, so a new run starts without values of a former drive.
 */
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

void clearDriveKinds(services::DriveGlobals& drive) {
  drive.wDriveFamily = -1;
  drive.wMotorType = -1;
  drive.wDriveInterface = -1;
  drive.wDriveKind = -1;
}

void clearDriveState(services::DriveGlobals& drive) {
  clearDriveKinds(drive);
  // Zero here, unlike the -1 of the kinds, so test the kinds for "not read".
  drive.wDriveKindValue = 0;
  for (std::string* text : {&drive.csDriveId, &drive.csDriveVer, &drive.csRomSum, &drive.csSerialNo,
                            &drive.csBaseString, &drive.csAdjustString, &drive.csDriveName}) {
    text->clear();
  }
  drive.boMotorless = false;
  drive.boMotorlessNoPower = false;
  drive.wMotorlessLoad = 0;
  drive.motorlessRead = false;
}

}  // namespace tev::shell
