#pragma once
// The program's own version (major, minor and revision numbers and a comment)
// and the two forms in which the splash and the version window show it.

#include <cstdint>
#include <string>

namespace tev::windows {

struct ProgramVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t revision = 0;
  std::string comment;
};

// The version the program was built as.
ProgramVersion programVersion();

// "R", major, ".", minor and revision in at least two digits with a leading
// zero: 1.5.7 gives "R1.05.07", minor 12 gives "12".
std::string splashVersionText(const ProgramVersion& version);
// "R", major, ".", the last two digits of minor and of revision, then the
// comment: 1.5.7 with comment "b" gives "R1.05.07b", revision 123 gives "23".
std::string aboutVersionText(const ProgramVersion& version);

}  // namespace tev::windows
