#pragma once
// Notices of the settings store on the program's standard error stream.
// Internal to platform/settings.

#include <string>
#include <string_view>

namespace tev::settings {

// Writes `text` as one line on the standard error stream, headed by the
// program's name, unless the same text was written before in this process:
// the many short-lived stores of one file then tell the user once.
void noticeOnce(std::string_view text);

}  // namespace tev::settings
