#pragma once
// UTF-8 <-> UTF-16 conversion without iconv. Every string that crosses an
// automation boundary is UTF-16; files, settings and logs are UTF-8, so these
// run everywhere and must never fail: an invalid sequence becomes U+FFFD
// (one per maximal ill-formed subpart of UTF-8, one per lone surrogate of
// UTF-16), is counted, and the conversion carries on to the end.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::codepage {

// The replacement for a sequence that cannot be decoded.
inline constexpr char16_t kReplacementChar = u'\uFFFD';

// The first and the second unit of a UTF-16 surrogate pair.
constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decoded text in UTF-16 and how many invalid input sequences were replaced.
// `ok` is false only when the conversion could not run at all (a code page that
// this platform cannot convert); the text is then empty.
struct Utf16Result {
  std::u16string text;
  std::size_t invalid = 0;
  bool ok = true;
};

// Decoded text in UTF-8; otherwise as Utf16Result.
struct Utf8Result {
  std::string text;
  std::size_t invalid = 0;
  bool ok = true;
};

Utf16Result utf8ToUtf16(std::string_view utf8);
Utf8Result utf16ToUtf8(std::u16string_view utf16);

// Makes well-formed UTF-8 of arbitrary bytes (invalid sequences -> U+FFFD).
Utf8Result sanitizeUtf8(std::string_view bytes);

// Short forms for callers that only want the text.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace tev::codepage
