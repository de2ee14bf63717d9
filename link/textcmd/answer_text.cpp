/*
 * Turns a decoded answer into the one-line text reply of its command. FormatAnswerText chooses by
 * main code, then hands parameter reads to parameterRead or numberedRead and main code 0x40 to
 * generalCommand. A command with no known reply gives an empty string, which differs from the
 * plain acknowledgement R00. The formatters don't check the answer's layout, so they rely on
 * decodeFields having filled the fields they print. Error answers take a separate way through
 * FormatErrorText.
 */
#include "link/textcmd/answer_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "link/frame/command_codes.h"

namespace tev::link::textcmd {

namespace {

constexpr std::size_t kTextLimit = 254;

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
__attribute__((format(printf, 1, 2))) std::string print(const char* format, ...) {
  char buffer[kTextLimit + 1];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n <= 0) return {};
  // vsnprintf returns the length the full text would have had, so a 300-character result must be
  // limited to the 254 characters really in the buffer.
  return std::string(buffer, std::min(static_cast<std::size_t>(n), kTextLimit));
}

// A text field of `fieldSize` bytes: up to its first zero byte, or whole.
std::string fieldText(std::span<const std::uint8_t> field, std::size_t fieldSize) {
  // Clamped first, because taking more elements than a span holds is undefined.
  field = field.first(std::min(fieldSize, field.size()));
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}
std::string textOf(const DataAnswer& a, std::size_t fieldSize) {
  // Bounded by textSize too: an answer whose layout has no text gives an empty string, even if the
  // array still holds bytes of an earlier answer.
  return fieldText(std::span(a.text).first(std::min(a.textSize, a.text.size())), fieldSize);
}

// The low `count` bits of `value`, highest first, as "1" and "0".
std::string bits(std::int32_t value, int count) {
  std::string s;
  // The shift works on the unsigned value, so negative numbers show their two's complement bits.
  // For value 5 and count 8 the result is 00000101.
  for (int bit = count - 1; bit >= 0; --bit) s.push_back((static_cast<std::uint32_t>(value) >> bit & 1u) ? '1' : '0');
  return s;
}

// The %X conversion expects an unsigned argument.
unsigned hex(std::int32_t v) { return static_cast<unsigned>(v); }

const std::string kOk = "R00";

// Parameter read (main code 0x30), by the display format in hData2; the
// text is the parameter's 12-byte name field.
std::string parameterRead(const DataAnswer& a) {
  const std::string name = textOf(a, kShortTextSize);
  // Points into `name`, which therefore has to live until print has returned.
  const char* n = name.c_str();
  const std::int32_t v = a.w[0];
  switch (a.h[1]) {
    case DATA_DEC: return print("R1D %s:%d", n, v);
    case DATA_BIN8: return print("R1D %s:%s", n, bits(v, 8).c_str());
    case DATA_BIN16: return print("R1D %s:%s", n, bits(v, 16).c_str());
    case DATA_BIN32: return print("R1D %s:%s", n, bits(v, 32).c_str());
    // The precision gives a minimum of digits, not a maximum: 10 prints as 0A, but 0x1FF as 1FF
    // and -1 as FFFFFFFF. The binary formats above do cut to their width.
    case DATA_HEX2: return print("R1H %s:%-2.02X", n, hex(v));
    case DATA_HEX4: return print("R1H %s:%-4.04X", n, hex(v));
    case DATA_HEX8: return print("R1H %s:%-8.08X", n, hex(v));
    case DATA_STR: return print("R1S %s", n);
    // A display format not listed still shows the value, in decimal, under the letter Z.
    default: return print("R1Z %s:%d", n, v);
  }
}

// Fieldbus, base and adjustment parameter reads: number in hData1, display
// format in hData2, value in wData1; no text field.
std::string numberedRead(const DataAnswer& a) {
  const int no = a.h[0];
  const std::int32_t v = a.w[0];
  // Number 7 with value 10 in DATA_HEX4 gives "R2H :7:000A".
  switch (a.h[1]) {
    case DATA_DEC: return print("R2D :%d:%d", no, v);
    case DATA_BIN8: return print("R2D :%d:%s", no, bits(v, 8).c_str());
    case DATA_BIN16: return print("R2D :%d:%s", no, bits(v, 16).c_str());
    case DATA_BIN32: return print("R2D :%d:%s", no, bits(v, 32).c_str());
    case DATA_HEX2: return print("R2H :%d:%-2.02X", no, hex(v));
    case DATA_HEX4: return print("R2H :%d:%-4.04X", no, hex(v));
    case DATA_HEX8: return print("R2H :%d:%-8.08X", no, hex(v));
    case DATA_STR: return print("R2S :%d:", no);  // these answers carry no text
    default: return print("R2Z :%d:%d", no, v);
  }
}

// The commands of main code 0x40, by sub code.
std::string generalCommand(const DataAnswer& a) {
  const int h1 = a.h[0];
  const int h2 = a.h[1];
  const int h3 = a.h[2];
  const int h4 = a.h[3];
  const std::int32_t w1 = a.w[0];
  const std::int32_t w2 = a.w[1];
  switch (a.subCode) {
    case 1: case 2: case 3: case 4: case 5: case 8: case 10: case 11: case 13: case 14: case 16: case 17:
    case 19: case 71: case 73: case 75: case 76: case 77: case 79: case 99:
      return kOk;
    case 18: return print("R3D :%d:%d:%d", h1, h2, w1);
    case 44: case 94: case 95: return print("R1S :%s", textOf(a, kLongTextSize).c_str());
    case 50: case 51:
      if (h1 == 0) return kOk;
      // With w1 = 5 and w2 = 1 the text starts "ERR05.1 ". The 00 at the end is fixed here, while
      // sub codes 52 and 53 print hData2 in that place.
      return print("ERR%-2.02d.%-1.01d %s:00", w1, w2, textOf(a, kShortTextSize).c_str());
    case 52: case 53:
      if (h1 == 0) return kOk;
      return print("ERR%-2.02d.%-1.01d %s:%02X", w1, w2, textOf(a, kShortTextSize).c_str(), hex(h2));
    case 54:
      if (h1 == 0) return kOk;
      // The two numbers stand together without a separator: 3 and 12 print as 0312.
      return print("R5S :%-2.02d%-2.02d:ERR%-2.02d.%-1.01d %s:00", h1, h2, w1, w2,
                   textOf(a, kShortTextSize).c_str());
    case 55:
      if (h1 == 0) return kOk;
      // hData1 packs two bytes: the low one is printed first in decimal, the high one last in hex.
      // For 0x0203 these are 03 and 02. The mask after the shift removes the sign bits of a
      // negative value.
      return print("R5S :%-2.02d:%-2.02d:ERR%-2.02d.%-1.01d %s:%-2.02X", h1 & 0xFF, h2, w1, w2,
                   textOf(a, kShortTextSize).c_str(), hex(h1 >> 8 & 0xFF));
    case 64: return print("R4H :%08X:%08X:%08X:%08X", hex(w1), hex(w2), hex(a.w[2]), hex(a.w[3]));
    case 72: case 78: return print("R2H :%-8.08X:%-8.08X", hex(w1), hex(w2));
    case 74: return print("R6D :%d:%d:%d:%d:%d:%d:%d", h1, h2, h3, w1, w2, a.w[2], a.w[3]);
    case 80: return print("R4D :%d:%d:%d:%d", h1, h2, h3, w1);
    case 81: return print("R1D :%d", h1);
    case 84: return print("R4D :%d:%d:%d:%d", h1, h2, h3, h4);
    // An unlisted sub code gives no text at all rather than R00.
    default: return {};
  }
}

}  // namespace

