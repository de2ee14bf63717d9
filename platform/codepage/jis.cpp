#include "platform/codepage/jis.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/codepage/charsets.h"
#include "platform/codepage/utf.h"

namespace tev::codepage::detail {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kShiftOut = 0x0E;
constexpr unsigned char kShiftIn = 0x0F;

// The character set designated to G0.
enum class G0 { Ascii, Katakana, Jis0208, Jis0212 };

// Recognises an escape sequence at `pos` (which holds ESC). Returns its length,
// 0 when it is none we know; `designated` is empty for ESC & @, which only
// announces a revision of JIS X 0208.
std::size_t parseEscape(std::string_view bytes, std::size_t pos, std::optional<G0>& designated) {
  auto byteAt = [&](std::size_t k) -> int {
    return pos + k < bytes.size() ? static_cast<unsigned char>(bytes[pos + k]) : -1;
  };
  const int b1 = byteAt(1), b2 = byteAt(2), b3 = byteAt(3);
  designated.reset();
  if (b1 == '(') {
    if (b2 == 'B' || b2 == 'J') designated = G0::Ascii;
    else if (b2 == 'I') designated = G0::Katakana;
    else return 0;
    return 3;
  }
  if (b1 == '$') {
    if (b2 == '@' || b2 == 'B') { designated = G0::Jis0208; return 3; }
    if (b2 == 'D') { designated = G0::Jis0212; return 3; }
    if (b2 == '(' && (b3 == '@' || b3 == 'B')) { designated = G0::Jis0208; return 4; }
    if (b2 == '(' && b3 == 'D') { designated = G0::Jis0212; return 4; }
    return 0;
  }
  if (b1 == '&' && b2 == '@') return 3;
  return 0;
}

// JIS X 0208 row/cell bytes (21-7E each) as a Shift-JIS pair.
void appendShiftJis(std::string& out, unsigned char j1, unsigned char j2) {
  const int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  const int s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  out += static_cast<char>(s1);
  out += static_cast<char>(s2);
}

// A Shift-JIS pair (lead 81-9F or E0-EF) as JIS X 0208 bytes.
std::pair<unsigned char, unsigned char> toJis(unsigned char s1, unsigned char s2) {
  const int row = (s1 <= 0x9F ? s1 - 0x70 : s1 - 0xB0) * 2;
  if (s2 >= 0x9F) return {static_cast<unsigned char>(row), static_cast<unsigned char>(s2 - 0x7E)};
  return {static_cast<unsigned char>(row - 1), static_cast<unsigned char>(s2 - (s2 >= 0x80 ? 0x20 : 0x1F))};
}

// Decoded input is gathered as runs of bytes for one table each, then
// converted run by run, so that each table sees whole characters.
enum class RunKind { ShiftJis, EucJp, Invalid };
struct Run {
  RunKind kind;
  std::string bytes;  // for Invalid: one byte per replaced sequence
};

std::string& runFor(std::vector<Run>& runs, RunKind kind) {
  if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, {}});
  return runs.back().bytes;
}

// 932 writes the IBM extensions (lead FA-FC) in preference to their
// NEC-selected twins (lead ED-EE), but only the twins lie inside the JIS X 0208
// code space (rows 89-92). The map is derived from the 932 table itself.
const std::unordered_map<std::uint16_t, std::uint16_t>& ibmToNecSelected() {
  static const auto table = [] {
    std::unordered_map<std::uint16_t, std::uint16_t> map;
    for (int lead = 0xED; lead <= 0xEE; ++lead) {
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::u16string text;
        std::size_t invalid = 0;
        if (!iconvDecode(kShiftJisCharset.name, kShiftJisCharset.invalidLength, {pair, 2}, text, invalid) ||
            invalid != 0 || text.size() != 1)
          continue;
        std::string bytes;
        std::size_t unmappable = 0;
        iconvEncode(kShiftJisCharset.name, std::u32string(1, text[0]), bytes, unmappable);
        if (unmappable == 0 && bytes.size() == 2 && in(static_cast<unsigned char>(bytes[0]), 0xFA, 0xFC)) {
          const auto ibm = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[0]) << 8) |
                                                      static_cast<unsigned char>(bytes[1]));
          map.emplace(ibm, static_cast<std::uint16_t>((lead << 8) | trail));
        }
      }
    }
    return map;
  }();
  return table;
}

}  // namespace

