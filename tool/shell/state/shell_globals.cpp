#include "tool/shell/state/shell_globals.h"

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/shell/program/program_context.h"

namespace tev::shell {

ConnectionState& connection() {
  static ConnectionState builtIn;
  ProgramContext* context = ProgramContext::bound();
  return context ? context->connection : builtIn;
}

MenuSlots& menuSlots() {
  static MenuSlots builtIn;
  ProgramContext* context = ProgramContext::bound();
  return context ? context->menuSlots : builtIn;
}

void clearDriveKinds() {
  services::driveGlobals().wDriveFamily = -1;
  services::driveGlobals().wMotorType = -1;
  services::driveGlobals().wDriveInterface = -1;
  services::driveGlobals().wDriveKind = -1;
}

void resetShellGlobals() {
  for (auto& rect : services::appSettings().udWindowRects) rect = {};
  const bool tools = connection().boFeatureTools;
  const bool fra = connection().boFeatureFRA;
  connection() = ConnectionState{};
  connection().boFeatureTools = tools;
  connection().boFeatureFRA = fra;
  services::driveGlobals() = services::DriveGlobals{};
  menuSlots() = MenuSlots{};
  clearDriveKinds();
}

}  // namespace tev::shell
