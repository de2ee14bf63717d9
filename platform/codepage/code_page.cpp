/*
 * Routes each conversion to the codec for its page. Encoding first turns the input into code
 * points, with a marker value for ill-formed input, and then passes through encodeCodePoints().
 * Decoding goes to UTF-16, and decodeToUtf8() adds a second step from there unless the input is
 * UTF-8 already. The pages without a codec of their own go through iconv by way of charsetFor().
 * The state kept between calls is the ANSI page number.
 */
#include "platform/codepage/code_page.h"

#include <atomic>

#include "platform/codepage/charsets.h"
#include "platform/codepage/code_points.h"
#include "platform/codepage/iconv_codec.h"
#include "platform/codepage/jis.h"
#include "platform/codepage/utf7.h"

namespace tev::codepage {
namespace {

// Relaxed access is enough: the number stands alone and no other data is published through it.
std::atomic<std::int32_t> ansiPage{static_cast<std::int32_t>(CodePage::ShiftJis)};

// Pairs of bytes as UTF-16LE code units; an odd last byte is a cut-off unit.
void decodeUtf16Le(std::string_view bytes, std::u16string& out, std::size_t& invalid) {
  out.reserve(out.size() + bytes.size() / 2 + 1);
  std::size_t i = 0;
  // The low byte comes first, so 42 30 gives U+3042. With an odd length the loop ends with i on
  // the last byte.
  for (; i + 1 < bytes.size(); i += 2) {
    out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  if (i < bytes.size()) {
    out += kReplacementChar;
    ++invalid;
  }
}

void appendUtf16Le(std::string& out, char16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

BytesResult encodeCodePoints(CodePage page, std::u32string_view codePoints) {
  BytesResult result;
  switch (page) {
    case CodePage::Utf8:
      result.bytes.reserve(codePoints.size());
      for (const char32_t cp : codePoints) {
        // The marker is not a character, so it is counted and then replaced before it can be
        // written.
        if (cp == detail::kInvalidInput) ++result.unmappable;
        detail::appendUtf8(result.bytes, cp == detail::kInvalidInput ? kReplacementChar : cp);
      }
      return result;
    case CodePage::Utf16Le:
      result.bytes.reserve(codePoints.size() * 2);
      for (const char32_t cp : codePoints) {
        if (cp == detail::kInvalidInput) {
          ++result.unmappable;
          appendUtf16Le(result.bytes, kReplacementChar);
        } else if (cp >= 0x10000) {
          // A character above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
          // whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
          appendUtf16Le(result.bytes, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
          appendUtf16Le(result.bytes, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
          appendUtf16Le(result.bytes, static_cast<char16_t>(cp));
        }
      }
      return result;
    case CodePage::Utf7:
      detail::encodeUtf7(codePoints, result.bytes, result.unmappable);
      return result;
    case CodePage::Jis:
      result.ok = detail::encodeJis(codePoints, result.bytes, result.unmappable);
      return result;
    default:
      break;
  }
  const detail::Charset* charset = detail::charsetFor(page);
  result.ok = charset != nullptr && detail::iconvEncode(charset->name, codePoints, result.bytes, result.unmappable);
  // Drops whatever was written before the failure, so a failed result carries no partial bytes or
  // counts.
  if (!result.ok) result = BytesResult{{}, 0, false};
  return result;
}

}  // namespace

std::optional<CodePage> codePageFromNumber(std::int32_t number) {
  // The cast is valid for any number because CodePage has a fixed underlying type; numbers without
  // a case fall through to nullopt.
  switch (static_cast<CodePage>(number)) {
    case CodePage::ShiftJis:
    case CodePage::Gbk:
    case CodePage::Big5:
    case CodePage::Utf16Le:
    case CodePage::Windows1252:
    case CodePage::Jis:
    case CodePage::EucJp:
    case CodePage::Utf7:
    case CodePage::Utf8:
      return static_cast<CodePage>(number);
  }
  return std::nullopt;
}

bool isSupported(CodePage page) {
  switch (page) {
    case CodePage::Utf8:
    case CodePage::Utf16Le:
    case CodePage::Utf7:
      return true;
    case CodePage::Jis:
      // The JIS page needs both charsets, so one missing converter makes it unsupported.
      return detail::iconvAvailable(detail::kShiftJisCharset.name) &&
             detail::iconvAvailable(detail::kEucJpCharset.name);
    default:
      break;
  }
  const detail::Charset* charset = detail::charsetFor(page);
  return charset != nullptr && detail::iconvAvailable(charset->name);
}

Utf16Result decodeToUtf16(CodePage page, std::string_view bytes) {
  Utf16Result result;
  switch (page) {
    case CodePage::Utf8:
      return utf8ToUtf16(bytes);
    case CodePage::Utf16Le:
      decodeUtf16Le(bytes, result.text, result.invalid);
      // The units were copied unchecked, so unpaired surrogates are dealt with afterwards. The
      // bytes 00 D8 41 count twice: once for the lone D800 and once for the cut-off unit.
      result.invalid += detail::replaceLoneSurrogates(result.text);
      return result;
    case CodePage::Utf7:
      detail::decodeUtf7(bytes, result.text, result.invalid);
      result.invalid += detail::replaceLoneSurrogates(result.text);
      return result;
    case CodePage::Jis:
      result.ok = detail::decodeJis(bytes, result.text, result.invalid);
      break;
    default: {
      const detail::Charset* charset = detail::charsetFor(page);
      result.ok = charset != nullptr &&
                  detail::iconvDecode(charset->name, charset->invalidLength, bytes, result.text, result.invalid);
      break;
    }
  }
  if (!result.ok) result = Utf16Result{{}, 0, false};
  return result;
}

Utf8Result decodeToUtf8(CodePage page, std::string_view bytes) {
  if (page == CodePage::Utf8) return sanitizeUtf8(bytes);
  const Utf16Result wide = decodeToUtf16(page, bytes);
  Utf8Result result = utf16ToUtf8(wide.text);  // well-formed: adds no invalid
  // The second step sees U+FFFD as an ordinary character, so the errors found in the first one
  // must be added here.
  result.invalid += wide.invalid;
  result.ok = wide.ok;
  return result;
}

BytesResult encodeFromUtf16(CodePage page, std::u16string_view text) {
  return encodeCodePoints(page, detail::codePointsOfUtf16(text));
}

BytesResult encodeFromUtf8(CodePage page, std::string_view text) {
  return encodeCodePoints(page, detail::codePointsOfUtf8(text));
}

BytesResult encodeExactFromUtf8(CodePage page, std::string_view text) {
  std::u32string codePoints = detail::codePointsOfUtf8(text);
  std::size_t substituted = 0;
  for (char32_t& cp : codePoints) {
    if (cp == detail::kInvalidInput) continue;  // counted by the encoder
    const BytesResult alone = encodeCodePoints(page, std::u32string_view(&cp, 1));
    // The final encoding will replace and count this character itself; marking it here too would
    // count it twice.
    if (!alone.ok || alone.unmappable != 0) continue;  // already a '?'
    const Utf16Result back = decodeToUtf16(page, alone.bytes);
    // The round trip must return the same single character. On page 932 U+00A5 is written as 5C,
    // which reads back as U+005C, so it becomes '?'.
    if (back.ok && back.invalid == 0 && detail::codePointsOfUtf16(back.text) == std::u32string(1, cp)) continue;
    cp = U'?';
    ++substituted;
  }
  BytesResult result = encodeCodePoints(page, codePoints);
  // The encoder sees the '?' put in above as an ordinary character, so those substitutions are
  // added by hand.
  if (result.ok) result.unmappable += substituted;
  return result;
}

CodePage ansiCodePage() { return static_cast<CodePage>(ansiPage.load(std::memory_order_relaxed)); }

void setAnsiCodePage(CodePage page) { ansiPage.store(static_cast<std::int32_t>(page), std::memory_order_relaxed); }

}  // namespace tev::codepage
