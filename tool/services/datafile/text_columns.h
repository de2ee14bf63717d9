#pragma once
// Column helpers of the drive data text format and the line builders that
// every block shares. Texts are UTF-16 and columns count UTF-16 code units,
// from 1, as the format's readers count them.
//
// Line kinds:
//   plain line  the text unchanged
//   cell line   the text cut or padded to 23, then " |" (a text starting
//               with "#" or "{" is moved right by a blank, see lineStart)
//   key row     the key cut or padded to 8, " : ", the value cut or padded to
//               12, " |"
// Every line ends in CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::datafile {

inline constexpr std::u16string_view kCrLf = u"\r\n";
inline constexpr std::size_t kCellWidth = 23;
inline constexpr std::size_t kKeyWidth = 8;
inline constexpr std::size_t kKeyValueWidth = 12;

// UTF-8 text as UTF-16 on one line: CR and LF become blanks, so that a text
// with a line break cannot split a line of the file.
std::u16string oneLine(std::string_view utf8);

// A text that starts a line: a leading "#" would make the line a comment and
// a leading "{" a section header, so such a text gets a blank in front.
std::u16string lineStart(std::u16string_view text);

// The text cut to its first `width` characters or filled with blanks on the
// right to `width`. A cut never splits a surrogate pair: the lone half becomes
// a blank.
std::u16string fitText(std::u16string_view text, std::size_t width);
// The text right-aligned in `width` characters with blanks; a longer text
// stays whole.
std::u16string alignRight(std::u16string_view text, std::size_t width);

std::u16string decimalText(std::int64_t value);
// The low 4 * digits bits in upper-case hexadecimal, zero-filled.
std::u16string hexText(std::uint32_t value, int digits);
// The low `digits` bits as "0"/"1", the highest first.
std::u16string binaryText(std::uint32_t value, int digits);

// The characters from 1-based `column` on, at most `count` of them (to the end
// of the line when count is npos); empty beyond the line.
std::u16string_view columnText(std::u16string_view line, std::size_t column,
                               std::size_t count = std::u16string_view::npos);
std::u16string_view trimBlanks(std::u16string_view text);
// ASCII letters lower- or upper-cased; everything else unchanged.
std::u16string lowerAscii(std::u16string_view text);
std::u16string upperAscii(std::u16string_view text);

// The decimal number at the start of the text (blanks skipped, 0 when there is
// none), rounded to the nearest integer with ties to even; nothing when it
// lies outside [minimum, maximum].
std::optional<std::int32_t> leadingInteger(std::u16string_view text, std::int64_t minimum = INT32_MIN,
                                           std::int64_t maximum = INT32_MAX);
// One to eight hexadecimal digits as a 32-bit two's-complement value
// ("FF" 255, "FFFFFFFF" -1); nothing for any other text.
std::optional<std::int32_t> hexValue(std::u16string_view digits);
// True when the text is one or more hexadecimal digits and nothing else.
bool isHexDigits(std::u16string_view text);

// The line builders: each appends one line to `buffer`.
void vAddLine(std::u16string& buffer, std::u16string_view text);
void vAddBlankLine(std::u16string& buffer);
void vAddCellLine(std::u16string& buffer, std::u16string_view text);
void vAddKeyRow(std::u16string& buffer, std::u16string_view key, std::u16string_view value);

}  // namespace tev::datafile
