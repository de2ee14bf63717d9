/*
 * Cuts a drive's version text at its outer colons and writes the pieces into the shared drive
 * record.
 */
#include "tool/shell/sequence/drive_identity.h"

#include <string>

namespace tev::shell {

void splitVersionText(std::string_view text, services::DriveGlobals& drive) {
  if (text.empty()) return;
  const auto first = text.find(':');
  if (first == std::string_view::npos) {
    drive.csDriveId = std::string(text);
    drive.csDriveVer.clear();
    drive.csRomSum.clear();
    return;
  }
  const auto last = text.rfind(':');
  drive.csDriveId = std::string(text.substr(0, first));
  // "A:1:2:F" has its outer colons at 1 and 5, giving version "1:2".
  drive.csDriveVer = first == last ? std::string() : std::string(text.substr(first + 1, last - first - 1));
  drive.csRomSum = std::string(text.substr(last + 1));
}

}  // namespace tev::shell
