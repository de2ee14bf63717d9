/*
 * Converts between UTF-8, UTF-16 and code points, replacing ill-formed input rather than failing
 * on it. Each walk over UTF-8 goes through decodeUtf8At, which reports one character or one
 * ill-formed stretch with a length of at least 1, so the loops are sure to advance. UTF-16 input
 * is first paired up into code points, with kInvalidInput marking lone surrogates. The public
 * conversions turn that mark into U+FFFD and count it. No state is kept between calls.
 */
#include "platform/codepage/utf.h"

#include "platform/codepage/code_points.h"

namespace tev::codepage {
namespace detail {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Well-formed sequences (lead byte, then the allowed range of the second byte;
// every later byte is 80..BF). A sequence that breaks off is replaced as one
// unit up to the byte that broke it, which then starts the next step.
Utf8Step decodeUtf8At(std::string_view bytes, std::size_t pos) {
  // `pos` must be below bytes.size(); it is not checked here, and the calling loops ensure it.
  const auto b0 = static_cast<unsigned char>(bytes[pos]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {kInvalidInput, 1};  // stray continuation byte or impossible lead
  }
  std::size_t len = 1;
  for (std::size_t k = 0; k < need; ++k) {
    if (pos + len >= bytes.size()) return {kInvalidInput, len};
    const auto b = static_cast<unsigned char>(bytes[pos + len]);
    // The narrowed range applies to the second byte only. For E2 82 41, 82 is accepted and 41 is
    // not, so the result is kInvalidInput with length 2, and 41 is decoded next as 'A'.
    if (k == 0 ? (b < lo || b > hi) : !isContinuation(b)) return {kInvalidInput, len};
    // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
    ++len;
  }
  return {cp, len};
}

// Takes any `cp` without a check, so callers must swap kInvalidInput for kReplacementChar first;
// otherwise it would come out as F4 90 80 80, which decodeUtf8At rejects.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // The 20 bits left after the subtraction are split ten and ten: U+1F600 gives 0xF600, hence
    // D83D and DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::u32string codePointsOfUtf8(std::string_view utf8) {
  std::u32string out;
  // A step takes at least one byte and yields one code point, so this is enough for any input.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Step step = decodeUtf8At(utf8, i);
    out += step.cp;
    i += step.length;
  }
  return out;
}

std::u32string codePointsOfUtf16(std::u16string_view utf16) {
  std::u32string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t u = utf16[i];
    if (isHighSurrogate(u) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
      out += 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      // The low half is already used; without this step it would be met again and reported as a
      // lone surrogate.
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      out += kInvalidInput;
    } else {
      out += u;
    }
  }
  return out;
}

// Works in place: one unit replaces one unit, so the length and the positions of all other units
// stay the same.
std::size_t replaceLoneSurrogates(std::u16string& text) {
  std::size_t replaced = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      text[i] = kReplacementChar;
      ++replaced;
    }
  }
  return replaced;
}

}  // namespace detail

Utf16Result utf8ToUtf16(std::string_view utf8) {
  Utf16Result result;
  result.text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const detail::Utf8Step step = detail::decodeUtf8At(utf8, i);
    if (step.cp == detail::kInvalidInput) {
      result.text += kReplacementChar;
      ++result.invalid;
    } else {
      detail::appendUtf16(result.text, step.cp);
    }
    i += step.length;
  }
  return result;
}

Utf8Result utf16ToUtf8(std::u16string_view utf16) {
  Utf8Result result;
  // Three bytes per unit is the upper bound: a unit outside a pair, or its U+FFFD, needs at most
  // three, and a pair needs four for two units.
  result.text.reserve(utf16.size() * 3);
  for (const char32_t cp : detail::codePointsOfUtf16(utf16)) {
    if (cp == detail::kInvalidInput) {
      detail::appendUtf8(result.text, kReplacementChar);
      ++result.invalid;
    } else {
      detail::appendUtf8(result.text, cp);
    }
  }
  return result;
}

Utf8Result sanitizeUtf8(std::string_view bytes) {
  Utf8Result result;
  // Only a starting size, since a single bad byte grows to the three bytes of U+FFFD.
  result.text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const detail::Utf8Step step = detail::decodeUtf8At(bytes, i);
    if (step.cp == detail::kInvalidInput) {
      detail::appendUtf8(result.text, kReplacementChar);
      ++result.invalid;
    } else {
      // A well-formed sequence is copied as it stands, so valid input comes back byte for byte.
      result.text.append(bytes.substr(i, step.length));
    }
    i += step.length;
  }
  return result;
}

std::u16string toUtf16(std::string_view utf8) { return utf8ToUtf16(utf8).text; }

std::string toUtf8(std::u16string_view utf16) { return utf16ToUtf8(utf16).text; }

}  // namespace tev::codepage
