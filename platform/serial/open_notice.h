#pragma once
// The reason a port open failed, told on the program's standard error stream.
// The program shows a message only for a port the user opens, so this line is
// how a user learns why the port of the last session did not open again at
// start-up: the device is missing, held by another program or not his to
// open. A caller that retries in a loop does not repeat it: each reason is told
// once until a port opens again.

#include <string_view>

namespace tev::serial {

// Writes `reason` as one line, headed by the program's name, and naming
// `path` when the reason does not already (an empty path is left out).
void noticeOpenFailure(std::string_view path, std::string_view reason);
// A port opened: every reason is told again the next time it occurs.
void noticePortOpened();

}  // namespace tev::serial
