/*
 * Hands out the DriveGlobals in use: the bound one, or a built-in one while none is bound.
 */
#include "tool/services/common/drive_globals.h"

#include <utility>

namespace tev::services {
namespace {
DriveGlobals* gBound = nullptr;
}  // namespace

DriveGlobals& driveGlobals() {
  static DriveGlobals builtIn;
  return gBound ? *gBound : builtIn;
}

DriveGlobals* bindDriveGlobals(DriveGlobals* globals) { return std::exchange(gBound, globals); }

}  // namespace tev::services
