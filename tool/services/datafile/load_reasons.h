#pragma once
// Why the drive data text reader refuses a file, where the load reasons that
// the program's text files share (services::LoadRefusal,
// tool/services/text/load_text.h: an empty file, one that is not text, a
// value that is not a number or out of range) do not say it: messages of the
// message table, "%1" the line number where a line is named. The windows
// show the reason under message 6 (the file could not be read).

#include <cstdint>

#include "tool/services/text/load_text.h"

namespace tev::datafile {

// "Line %1: the parameter line has no value."
inline constexpr std::int32_t kMsgLoadNoValue = 90;
// "Line %1: the file ends inside this line; it may have been cut short."
inline constexpr std::int32_t kMsgLoadCutShort = 91;
// "The file holds no parameter values."
inline constexpr std::int32_t kMsgLoadNoParameters = 92;

}  // namespace tev::datafile
