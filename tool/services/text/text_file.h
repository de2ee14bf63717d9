#pragma once
// The one reader of the program's text files. It takes the whole file as bytes,
// decides the encoding from the bytes alone (encoding_detect.h), converts to
// UTF-16 and makes every line end CR LF. Six encodings are read: Shift-JIS (code
// page 932), JIS (50221), UTF-16 little-endian, UTF-7, UTF-8; EUC-JP is refused
// with a message and gives no text.
//
// Also here: the byte form in which the program writes its own text files
// (UTF-16 little-endian, with or without the mark FF FE).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "tool/services/text/encoding_detect.h"

namespace tev::services {

// The refusal message of an EUC file (its title is the program's title).
inline constexpr std::string_view kEucRefusedMessage = "EUCはサポートされていません";

// Why a file could not be read (language tables): "%1 is a folder, not a
// file.", "Cannot open %1: %2" (the system's reason), "Cannot read %1.", "%1 is
// empty.", with the file's path for %1.
inline constexpr std::int32_t kTextReadIsFolder = 7726;
inline constexpr std::int32_t kTextReadCannotOpen = 7727;
inline constexpr std::int32_t kTextReadFailed = 7728;
inline constexpr std::int32_t kTextReadEmpty = 7729;

struct TextFileResult {
  // False when the file could not be opened or read, or holds no byte: the read
  // fault that callers turn into a failed load.
  bool ok = false;
  std::u16string text;
  EncodingTag encoding = EncodingTag::SJIS;
  std::string error;  // why `ok` is false, in the user's language

  // The text as UTF-8 (invalid UTF-16 becomes U+FFFD).
  std::string utf8() const;
};

TextFileResult csReadTextFile(const std::filesystem::path& path);

// Steps 3 and 4 of the reader on bytes already in memory: converts by the tag
// and makes the line ends uniform. EUC gives the empty text without a message.
std::u16string decodeText(std::span<const std::uint8_t> bytes, EncodingTag tag);

// Converts through a Windows code page (932, 50221, 65000, 65001, ...); the empty
// text when the page is unknown or the conversion fails.
std::u16string csBytesToText(std::int32_t codePage, std::span<const std::uint8_t> bytes);

// The text's UTF-16 little-endian code units, after FF FE when `withMark` is set.
std::string byTextToBytes(std::u16string_view text, bool withMark);
// The same for UTF-8 text.
std::string byTextToBytes(std::string_view utf8, bool withMark);

// First every CR LF becomes LF, then every LF becomes CR LF; a lone CR stays.
std::u16string uniformLineEnds(std::u16string_view text);

}  // namespace tev::services
