#pragma once
// The baud rates a port can be opened with and their terminal speed codes.

#include <termios.h>

#include <optional>
#include <span>
#include <string>

namespace tev::serial {

inline constexpr int kDefaultBaud = 38400;

// 1200 to 921600, ascending.
std::span<const int> supportedBauds();
// The termios speed code of a supported rate; nothing for any other rate.
std::optional<speed_t> speedCode(int baud);
// "1200, 2400, ..., 921600", for messages.
std::string supportedBaudsText();

}  // namespace tev::serial
