/*
 * Guesses a text's encoding by walking its first bytes several times. csDetectEncoding tries the
 * JIS and UTF-16 signs first, and only bytes without them reach the scoring. There each
 * candidate's walk adds up points, as a rule two a byte for a sequence that fits its pattern and
 * one a byte for plain ASCII, and scoreOf relates the sums to the same window so that they can be
 * compared. lastScored needs at least one byte, so its callers deal with empty input before they
 * use it.
 */
#include "tool/services/text/encoding_detect.h"

#include <algorithm>
#include <array>

namespace tev::services {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool in(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) { return b >= lo && b <= hi; }

// Index of the last byte that is scored.
std::size_t lastScored(Bytes bytes) { return std::min(bytes.size(), kScanWindow) - 1; }

// points * 100 / (2 * window), rounded to the nearest whole number, halves to even.
std::int16_t scoreOf(long points, std::size_t window) {
  // 5 points over 4 bytes are 500 / 8 = 62.5 and give 62; 7 points are 87.5 and give 88.
  long num = points * 100;
  long den = 2 * static_cast<long>(window);
  long q = num / den;
  long twiceRest = 2 * (num % den);
  if (twiceRest > den || (twiceRest == den && (q % 2) != 0)) ++q;
  return static_cast<std::int16_t>(q);
}

// True when the `count` bytes after position i exist and all lie in lo..hi.
bool followedBy(Bytes bytes, std::size_t i, std::size_t count, std::uint8_t lo, std::uint8_t hi) {
  if (i + count >= bytes.size()) return false;
  for (std::size_t k = 1; k <= count; ++k) {
    if (!in(bytes[i + k], lo, hi)) return false;
  }
  return true;
}

long shiftJisPoints(Bytes bytes, std::size_t last) {
  long points = 0;
  for (std::size_t i = 0; i <= last;) {
    std::uint8_t b = bytes[i];
    // A lead byte without a fitting second byte earns nothing, and the walk goes on at the very
    // next byte.
    if (in(b, 0x81, 0x9F) || in(b, 0xE0, 0xEF)) {
      if (i + 1 < bytes.size() && (in(bytes[i + 1], 0x40, 0x7E) || in(bytes[i + 1], 0x80, 0xFC))) {
        points += 4;
        i += 2;
        continue;
      }
    } else if (in(b, 0xA1, 0xDF) || b <= 0x7F) {
      points += 1;
    }
    ++i;
  }
  return points;
}

long eucPoints(Bytes bytes, std::size_t last) {
  long points = 0;
  for (std::size_t i = 0; i <= last;) {
    std::uint8_t b = bytes[i];
    if (b == 0x8E && followedBy(bytes, i, 1, 0xA1, 0xDF)) {
      points += 4;
      i += 2;
    } else if (b == 0x8F && followedBy(bytes, i, 2, 0xA1, 0xFE)) {
      points += 6;
      i += 3;
    } else if (in(b, 0xA1, 0xFE) && followedBy(bytes, i, 1, 0xA1, 0xFE)) {
      points += 4;
      i += 2;
    } else {
      if (b <= 0x7F) points += 1;
      ++i;
    }
  }
  return points;
}

// Returns -1 when the walk meets a byte order mark.
long utf8Points(Bytes bytes, std::size_t last) {
  struct Lead {
    std::uint8_t lo, hi;
    std::size_t follow;
    long points;
  };
  static constexpr std::array<Lead, 5> kLeads{{
      {0xFC, 0xFF, 5, 12},
      {0xF8, 0xFB, 4, 10},
      {0xF0, 0xF7, 3, 8},
      {0xE0, 0xEF, 2, 6},
      {0xC0, 0xDF, 1, 4},
  }};
  long points = 0;
  for (std::size_t i = 0; i <= last;) {
    std::uint8_t b = bytes[i];
    // The mark counts wherever the walk stands at its first byte, not just at the start of the
    // text.
    if (b == 0xEF && i + 2 < bytes.size() && bytes[i + 1] == 0xBB && bytes[i + 2] == 0xBF) return -1;
    bool matched = false;
    for (const Lead& lead : kLeads) {
      if (in(b, lead.lo, lead.hi) && followedBy(bytes, i, lead.follow, 0x80, 0xBF)) {
        points += lead.points;
        i += lead.follow + 1;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (b <= 0x7F) points += 1;
    ++i;
  }
  return points;
}

bool isBase64(std::uint8_t b) {
  return in(b, 'A', 'Z') || in(b, 'a', 'z') || in(b, '0', '9') || b == '+' || b == '/';
}

long utf7Points(Bytes bytes, std::size_t last) {
  long points = 0;
  long run = 0;
  bool inside = false;
  for (std::size_t i = 0; i <= last; ++i) {
    std::uint8_t b = bytes[i];
    if (b == '+') {
      run = 1;
      inside = true;
    } else if (b == '-') {
      // The run counts the '+' and the base64 characters after it, and pays only here: "+AGE-" has
      // run 4 and earns (4 + 1) * 2 = 10 points for 5 bytes. A run still open at the end of the
      // window earns nothing.
      if (run > 0) points += (run + 1) * 2;
      run = 0;
      inside = false;
    } else if (inside) {
      if (isBase64(b)) ++run;
    } else if (b <= 0x7F) {
      points += 1;
    }
  }
  return points;
}

}  // namespace

std::string_view encodingTagName(EncodingTag tag) {
  switch (tag) {
    case EncodingTag::SJIS: return "SJIS";
    case EncodingTag::JIS: return "JIS";
    case EncodingTag::EUC: return "EUC";
    case EncodingTag::UNICODE: return "UNICODE";
    case EncodingTag::UTF7: return "UTF7";
    case EncodingTag::UTF8: return "UTF8";
  }
  return "SJIS";
}

bool hasJisEscape(Bytes bytes) {
  if (bytes.size() < 3) return false;
  static constexpr std::array<std::array<std::uint8_t, 2>, 6> kTails{{
      {0x28, 0x42}, {0x28, 0x4A}, {0x28, 0x49}, {0x24, 0x40}, {0x24, 0x42}, {0x24, 0x44}}};
  // Stopping at size - 3 keeps i + 2 inside the data.
  std::size_t last = std::min(lastScored(bytes), bytes.size() - 3);
  for (std::size_t i = 0; i <= last; ++i) {
    if (bytes[i] != 0x1B) continue;
    for (const auto& tail : kTails) {
      if (bytes[i + 1] == tail[0] && bytes[i + 2] == tail[1]) return true;
    }
  }
  return false;
}

bool hasUtf16Sign(Bytes bytes) {
  if (bytes.empty()) return false;
  std::size_t n = bytes.size();
  std::size_t last = lastScored(bytes);
  // The walk mostly steps by two bytes, so FF FE counts only where a step begins: 41 FF FE 41
  // gives no sign.
  for (std::size_t i = 0; i <= last; ++i) {
    std::uint8_t b = bytes[i];
    if ((b == 0xFF && i + 1 < n && bytes[i + 1] == 0xFE) || b == 0x00) return true;
    if (in(b, 0xD8, 0xDF)) {
      // The two bytes after a surrogate byte are passed over untested.
      if (i + 2 < n) i += 2;
    } else if (i + 1 < n && bytes[i + 1] != 0x00) {
      // The next byte is stepped over only when it is not 00; a 00 is left for the following step,
      // which then finds it.
      ++i;
    }
  }
  return false;
}

EncodingScores scoreEncodings(Bytes bytes) {
  EncodingScores scores;
  if (bytes.empty()) return scores;
  std::size_t last = lastScored(bytes);
  std::size_t window = last + 1;
  scores.sjis = scoreOf(shiftJisPoints(bytes, last), window);
  scores.euc = scoreOf(eucPoints(bytes, last), window);
  scores.utf7 = scoreOf(utf7Points(bytes, last), window);
  long utf8 = utf8Points(bytes, last);
  scores.utf8 = utf8 < 0 ? kCertainScore : scoreOf(utf8, window);
  return scores;
}

EncodingTag csDetectEncoding(Bytes bytes) {
  if (bytes.empty()) return EncodingTag::SJIS;
  if (hasJisEscape(bytes)) return EncodingTag::JIS;
  if (hasUtf16Sign(bytes)) return EncodingTag::UNICODE;
  EncodingScores s = scoreEncodings(bytes);
  if (s.utf8 == kCertainScore) return EncodingTag::UTF8;
  // Plain ASCII without '+' or '-' scores 50 for all four, so it enters here on the tie, and the
  // test for more than 50 makes it SJIS.
  if (s.utf7 >= s.sjis && s.utf7 >= s.euc && s.utf7 >= s.utf8) {
    return s.utf7 > 50 ? EncodingTag::UTF7 : EncodingTag::SJIS;
  }
  // E3 81 82 scores 100 as UTF-8 and 67 as Shift-JIS (one pair, 4 points over 3 bytes), so UTF8
  // wins; a tie with Shift-JIS or EUC falls through to SJIS.
  if (s.utf8 > s.sjis && s.utf8 > s.euc && s.utf8 > s.utf7) return EncodingTag::UTF8;
  // A4 A2 scores 100 as EUC but 50 as Shift-JIS, where it is two single-byte characters.
  if (s.euc > s.sjis && s.euc > s.utf7 && s.euc > s.utf8) return EncodingTag::EUC;
  return EncodingTag::SJIS;
}

}  // namespace tev::services
