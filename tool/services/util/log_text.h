#pragma once
// Texts of the write logs shared by the parameter editor and the transfer
// windows.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::services {

// UTF-8 `text` cut or padded with blanks to `width` characters (code points).
std::string fittedText(std::string_view text, std::size_t width);

// A number's `digits` right-aligned in a column of `width` characters, with
// at least `gap` blanks in front of them: digits too wide for the column
// widen it, they are never cut, so a column never runs into the one before.
std::string rightColumn(std::string_view digits, std::size_t width, std::size_t gap = 0);

// The beginning of a parameter write's log line: "#", the number
// right-aligned in three places, two blanks, `name` cut or padded to 15
// characters, four blanks.
std::string writeLogHead(std::int32_t number, std::string_view name);

}  // namespace tev::services
