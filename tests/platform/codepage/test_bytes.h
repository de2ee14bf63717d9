/*
 * Converts spaced hex to raw bytes and back, so that tests compare byte strings as readable text.
 */
#pragma once
// Byte strings for the codepage tests, written as hex ("93 FA 96 7B").

#include <string>
#include <string_view>

namespace tev::codepage::test {

inline std::string hex(std::string_view text) {
  std::string bytes;
  int high = -1;
  for (const char c : text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    // Other characters are skipped without clearing a pending high digit, so "4 1" still gives
    // 0x41.
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  // A last digit without a partner is dropped: "41 5" gives one byte.
  return bytes;
}

inline std::string toHex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

}  // namespace tev::codepage::test
