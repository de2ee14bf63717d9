#pragma once
// Decides the character encoding of a text file from its bytes alone.
//
// Sure signs first, in this order: an ISO-2022-JP escape sequence (JIS), a byte
// order mark FF FE or a 00 byte met by the UTF-16 walk (UNICODE), a UTF-8 byte
// order mark met by the UTF-8 walk (UTF8). Otherwise each candidate scores the
// first 1000 bytes (about 50 for one point a byte, 100 for two) and the
// comparison picks UTF7, UTF8 or EUC when it is clearly ahead, SJIS otherwise.

#include <cstdint>
#include <span>
#include <string_view>

namespace tev::services {

enum class EncodingTag { SJIS, JIS, EUC, UNICODE, UTF7, UTF8 };

// "SJIS", "JIS", "EUC", "UNICODE", "UTF7" or "UTF8".
std::string_view encodingTagName(EncodingTag tag);

// A score of 9999 means certain.
inline constexpr std::int16_t kCertainScore = 9999;

struct EncodingScores {
  std::int16_t sjis = 0;
  std::int16_t euc = 0;
  std::int16_t utf7 = 0;
  std::int16_t utf8 = 0;
};

// How many leading bytes take part in the scores.
inline constexpr std::size_t kScanWindow = 1000;

// The ordinary scores of the four candidates (the UTF-8 score is 9999 when its
// walk meets a byte order mark).
EncodingScores scoreEncodings(std::span<const std::uint8_t> bytes);
// True when an ISO-2022-JP escape sequence starts in the scan window.
bool hasJisEscape(std::span<const std::uint8_t> bytes);
// True when the UTF-16 walk meets FF FE or a 00 byte in the scan window.
bool hasUtf16Sign(std::span<const std::uint8_t> bytes);

EncodingTag csDetectEncoding(std::span<const std::uint8_t> bytes);

}  // namespace tev::services
