/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions. One table feeds bytes to the
 * decoder and the sanitiser, a second feeds UTF-16 to the encoder, and both expect one U+FFFD for
 * each invalid sequence counted. The short forms, which return the text alone, are then checked by
 * round trips.
 */
#include "platform/codepage/utf.h"

#include <gtest/gtest.h>

#include "tests/platform/codepage/test_bytes.h"

namespace tev::codepage {
namespace {

using test::hex;
using test::toHex;

struct Utf8Case {
  const char* name;
  const char* bytes;       // hex
  std::u16string utf16;    // expected decoding
  std::size_t invalid;
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTextAndCountsInvalidSequences) {
  const Utf8Case& c = GetParam();
  const Utf16Result r = utf8ToUtf16(hex(c.bytes));
  EXPECT_EQ(r.text, c.utf16);
  EXPECT_EQ(r.invalid, c.invalid);
  // Holds for the rows with bad bytes too: invalid input is replaced and counted, and does not
  // make the conversion fail.
  EXPECT_TRUE(r.ok);
  // Sanitising keeps the valid bytes and agrees with the decoder.
  const Utf8Result s = sanitizeUtf8(hex(c.bytes));
  EXPECT_EQ(s.invalid, c.invalid);
  // The sanitised text carries its replacements as valid UTF-8, so decoding it again must give the
  // same UTF-16.
  EXPECT_EQ(toUtf16(s.text), c.utf16);
}

// The number of replacements depends on how far a sequence was valid. E6 97 41 begins well and is
// cut off, so E6 97 becomes one U+FFFD and the A is kept; in E0 80 AF the second byte is already
// impossible, so the three bytes are replaced one by one.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decoding,
    ::testing::Values(
        Utf8Case{"Empty", "", u"", 0},
        Utf8Case{"Ascii", "41 42 0D 0A", u"AB\r\n", 0},
        Utf8Case{"TwoAndThreeBytes", "C3 A9 E6 97 A5", u"é日", 0},
        Utf8Case{"FourBytesMakeSurrogatePairs", "F0 9F 98 80 F0 A0 80 8B", u"\U0001F600\U0002000B", 0},
        Utf8Case{"HighestCodePoint", "F4 8F BF BF", u"\U0010FFFF", 0},
        Utf8Case{"StrayContinuation", "61 80 62", u"a\uFFFDb", 1},
        Utf8Case{"OverlongTwoBytes", "C0 AF", u"\uFFFD\uFFFD", 2},
        Utf8Case{"OverlongThreeBytes", "E0 80 AF", u"\uFFFD\uFFFD\uFFFD", 3},
        Utf8Case{"EncodedSurrogate", "ED A0 80", u"\uFFFD\uFFFD\uFFFD", 3},
        Utf8Case{"AboveUnicode", "F4 90 80 80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        Utf8Case{"ImpossibleLead", "F5 41", u"\uFFFDA", 1},
        Utf8Case{"CutOffBeforeAscii", "E6 97 41", u"\uFFFDA", 1},
        Utf8Case{"CutOffFourByteIsOneReplacement", "F0 9F 98 41", u"\uFFFDA", 1},
        Utf8Case{"TruncatedAtEnd", "41 E6 97", u"A\uFFFD", 1},
        Utf8Case{"RestConvertedAfterInvalid", "FF E6 97 A5 FE 42", u"\uFFFD日\uFFFDB", 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  const char* utf8;  // hex
  std::size_t invalid;
};

class Utf16Encoding : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Encoding, GivesUtf8AndCountsLoneSurrogates) {
  const Utf16Case& c = GetParam();
  const Utf8Result r = utf16ToUtf8(c.utf16);
  EXPECT_EQ(toHex(r.text), toHex(hex(c.utf8)));
  EXPECT_EQ(r.invalid, c.invalid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Encoding,
    ::testing::Values(
        Utf16Case{"Empty", u"", "", 0},
        Utf16Case{"Mixed", u"aé日", "61 C3 A9 E6 97 A5", 0},
        Utf16Case{"SurrogatePair", u"\U0001F600", "F0 9F 98 80", 0},
        Utf16Case{"LoneHigh", std::u16string{u'a', char16_t(0xD83D), u'b'}, "61 EF BF BD 62", 1},
        Utf16Case{"LoneLow", std::u16string{char16_t(0xDE00), u'b'}, "EF BF BD 62", 1},
        Utf16Case{"HighAtEnd", std::u16string{u'a', char16_t(0xD83D)}, "61 EF BF BD", 1},
        Utf16Case{"SwappedPair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "EF BF BD EF BF BD", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UtfShortForms, RoundTripEveryPlane) {
  const std::string text = "ASCII é ß 日本語 ｱｲｳ \U0001F600 \U0010FFFF";
  EXPECT_EQ(toUtf8(toUtf16(text)), text);
  EXPECT_EQ(toUtf16(text), u"ASCII é ß 日本語 ｱｲｳ \U0001F600 \U0010FFFF");
}

TEST(UtfShortForms, EmbeddedNulIsKept) {
  // The explicit length is needed: built from the literal alone, the string would end at the NUL.
  const std::string text("a\0b", 3);
  EXPECT_EQ(toUtf16(text), std::u16string(u"a\0b", 3));
  EXPECT_EQ(toUtf8(std::u16string(u"a\0b", 3)), text);
}

}  // namespace
}  // namespace tev::codepage
