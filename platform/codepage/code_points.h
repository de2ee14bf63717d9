#pragma once
// Internal to the codepage library: code-point level helpers shared by the
// UTF codecs and the encoders.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::codepage::detail {

// Stands for an input sequence that was not a character (ill-formed UTF-8, a
// lone surrogate). No encoder can map it, so it ends up as the encoder's
// substitute and is counted as unmappable.
inline constexpr char32_t kInvalidInput = 0x110000;

// One step of UTF-8 decoding at `pos`: the code point (or kInvalidInput) and
// how many bytes it took (at least 1, never past the end of `bytes`).
struct Utf8Step {
  char32_t cp;
  std::size_t length;
};
Utf8Step decodeUtf8At(std::string_view bytes, std::size_t pos);

void appendUtf8(std::string& out, char32_t cp);
void appendUtf16(std::u16string& out, char32_t cp);

// Code points of a text; ill-formed parts become kInvalidInput.
std::u32string codePointsOfUtf8(std::string_view utf8);
std::u32string codePointsOfUtf16(std::u16string_view utf16);

// Replaces lone surrogates in decoder output with U+FFFD; returns how many.
std::size_t replaceLoneSurrogates(std::u16string& text);

}  // namespace tev::codepage::detail