bool decodeJis(std::string_view bytes, std::u16string& out, std::size_t& invalid) {
  std::vector<Run> runs;
  G0 g0 = G0::Ascii;
  bool shifted = false;  // between SO and SI: GL bytes are katakana
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == kEsc) {
      std::optional<G0> designated;
      if (const std::size_t len = parseEscape(bytes, i, designated); len > 0) {
        if (designated) g0 = *designated;
        i += len;
      } else {
        runFor(runs, RunKind::Invalid) += '\0';
        ++i;
      }
      continue;
    }
    if (b == kShiftOut || b == kShiftIn) {
      shifted = b == kShiftOut;
      ++i;
      continue;
    }
    if (b < 0x21 || b == 0x7F) {  // controls, space and DEL in every mode
      runFor(runs, RunKind::ShiftJis) += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b >= 0x80) {  // only 8-bit katakana is allowed above 7F
      if (in(b, 0xA1, 0xDF)) runFor(runs, RunKind::ShiftJis) += static_cast<char>(b);
      else runFor(runs, RunKind::Invalid) += '\0';
      ++i;
      continue;
    }
    if (shifted || g0 == G0::Katakana) {
      if (b <= 0x5F) runFor(runs, RunKind::ShiftJis) += static_cast<char>(b + 0x80);
      else runFor(runs, RunKind::Invalid) += '\0';
      ++i;
      continue;
    }
    if (g0 == G0::Ascii) {
      runFor(runs, RunKind::ShiftJis) += static_cast<char>(b);
      ++i;
      continue;
    }
    const bool pair = i + 1 < bytes.size() && in(static_cast<unsigned char>(bytes[i + 1]), 0x21, 0x7E);
    if (!pair) {  // a cut-off character; what follows is read on its own
      runFor(runs, RunKind::Invalid) += '\0';
      ++i;
      continue;
    }
    const auto b2 = static_cast<unsigned char>(bytes[i + 1]);
    if (g0 == G0::Jis0208) {
      appendShiftJis(runFor(runs, RunKind::ShiftJis), b, b2);
    } else {
      std::string& run = runFor(runs, RunKind::EucJp);
      run += static_cast<char>(0x8F);
      run += static_cast<char>(b | 0x80);
      run += static_cast<char>(b2 | 0x80);
    }
    i += 2;
  }

  std::u16string text;
  std::size_t count = 0;
  for (const Run& run : runs) {
    if (run.kind == RunKind::Invalid) {
      text.append(run.bytes.size(), kReplacementChar);
      count += run.bytes.size();
      continue;
    }
    const Charset& charset = run.kind == RunKind::ShiftJis ? kShiftJisCharset : kEucJpCharset;
    if (!iconvDecode(charset.name, charset.invalidLength, run.bytes, text, count)) return false;
  }
  out += text;
  invalid += count;
  return true;
}

bool encodeJis(std::u32string_view codePoints, std::string& out, std::size_t& unmappable) {
  std::string sjis;
  std::size_t count = 0;
  if (!iconvEncode(kShiftJisCharset.name, codePoints, sjis, count)) return false;

  std::string jis;
  G0 g0 = G0::Ascii;
  auto designate = [&](G0 want) {
    if (g0 == want) return;
    g0 = want;
    jis += want == G0::Ascii ? "\x1b(B" : want == G0::Katakana ? "\x1b(I" : "\x1b$B";
  };
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      designate(G0::Ascii);
      jis += static_cast<char>(b);
      continue;
    }
    if (in(b, 0xA1, 0xDF)) {
      designate(G0::Katakana);
      jis += static_cast<char>(b - 0x80);
      continue;
    }
    unsigned char s1 = b;
    unsigned char s2 = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0;
    if (s2 != 0) ++i;
    if (in(s1, 0xFA, 0xFC)) {
      const auto& twins = ibmToNecSelected();
      if (auto it = twins.find(static_cast<std::uint16_t>((s1 << 8) | s2)); it != twins.end()) {
        s1 = static_cast<unsigned char>(it->second >> 8);
        s2 = static_cast<unsigned char>(it->second & 0xFF);
      }
    }
    if ((in(s1, 0x81, 0x9F) || in(s1, 0xE0, 0xEF)) && s2 >= 0x40) {
      const auto [j1, j2] = toJis(s1, s2);
      designate(G0::Jis0208);
      jis += static_cast<char>(j1);
      jis += static_cast<char>(j2);
    } else {  // the user-defined area has no place in JIS X 0208
      designate(G0::Ascii);
      jis += '?';
      ++count;
    }
  }
  designate(G0::Ascii);
  out += jis;
  unmappable += count;
  return true;
}

}  // namespace tev::codepage::detail
