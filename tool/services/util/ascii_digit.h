#pragma once
// The ASCII digit test the parsers share (std::isdigit depends on the locale).

namespace tev::services {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace tev::services
