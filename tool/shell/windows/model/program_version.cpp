/*
 * Build macros supply the version, with 0 for a number the build leaves unset, and two formatters
 * turn it into text. They agree for minor and revision from 0 to 99; above that the splash form
 * keeps all digits and the other cuts to two.
 */
#include "tool/shell/windows/model/program_version.h"

#include <cstdio>

#ifndef TEV_PROGRAM_VERSION_MAJOR
#define TEV_PROGRAM_VERSION_MAJOR 0
#endif
#ifndef TEV_PROGRAM_VERSION_MINOR
#define TEV_PROGRAM_VERSION_MINOR 0
#endif
#ifndef TEV_PROGRAM_VERSION_REVISION
#define TEV_PROGRAM_VERSION_REVISION 0
#endif
#ifndef TEV_PROGRAM_VERSION_COMMENT
#define TEV_PROGRAM_VERSION_COMMENT ""
#endif

namespace tev::windows {
namespace {

std::string twoDigits(std::int32_t number) {
  // Sixteen bytes hold the longest 32-bit value, eleven characters with its sign, and the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(number));
  return text;
}

// The last two characters of "00" followed by the number.
std::string lastTwoDigits(std::int32_t number) {
  // The prefix guarantees at least three characters, so the start position cannot underflow: 7
  // becomes "007" and then "07".
  const std::string text = "00" + std::to_string(number);
  return text.substr(text.size() - 2);
}

}  // namespace

ProgramVersion programVersion() {
  return {TEV_PROGRAM_VERSION_MAJOR, TEV_PROGRAM_VERSION_MINOR, TEV_PROGRAM_VERSION_REVISION,
          TEV_PROGRAM_VERSION_COMMENT};
}

std::string splashVersionText(const ProgramVersion& version) {
  return "R" + std::to_string(version.major) + "." + twoDigits(version.minor) + "." + twoDigits(version.revision);
}

std::string aboutVersionText(const ProgramVersion& version) {
  return "R" + std::to_string(version.major) + "." + lastTwoDigits(version.minor) + "." +
         lastTwoDigits(version.revision) + version.comment;
}

}  // namespace tev::windows
