#include "tool/shell/state/shell_globals.h"

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"

namespace tev::shell {

ConnectionState& connection() {
  static ConnectionState state;
  return state;
}

DriveIdentity& driveIdentity() {
  static DriveIdentity identity;
  return identity;
}

MenuSlots& menuSlots() {
  static MenuSlots slots;
  return slots;
}

void clearDriveKinds() {
  services::driveGlobals().wDriveFamily = -1;
  driveIdentity().wMotorType = -1;
  driveIdentity().wDriveInterface = -1;
  driveIdentity().wDriveKind = -1;
}

void resetShellGlobals() {
  for (auto& rect : services::appSettings().udWindowRects) rect = {};
  const bool tools = connection().boFeatureTools;
  const bool fra = connection().boFeatureFRA;
  connection() = ConnectionState{};
  connection().boFeatureTools = tools;
  connection().boFeatureFRA = fra;
  driveIdentity() = DriveIdentity{};
  services::DriveGlobals& drive = services::driveGlobals();
  for (std::string* text : {&drive.csDriveId, &drive.csDriveVer, &drive.csRomSum, &drive.csSerialNo,
                            &drive.csBaseString, &drive.csAdjustString}) {
    text->clear();
  }
  menuSlots() = MenuSlots{};
  clearDriveKinds();
}

}  // namespace tev::shell
