/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: each loop decodes a code point
 * and, apart from an ASCII shortcut, hands it to the append helper of the other encoding. Bad
 * input becomes kReplacement and the loop goes on. The helpers check nothing and rely on the loops
 * to pass valid code points.
 */
#include "platform/automation/text_utf.h"

namespace tev::automation::detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give the pair D83D
    // DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 gives C3 A9: the top bits 3 go in the lead byte, the low six bits 0x29 in the next.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // An upper bound: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 only values past 0x10FFFF, so
    // both fall through to the replacement.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
      appendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    // Take continuation bytes while they fit; a short or bad sequence becomes
    // one replacement for the bytes consumed so far.
    int taken = 1;
    bool bad = false;
    while (taken < length) {
      if (i + taken >= n) {
        bad = true;
        break;
      }
      const auto b = static_cast<unsigned char>(utf8[i + taken]);
      // The offending byte is not consumed and is read again as a lead: C3 41 gives U+FFFD and
      // then 'A'.
      if ((b & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
      ++taken;
    }
    // Catches overlong forms and encoded surrogates. E0 80 80 decodes to 0, below the minimum
    // 0x800, and becomes one replacement for its three bytes.
    if (!bad && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bad = true;
    appendUtf16(out, bad ? kReplacement : cp);
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // The length test must precede the look at the next unit, since a high surrogate may end the
    // text.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // An unpaired half is replaced alone; the unit after it is decoded afresh.
      cp = kReplacement;
    }
    appendUtf8(out, cp);
  }
  return out;
}

}  // namespace tev::automation::detail
