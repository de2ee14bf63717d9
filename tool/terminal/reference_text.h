#pragma once
// The texts of the terminal's reference lists and monitors, without Qt: the
// rows of the command, parameter and monitor lists, the range text of a
// parameter's limits by its display format, the value line of a read, and a
// monitored value in its display format.
//
// Widths count characters (UTF-8 code points), not bytes, so that names in
// any language are cut and padded alike.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::terminal {

// A command row: the code cut or padded with blanks to 8 characters, 4
// blanks, the name.
std::string commandRow(std::string_view code, std::string_view name);
// A standard parameter or monitor row: the number right-aligned in 3
// characters, 4 blanks, the name cut or padded to 20, 4 blanks, the alias.
std::string standardRow(std::int32_t number, std::string_view name, std::string_view alias);
// The width of a standard row's name column, in characters.
inline constexpr std::size_t kRowNameChars = 20;
// The whole name when a standard row cuts it, so that it can be read as the
// row's tool tip; "" when the row shows it whole.
std::string cutNameTip(std::string_view name);
// An extended monitor row: the number right-aligned in 4 characters, 4
// blanks, the empty 20-character name column, 4 blanks, the name.
std::string extendedRow(std::int32_t number, std::string_view name);

// A parameter limit in the notation of its display format (DATA_EXP 0 to 6):
// decimal with a leading blank when not negative, 8, 16 or 32 bits, or "H"
// and 2, 4 or 8 hexadecimal digits of the 32-bit pattern. "---" for a
// format outside 0 to 6.
std::string rangeText(std::int32_t value, std::int32_t dataExp);
// A monitored value in its display format (DATA_EXP): decimal ("-" when
// negative, no blank), 8, 16 or 32 bits, or the last 2, 4 or 8 upper-case
// hexadecimal digits of the 32-bit pattern without a mark; "" for DATA_STR
// and any other format.
std::string formattedValue(std::int32_t value, std::int32_t dataExp);
// The range box text for an entry whose range flag is clear.
inline constexpr std::string_view kNoRange = "---";

// The value line of a read: the prompt, "=", "(HEX2)=", "(HEX4)=", "(HEX8)="
// or "(%)=" by the returned format, and the value (decimal, or the last 2, 4
// or 8 upper-case hexadecimal digits).
std::string valueLine(std::string_view prompt, std::int32_t dataExp, std::int32_t value);
// The line of a read that failed: the prompt (the drive's error text when it
// answered with one) and "=error", with no value.
std::string failedValueLine(std::string_view prompt);

}  // namespace tev::terminal
