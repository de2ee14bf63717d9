// The ISO-2022-JP page: the form it writes and its agreement with the 932 table.
#include <gtest/gtest.h>

#include "platform/codepage/code_page.h"
#include "tests/platform/codepage/test_bytes.h"

namespace tev::codepage {
namespace {

using test::hex;
using test::toHex;

struct WrittenForm {
  const char* name;
  const char* utf8;
  const char* bytes;  // hex
};

class JisWriting : public ::testing::TestWithParam<WrittenForm> {};

TEST_P(JisWriting, UsesEscapeSequencesAndEndsInAscii) {
  const BytesResult r = encodeFromUtf8(CodePage::Jis, GetParam().utf8);
  EXPECT_EQ(toHex(r.bytes), toHex(hex(GetParam().bytes)));
  EXPECT_EQ(r.unmappable, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JisWriting,
    ::testing::Values(WrittenForm{"AsciiNeedsNoEscape", "abc", "61 62 63"},
                      WrittenForm{"KanjiThenBackToAscii", "日", "1B 24 42 46 7C 1B 28 42"},
                      WrittenForm{"KatakanaWithEscI", "ｱ日A", "1B 28 49 31 1B 24 42 46 7C 1B 28 42 41"},
                      WrittenForm{"LineEndsAreWrittenInAscii", "A\r\n日\r\n",
                                  "41 0D 0A 1B 24 42 46 7C 1B 28 42 0D 0A"},
                      WrittenForm{"BackslashStaysAscii", "\\日", "5C 1B 24 42 46 7C 1B 28 42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JisTable, AnchorsOfJisX0208) {
  const struct {
    const char* jis;  // hex row and cell
    const char* utf8;
  } anchors[] = {{"21 21", "\u3000"}, {"30 21", "亜"}, {"74 26", "熙"}, {"25 22", "ア"}, {"23 30", "０"}};
  for (const auto& a : anchors) {
    const std::string bytes = hex("1B 24 42") + hex(a.jis) + hex("1B 28 42");
    const Utf8Result r = decodeToUtf8(CodePage::Jis, bytes);
    EXPECT_EQ(r.text, a.utf8) << a.jis;
    EXPECT_EQ(r.invalid, 0u) << a.jis;
    EXPECT_EQ(toHex(encodeFromUtf8(CodePage::Jis, a.utf8).bytes), toHex(bytes)) << a.jis;
  }
}

// Every character JIS can read, it can write again (duplicates of the NEC rows
// may come back in another row, but as the same character).
TEST(JisTable, EveryReadableCharacterIsWritable) {
  int readable = 0;
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      std::string bytes = hex("1B 24 42");
      bytes += static_cast<char>(row);
      bytes += static_cast<char>(cell);
      const Utf16Result text = decodeToUtf16(CodePage::Jis, bytes);
      ASSERT_EQ(text.text.size(), 1u);
      if (text.invalid != 0) continue;
      ++readable;
      const BytesResult written = encodeFromUtf16(CodePage::Jis, text.text);
      ASSERT_EQ(written.unmappable, 0u) << std::hex << row << ' ' << cell;
      EXPECT_EQ(decodeToUtf16(CodePage::Jis, written.bytes).text, text.text) << std::hex << row << ' ' << cell;
    }
  }
  // JIS X 0208 (6879) plus NEC row 13 (83) and the NEC-selected rows (374).
  EXPECT_EQ(readable, 6879 + 83 + 374);
}

// 932 writes IBM extensions with lead bytes FA-FC; JIS has no room for those
// and writes the same characters from the NEC-selected rows.
TEST(JisTable, IbmExtensionsAreWrittenInJisRows) {
  int checked = 0;
  for (int lead = 0xFA; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const Utf16Result text = decodeToUtf16(CodePage::ShiftJis, pair);
      if (text.invalid != 0) continue;
      const BytesResult jis = encodeFromUtf16(CodePage::Jis, text.text);
      EXPECT_EQ(jis.unmappable, 0u) << toHex(pair);
      for (const char c : jis.bytes) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << toHex(pair);
      EXPECT_EQ(decodeToUtf16(CodePage::Jis, jis.bytes).text, text.text) << toHex(pair);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 388);
}

}  // namespace
}  // namespace tev::codepage