std::string FormatAnswerText(const DataAnswer& a) {
  const int sub = a.subCode;
  switch (a.mainCode) {
    case 0x20: case 0x24: return kOk;             // parameter write, calculate
    case 0x30: return parameterRead(a);
    case 0x40: return generalCommand(a);
    case 0x81: return sub <= 1 ? kOk : std::string{};   // servo on, off
    case 0x90: return sub <= 2 ? kOk : std::string{};   // GMS, GMSX, GMSM
    case 0x91:                                           // CPW; CPR, CMR
      if (sub == 0) return kOk;
      // Sub codes 1 and 2 are reads and carry a number and a value.
      return sub <= 2 ? numberedRead(a) : std::string{};
    case 0x95: return sub <= 1 ? kOk : std::string{};   // DAO, DAW
    case 0xA0:                                           // record file
      if (sub <= 3) return kOk;
      if (sub != 4) return {};
      // Only sub code 4 has a result to show, and only when hData1 is not 0.
      return a.h[0] == 0 ? kOk : print("R2D :%d:%d", a.w[0], a.w[1]);
    case 0xA1:                                           // string registers
      if (sub > 7) return {};
      // Even sub codes (0, 2, 4, 6) are only acknowledged; odd ones return up to 24 bytes of text.
      return sub % 2 == 0 ? kOk : print("R1S %s", textOf(a, kLongTextSize).c_str());
    case 0xA2: case 0xA3:                                // base, adjustment parameters
      if (sub == 0) return kOk;
      return sub == 1 ? numberedRead(a) : std::string{};
    // The mask is needed because the precision does not shorten: without it -1 would print eight
    // digits instead of FF.
    case 0xC0: return print("R1 :%-2.02X", hex(a.w[0] & 0xFF));
    case 0xC1: return print("R1 :%-4.04X", hex(a.w[0] & 0xFFFF));
    case 0xC2: return print("R1 :%-8.08X", hex(a.w[0]));
    case 0xC8: case 0xC9: case 0xCA: return "R";
    default: return {};
  }
}

std::string FormatErrorText(std::int32_t topCode, std::int32_t mainError, std::int32_t subError,
                            std::span<const std::uint8_t> prompt) {
  const std::string text = fieldText(prompt, kShortTextSize);
  // Top code 1 gives the ERR prefix and any other value ALM. For 1, 10, 2 and prompt "X" the text
  // is "ERR10.2 X".
  return topCode == 1 ? print("ERR%-2.02d.%-1.01d %s", mainError, subError, text.c_str())
                      : print("ALM%-2.02d.%-1.01d %s", mainError, subError, text.c_str());
}

}  // namespace tev::link::textcmd
