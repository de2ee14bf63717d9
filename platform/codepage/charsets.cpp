/*
 * Pairs code pages with the iconv charset that converts them and with a function that measures a
 * bad sequence, so that decoding can resume behind it. charsetFor() makes the choice, and its
 * nullptr tells callers that no iconv charset belongs to the page.
 */
#include "platform/codepage/charsets.h"

namespace tev::codepage::detail {
namespace {

// Plain char may be signed; without the cast a byte like 0x81 could turn negative and miss every
// range test. The caller must keep pos inside the text.
unsigned char at(std::string_view bytes, std::size_t pos) { return static_cast<unsigned char>(bytes[pos]); }

// A lead byte and a following trail byte are one character; anything else is
// one byte.
template <bool (*IsLead)(unsigned char), bool (*IsTrail)(unsigned char)>
std::size_t doubleByteLength(std::string_view bytes, std::size_t pos) {
  // In CP932, 81 40 counts as two bytes but 81 20 as one, so the space after a stray lead byte is
  // still read as a character.
  return IsLead(at(bytes, pos)) && pos + 1 < bytes.size() && IsTrail(at(bytes, pos + 1)) ? 2 : 1;
}

// The gap between the ranges holds the single-byte half-width katakana, A1-DF.
bool shiftJisLead(unsigned char b) { return in(b, 0x81, 0x9F) || in(b, 0xE0, 0xFC); }
bool shiftJisTrail(unsigned char b) { return in(b, 0x40, 0x7E) || in(b, 0x80, 0xFC); }
bool gbkLead(unsigned char b) { return in(b, 0x81, 0xFE); }
bool gbkTrail(unsigned char b) { return in(b, 0x40, 0x7E) || in(b, 0x80, 0xFE); }
bool big5Lead(unsigned char b) { return in(b, 0x81, 0xFE); }
bool big5Trail(unsigned char b) { return in(b, 0x40, 0x7E) || in(b, 0xA1, 0xFE); }

// EUC-JP: 8E kana, 8F + two bytes (JIS X 0212), or two bytes A1-FE.
std::size_t eucJpLength(std::string_view bytes, std::size_t pos) {
  const unsigned char b = at(bytes, pos);
  std::size_t max = 1;
  if (b == 0x8E || in(b, 0xA1, 0xFE)) max = 2;
  if (b == 0x8F) max = 3;
  // Stops at the first byte that cannot continue the character: 8F A1 41 gives 2, and the 41 is
  // read on its own.
  std::size_t len = 1;
  while (len < max && pos + len < bytes.size() && in(at(bytes, pos + len), 0xA1, 0xFE)) ++len;
  return len;
}

std::size_t singleByteLength(std::string_view, std::size_t) { return 1; }

const Charset kGbkCharset{"CP936", doubleByteLength<gbkLead, gbkTrail>};
const Charset kBig5Charset{"CP950", doubleByteLength<big5Lead, big5Trail>};
const Charset kWindows1252Charset{"CP1252", singleByteLength};

}  // namespace

// Outside the unnamed namespace because the header declares these two extern; isSupported() uses
// them directly for JIS.
const Charset kShiftJisCharset{"CP932", doubleByteLength<shiftJisLead, shiftJisTrail>};
const Charset kEucJpCharset{"EUC-JP-MS", eucJpLength};

const Charset* charsetFor(CodePage page) {
  switch (page) {
    case CodePage::ShiftJis: return &kShiftJisCharset;
    case CodePage::EucJp: return &kEucJpCharset;
    case CodePage::Gbk: return &kGbkCharset;
    case CodePage::Big5: return &kBig5Charset;
    case CodePage::Windows1252: return &kWindows1252Charset;
    case CodePage::Utf16Le:
    case CodePage::Jis:
    case CodePage::Utf7:
    case CodePage::Utf8:
      break;
  }
  // Also reached by a number cast to CodePage that matches no enumerator.
  return nullptr;
}

}  // namespace tev::codepage::detail
