#pragma once
// Texts of the write logs shared by the parameter editor and the transfer
// windows.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::services {

// UTF-8 `text` cut or padded with blanks to `width` characters (code points).
std::string fittedText(std::string_view text, std::size_t width);

// The beginning of a parameter write's log line: "#", the number
// right-aligned in three places, two blanks, `name` cut or padded to 15
// characters, four blanks.
std::string writeLogHead(std::int32_t number, std::string_view name);

}  // namespace tev::services
