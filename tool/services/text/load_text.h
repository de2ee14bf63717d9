#pragma once
// What the loaders of the program's own text files (the oscilloscope's
// condition files, the frequency-response CSV files, the drive data files)
// share when they refuse a file: the reason as a message of the message table with its places filled
// (a line number, a field, counts), and the first checks of the file's text
// (it opens, it is not empty, it is text in a coding the reader reads, no line
// holds a character that is not text).
//
// A loader reads the whole file into a value of its own and changes what the
// window shows only when the file was read; a refused file says why.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tool/services/text/encoding_detect.h"

namespace tev::services {

// The reasons' messages. "%1" is the line number where a line is named.
inline constexpr std::int32_t kMsgLoadEmpty = 100;         // the file is empty
inline constexpr std::int32_t kMsgLoadNotOpened = 101;     // the file could not be opened
inline constexpr std::int32_t kMsgLoadNoTextCoding = 102;  // not text in a coding the reader reads
inline constexpr std::int32_t kMsgLoadNotText = 103;       // line %1 holds characters that are not text
inline constexpr std::int32_t kMsgLoadNotANumber = 106;    // line %1: %2 is not a number
inline constexpr std::int32_t kMsgLoadOutOfRange = 107;    // line %1: %2 is out of range
inline constexpr std::int32_t kMsgLoadLineEnds = 108;      // line %1 ends before %2
inline constexpr std::int32_t kMsgLoadFieldCount = 109;    // line %1 holds %2 of %3 fields
inline constexpr std::int32_t kMsgLoadNoSection = 110;     // the file has no %1 section
inline constexpr std::int32_t kMsgLoadShortSection = 111;  // the %1 section ends after %2 of %3 lines

// Why a file was refused: a message and the values of its places.
struct LoadRefusal {
  std::int32_t message = 0;
  std::string place1{};
  std::string place2{};
  std::string place3{};

  // The message in the current language with its places filled.
  std::string text() const;
};

// A refusal that names line `line` (1-based) and up to two more values.
LoadRefusal lineRefusal(std::int32_t message, std::int32_t line, std::string_view value1 = {},
                        std::string_view value2 = {});

struct LoadText {
  std::u16string text{};  // with CR LF line ends
  EncodingTag encoding = EncodingTag::SJIS;
  std::optional<LoadRefusal> refusal{};  // set when the file is refused
};

// The file's text as the program's text reader gives it, or the refusal: the
// file does not open (missing, a folder, unreadable), is empty (no byte, a
// byte-order mark alone, or blank lines only), or is not text in a coding the
// reader reads (an EUC file, which the reader refuses with its own message).
// The characters are checked by firstNonTextLine.
LoadText readLoadText(const std::filesystem::path& path);

// The 1-based number of the first line of `text` (CR LF line ends) that holds
// a character that is not text: a control character other than tab, CR and
// LF, a lone surrogate, U+FFFD (a byte that did not convert), U+FFFE or U+FFFF.
// Nothing when every character is text.
std::optional<std::int32_t> firstNonTextLine(std::u16string_view text);

// A number field: its text read whole as a decimal number (blanks around it
// are allowed), or why not. `integer` fields round to the nearest integer,
// halves to the even one, and must fit 32 bits; every number must be finite.
enum class NumberVerdict { Number, NotANumber, OutOfRange };
struct FieldNumber {
  NumberVerdict verdict = NumberVerdict::NotANumber;
  double value = 0.0;
};
FieldNumber readFieldNumber(std::string_view text, bool integer);

}  // namespace tev::services
