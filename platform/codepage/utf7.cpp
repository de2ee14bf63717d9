/*
 * Reads and writes UTF-7, in which ASCII stands for itself and other text is carried as base64
 * runs of UTF-16 units between '+' and '-'. Both directions use a small bit accumulator that
 * starts empty with each run, so nothing carries over from one run or call to the next. Broken
 * input is replaced by U+FFFD and counted, and the loop goes on.
 */
#include "platform/codepage/utf7.h"

#include <cstdint>

#include "platform/codepage/code_points.h"
#include "platform/codepage/utf.h"

namespace tev::codepage::detail {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kBase64; -1 marks a byte that ends a run, '-' included.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Characters written as themselves: RFC 2152's set D and the white space.
bool isDirect(char32_t cp) {
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9')) return true;
  switch (cp) {
    case '\'': case '(': case ')': case ',': case '-': case '.': case '/': case ':': case '?':
    case ' ': case '\t': case '\r': case '\n':
      return true;
    default:
      return false;
  }
}

}  // namespace

void decodeUtf7(std::string_view bytes, std::u16string& out, std::size_t& invalid) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) {
      out += kReplacementChar;
      ++invalid;
      ++i;
      continue;
    }
    // Reading is more lenient than writing: any ASCII byte but '+' is taken as itself, even one
    // that isDirect would refuse.
    if (b != '+') {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    ++i;
    if (i < n && bytes[i] == '-') {
      out += u'+';
      ++i;
      continue;
    }
    // A base64 run of UTF-16 code units, ended by any other byte; a '-' that
    // ends it is absorbed.
    std::uint32_t bits = 0;
    int bitCount = 0;
    int value = 0;
    const std::size_t runStart = i;
    while (i < n && (value = base64Value(bytes[i])) >= 0) {
      bits = (bits << 6) | static_cast<std::uint32_t>(value);
      bitCount += 6;
      if (bitCount >= 16) {
        bitCount -= 16;
        // "+AGE-" supplies 18 bits, 0x0184; the upper 16 are 0x0061, 'a', and two zero bits of
        // padding remain.
        out += static_cast<char16_t>((bits >> bitCount) & 0xFFFF);
      }
      // Drops the bits already written, so that the final check sees only the left-over ones and
      // the accumulator never holds more than 21.
      bits &= (1u << bitCount) - 1;
      ++i;
    }
    // Left-over bits must be fewer than six and all zero, else a code unit was
    // lost; a '+' that opens nothing (not even "+-") is broken as well.
    const bool empty = i == runStart && (i == n || bytes[i] != '-');
    // "+AGF-" leaves the bits 01 and "+AGEA-" leaves eight bits, so each gives 'a' followed by
    // U+FFFD.
    if (bitCount >= 6 || bits != 0 || empty) {
      out += kReplacementChar;
      ++invalid;
    }
    if (i < n && bytes[i] == '-') ++i;
  }
}

void encodeUtf7(std::u32string_view codePoints, std::string& out, std::size_t& unmappable) {
  std::size_t i = 0;
  while (i < codePoints.size()) {
    const char32_t cp = codePoints[i];
    if (isDirect(cp)) {
      out += static_cast<char>(cp);
      ++i;
      continue;
    }
    if (cp == '+') {
      out += "+-";
      ++i;
      continue;
    }
    std::u16string units;
    // Neighbouring characters share one run; kInvalidInput is not direct either, so it always
    // arrives here.
    while (i < codePoints.size() && !isDirect(codePoints[i]) && codePoints[i] != '+') {
      if (codePoints[i] == kInvalidInput) {
        units += kReplacementChar;
        ++unmappable;
      } else {
        appendUtf16(units, codePoints[i]);
      }
      ++i;
    }
    out += '+';
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char16_t u : units) {
      bits = (bits << 16) | u;
      bitCount += 16;
      while (bitCount >= 6) {
        bitCount -= 6;
        out += kBase64[(bits >> bitCount) & 0x3F];
      }
      bits &= (1u << bitCount) - 1;
    }
    // Pads the last digit with zero bits, as decodeUtf7 expects: U+00E9 leaves 1001, which becomes
    // 100100, 'k', giving "+AOk-".
    if (bitCount > 0) out += kBase64[(bits << (6 - bitCount)) & 0x3F];
    // Written even before a character that would end the run by itself, so a following letter or
    // '-' is not read as part of it.
    out += '-';
  }
}

}  // namespace tev::codepage::detail
