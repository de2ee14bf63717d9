#pragma once
// The drive's identity as the connection sequence reads it.

#include <string_view>

#include "tool/services/common/drive_globals.h"

namespace tev::shell {

// Splits the version text "ID:version:ROM sum" at its first and its last colon
// into csDriveId, csDriveVer and csRomSum. With one colon the version is empty;
// without a colon the whole text is the ID. An empty text changes nothing.
void splitVersionText(std::string_view text, services::DriveGlobals& drive);

}  // namespace tev::shell
