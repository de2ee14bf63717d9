// Text fields of the frames: cut at the first NUL or the end of the field,
// read and written in the ANSI code page.

#include "link/control/text_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/codepage/code_page.h"

namespace tev::link::control {
namespace {

// Copies at most N bytes and leaves the rest zero, so a short input gets zero padding and a long
// one is cut without a NUL.
template <std::size_t N>
std::array<std::uint8_t, N> field(std::string_view bytes) {
  std::array<std::uint8_t, N> f{};
  std::memcpy(f.data(), bytes.data(), std::min(N, bytes.size()));
  return f;
}

struct DecodeCase {
  const char* name;
  std::string bytes;  // the field's bytes (12 of them)
  std::u16string text;
};

// The explicit length 8 keeps the bytes after the embedded NUL, which a plain literal would lose.
// The 16-letter row fills all 12 bytes, so decoding has to stop at L with no NUL to find.
const DecodeCase kDecodeCases[] = {
    {"nul_at_byte_5", std::string("ABCDE\0GH", 8), u"ABCDE"},
    {"no_nul_reads_the_whole_field_only", "ABCDEFGHIJKLMNOP", u"ABCDEFGHIJKL"},
    {"empty", "", u""},
    {"shift_jis_katakana", "\xB1\xB2\xB3", u"\uFF71\uFF72\uFF73"},
    {"shift_jis_kanji", "\x88\x9F", u"\u4E9C"},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class TextFieldDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextFieldDecode, EndsAtTheFirstNulOrTheFieldsEnd) {
  const auto f = field<12>(GetParam().bytes);
  EXPECT_EQ(decodeTextField(f), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Frames, TextFieldDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFieldEncode, PadsWithZerosAndCutsAfterTheField) {
  std::array<std::uint8_t, 24> f;
  // A non-zero fill makes any byte the encoder leaves untouched show up in the comparison.
  f.fill(0xEE);
  encodeTextField(u"ABC", f);
  EXPECT_EQ(f, field<24>("ABC"));
  // 30 characters into 24 bytes: the field ends at X, with no room kept for a NUL.
  encodeTextField(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", f);
  EXPECT_EQ(f, field<24>("ABCDEFGHIJKLMNOPQRSTUVWX"));
  // One character becomes two bytes, and the other 22 must be cleared of the previous text.
  encodeTextField(u"\u4E9C", f);
  EXPECT_EQ(f, field<24>("\x88\x9F"));
}

}  // namespace
}  // namespace tev::link::control
