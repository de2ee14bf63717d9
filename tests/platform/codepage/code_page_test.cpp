/*
 * Checks the code page converters in both directions, between bytes and UTF-8 or UTF-16 text.
 * Tables of rows hold bytes as hex strings and feed parameterized tests for known text, broken
 * bytes, characters a page cannot hold, and alternative forms of characters in page 932. In most
 * of them a row runs through the UTF-8 and UTF-16 entry points, and toUtf16() derives the wide
 * text from the narrow one. Single tests then cover ill-formed text, empty input, page numbers,
 * the process's ANSI page, long input and the exact encoder. Decoding counts faults in invalid,
 * and encoding counts them in unmappable.
 */
#include "platform/codepage/code_page.h"

#include <gtest/gtest.h>

#include "tests/platform/codepage/test_bytes.h"

namespace tev::codepage {
namespace {

using test::hex;
using test::toHex;

// The loops over empty input, page numbers and long input take their pages from here, so a page
// that is added must be listed to be covered by them. The tables and the lone surrogate test name
// their pages themselves.
constexpr CodePage kAllPages[] = {CodePage::ShiftJis, CodePage::Gbk,  CodePage::Big5,
                                  CodePage::Utf16Le,  CodePage::Windows1252, CodePage::Jis,
                                  CodePage::EucJp,    CodePage::Utf7, CodePage::Utf8};

// What encoding the text of a known byte string gives.
enum class Writes {
  Same,        // the same bytes
  // The encoder has one preferred form for each text. For example, JIS katakana given as 0E 31 or
  // as the single byte B1 is read, but it is written with an escape sequence.
  OtherForm,   // another form that reads as the same text (the bytes are a form only read)
  // The two JIS X 0212 rows of the JIS page are the ones that use this.
  Unmappable,  // nothing: the page reads the character but cannot write it
};

// Known byte strings of each page and their text.
struct KnownCase {
  const char* name;
  CodePage page;
  const char* bytes;  // hex
  // A std::string and not a pointer, because one row contains a NUL that would end a C string
  // early.
  std::string utf8;
  Writes writes;
};

class KnownBytes : public ::testing::TestWithParam<KnownCase> {};

// Holds for every row, whatever its Writes value says, since that only concerns the way back.
TEST_P(KnownBytes, DecodeToUtf8AndUtf16) {
  const KnownCase& c = GetParam();
  const Utf8Result narrow = decodeToUtf8(c.page, hex(c.bytes));
  EXPECT_TRUE(narrow.ok);
  EXPECT_EQ(narrow.invalid, 0u);
  EXPECT_EQ(narrow.text, c.utf8);
  const Utf16Result wide = decodeToUtf16(c.page, hex(c.bytes));
  EXPECT_TRUE(wide.ok);
  EXPECT_EQ(wide.invalid, 0u);
  // The expected wide text comes from the same UTF-8 column, so the two decoders are also checked
  // against each other.
  EXPECT_EQ(wide.text, toUtf16(c.utf8));
}

TEST_P(KnownBytes, EncodeGivesTheBytesBack) {
  const KnownCase& c = GetParam();
  // Byte equality cannot be asked of these rows. Instead the output must differ from the row's
  // bytes and still decode to the same text; if it did not differ, the row would belong under
  // Same.
  if (c.writes == Writes::OtherForm) {
    const BytesResult written = encodeFromUtf8(c.page, c.utf8);
    EXPECT_EQ(written.unmappable, 0u);
    // Passing the row's hex through hex() and back puts it in the same format as the output, so
    // spacing and letter case in the table do not matter.
    EXPECT_NE(toHex(written.bytes), toHex(hex(c.bytes)));
    EXPECT_EQ(decodeToUtf8(c.page, written.bytes).text, c.utf8);
    return;
  }
  if (c.writes == Writes::Unmappable) {
    const BytesResult written = encodeFromUtf8(c.page, c.utf8);
    // These rows hold a single character, hence one count and one question mark.
    EXPECT_EQ(written.unmappable, 1u);
    EXPECT_EQ(written.bytes, "?");
    return;
  }
  const BytesResult fromNarrow = encodeFromUtf8(c.page, c.utf8);
  EXPECT_TRUE(fromNarrow.ok);
  EXPECT_EQ(fromNarrow.unmappable, 0u);
  EXPECT_EQ(toHex(fromNarrow.bytes), toHex(hex(c.bytes)));
  const BytesResult fromWide = encodeFromUtf16(c.page, toUtf16(c.utf8));
  EXPECT_EQ(fromWide.unmappable, 0u);
  EXPECT_EQ(toHex(fromWide.bytes), toHex(hex(c.bytes)));
}

// Related encodings can be checked against each other. An EUC-JP pair is the JIS pair with 80
// added to each byte, in hex: 46 7C becomes C6 FC. In UTF-7, 日本 is 32 bits, which needs six base64
// digits with four zero bits of padding. In UTF-16LE, U+1F600 is the pair D83D DE00, stored low
// byte first as 3D D8 00 DE. The row with a NUL gives its length, 8 bytes of UTF-8, so that the
// NUL is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownBytes,
    ::testing::Values(
        KnownCase{"ShiftJisKanji", CodePage::ShiftJis, "93 FA 96 7B 8C EA", "日本語", Writes::Same},
        KnownCase{"ShiftJisHalfWidthKatakana", CodePage::ShiftJis, "B1 B2 B3 DE", "ｱｲｳﾞ", Writes::Same},
        KnownCase{"ShiftJisBackslashAndTildeAreAscii", CodePage::ShiftJis, "5C 7E", "\\~", Writes::Same},
        KnownCase{"ShiftJis8160IsFullWidthTilde", CodePage::ShiftJis, "81 60", "\uFF5E", Writes::Same},
        KnownCase{"ShiftJisWindowsSymbols", CodePage::ShiftJis, "81 61 81 7C 81 91 81 92 81 CA",
                  "\u2225\uFF0D\uFFE0\uFFE1\uFFE2", Writes::Same},
        KnownCase{"ShiftJisNecRow13", CodePage::ShiftJis, "87 40 87 82", "①№", Writes::Same},
        KnownCase{"ShiftJisIbmExtension", CodePage::ShiftJis, "FA 40 FA 5C", "ⅰ纊", Writes::Same},
        KnownCase{"ShiftJisNecSelectedReadsAsIbmTwin", CodePage::ShiftJis, "ED 40", "纊", Writes::OtherForm},
        KnownCase{"ShiftJisUserDefinedArea", CodePage::ShiftJis, "F0 40", "\uE000", Writes::Same},
        KnownCase{"ShiftJisMixedWithLineEnds", CodePage::ShiftJis, "41 93 FA 0D 0A 42 00", std::string("A日\r\nB\0", 8), Writes::Same},
        KnownCase{"JisKanji", CodePage::Jis, "1B 24 42 46 7C 4B 5C 38 6C 1B 28 42", "日本語", Writes::Same},
        KnownCase{"JisKatakanaEscI", CodePage::Jis, "1B 28 49 31 32 33 1B 28 42", "ｱｲｳ", Writes::Same},
        KnownCase{"JisMixedSets", CodePage::Jis, "41 1B 24 42 46 7C 1B 28 49 31 1B 28 42 42", "A日ｱB", Writes::Same},
        KnownCase{"JisWaveDashReadsAs932", CodePage::Jis, "1B 24 42 21 41 1B 28 42", "\uFF5E", Writes::Same},
        KnownCase{"JisNecRow13", CodePage::Jis, "1B 24 42 2D 21 1B 28 42", "①", Writes::Same},
        KnownCase{"JisIbmExtensionWrittenInNecSelectedRow", CodePage::Jis, "1B 24 42 7C 71 1B 28 42", "ⅰ", Writes::Same},
        KnownCase{"JisShiftOutKatakana", CodePage::Jis, "0E 31 32 0F 41", "ｱｲA", Writes::OtherForm},
        KnownCase{"JisEightBitKatakana", CodePage::Jis, "41 B1 42", "AｱB", Writes::OtherForm},
        KnownCase{"JisRomanSetReadsAsAscii", CodePage::Jis, "1B 28 4A 5C 7E 1B 28 42", "\\~", Writes::OtherForm},
        KnownCase{"Jis0208OldDesignation", CodePage::Jis, "1B 24 40 46 7C 1B 28 42", "日", Writes::OtherForm},
        KnownCase{"Jis0208RevisionAnnouncer", CodePage::Jis, "1B 26 40 1B 24 42 46 7C 1B 28 42", "日", Writes::OtherForm},
        KnownCase{"Jis0212", CodePage::Jis, "1B 24 28 44 30 21 1B 28 42", "丂", Writes::Unmappable},
        KnownCase{"Jis0212ShortEscape", CodePage::Jis, "1B 24 44 30 21 1B 28 42", "丂", Writes::Unmappable},
        KnownCase{"JisControlsPassInDoubleByteMode", CodePage::Jis, "1B 24 42 46 7C 0D 0A 20 46 7C 1B 28 42",
                  "日\r\n 日", Writes::OtherForm},
        KnownCase{"Utf7Word", CodePage::Utf7, "2B 5A 65 56 6E 4C 49 71 65 2D" /* +ZeVnLIqe- */, "日本語", Writes::Same},
        KnownCase{"Utf7PlusSign", CodePage::Utf7, "31 2B 2D 31" /* 1+-1 */, "1+1", Writes::Same},
        KnownCase{"Utf7PaddedRun", CodePage::Utf7, "48 69 20 2B 5A 65 56 6E 4C 41 2D 2E" /* Hi +ZeVnLA-. */, "Hi 日本.", Writes::Same},
        KnownCase{"Utf7SurrogatePair", CodePage::Utf7, "2B 32 44 33 65 41 41 2D" /* +2D3eAA- */, "\U0001F600", Writes::Same},
        KnownCase{"Utf7RunEndedWithoutDash", CodePage::Utf7, "2B 5A 65 56 6E 4C 41 2E 20 78" /* +ZeVnLA. x */, "日本. x", Writes::OtherForm},
        KnownCase{"Utf7OptionalDirectCharacters", CodePage::Utf7, "61 3D 62 21" /* a=b! */, "a=b!", Writes::OtherForm},
        KnownCase{"Utf8FourByte", CodePage::Utf8, "F0 9F 98 80 F0 A0 80 8B", "\U0001F600\U0002000B", Writes::Same},
        KnownCase{"Utf8Mixed", CodePage::Utf8, "61 C3 A9 E6 97 A5", "aé日", Writes::Same},
        KnownCase{"Utf8MarkIsOrdinary", CodePage::Utf8, "EF BB BF 41", "\uFEFFA", Writes::Same},
        KnownCase{"EucJpKanji", CodePage::EucJp, "C6 FC CB DC B8 EC", "日本語", Writes::Same},
        KnownCase{"EucJpKatakana", CodePage::EucJp, "8E B1", "ｱ", Writes::Same},
        KnownCase{"EucJp0212", CodePage::EucJp, "8F B0 A1", "丂", Writes::Same},
        KnownCase{"EucJpA1C1IsFullWidthTilde", CodePage::EucJp, "A1 C1", "\uFF5E", Writes::Same},
        KnownCase{"EucJpNecRow13", CodePage::EucJp, "AD A1", "①", Writes::Same},
        KnownCase{"GbkHanzi", CodePage::Gbk, "D6 D0 CE C4 9D 68 D7 D6", "中文漢字", Writes::Same},
        KnownCase{"GbkEuro", CodePage::Gbk, "80", "€", Writes::Same},
        KnownCase{"Big5Hanzi", CodePage::Big5, "A4 A4 A4 E5 BA 7E A6 72", "中文漢字", Writes::Same},
        KnownCase{"Big5WindowsExtension", CodePage::Big5, "F9 FE", "▓", Writes::Same},
        KnownCase{"Utf16LeWithMark", CodePage::Utf16Le, "FF FE 41 00 E5 65", "\uFEFFA日", Writes::Same},
        KnownCase{"Utf16LeSurrogatePair", CodePage::Utf16Le, "3D D8 00 DE", "\U0001F600", Writes::Same},
        KnownCase{"Windows1252", CodePage::Windows1252, "80 E9 41", "€éA", Writes::Same}),
    [](const auto& info) { return std::string(info.param.name); });

// Broken input: each bad sequence is one U+FFFD, counted, and the rest is read.
struct InvalidCase {
  const char* name;
  CodePage page;
  const char* bytes;  // hex
  const char* utf8;
  // Counts bad sequences, not bytes: three bytes of a cut-off four-byte UTF-8 character count as
  // 1.
  std::size_t invalid;
};

class InvalidBytes : public ::testing::TestWithParam<InvalidCase> {};

// ok stays true although the input is broken. It tells whether the page is supported, and damage
// shows only in invalid.
TEST_P(InvalidBytes, BecomeReplacementAndTheRestIsConverted) {
  const InvalidCase& c = GetParam();
  const Utf8Result narrow = decodeToUtf8(c.page, hex(c.bytes));
  EXPECT_TRUE(narrow.ok);
  EXPECT_EQ(narrow.text, c.utf8);
  EXPECT_EQ(narrow.invalid, c.invalid);
  const Utf16Result wide = decodeToUtf16(c.page, hex(c.bytes));
  EXPECT_EQ(wide.text, toUtf16(c.utf8));
  EXPECT_EQ(wide.invalid, c.invalid);
}

// What is swallowed depends on the second byte. In Shift_JIS, 81 20 has no valid trail byte, so
// only 81 is replaced and the space survives, while 85 40 is well formed but unassigned and
// becomes one mark as a whole. An unknown JIS escape loses only its 1B, and the bytes after it are
// read as text. An escape that cuts a pair still takes effect. In UTF-7, +A- carries 6 bits, too
// few for a 16-bit unit, and +ZeVnLB- has a padding bit set.
INSTANTIATE_TEST_SUITE_P(
    Table, InvalidBytes,
    ::testing::Values(
        InvalidCase{"ShiftJisLeadBeforeAsciiKeepsTheAscii", CodePage::ShiftJis, "81 20 41", "\uFFFD A", 1},
        InvalidCase{"ShiftJisUnassignedPairIsOne", CodePage::ShiftJis, "85 40 41", "\uFFFDA", 1},
        InvalidCase{"ShiftJisUndefinedSingleBytes", CodePage::ShiftJis, "80 A0 FD FF 41", "\uFFFD\uFFFD\uFFFD\uFFFDA", 4},
        InvalidCase{"ShiftJisInTheMiddle", CodePage::ShiftJis, "93 FA FF 96 7B", "日\uFFFD本", 1},
        InvalidCase{"ShiftJisTruncatedAtEnd", CodePage::ShiftJis, "41 93", "A\uFFFD", 1},
        InvalidCase{"JisUnknownEscape", CodePage::Jis, "1B 28 5A 41", "\uFFFD(ZA", 1},
        InvalidCase{"JisEscapeAtEnd", CodePage::Jis, "41 1B 24", "A\uFFFD$", 1},
        InvalidCase{"JisPairCutByEscape", CodePage::Jis, "1B 24 42 46 7C 4B 1B 28 42 41", "日\uFFFDA", 1},
        InvalidCase{"JisTruncatedAtEnd", CodePage::Jis, "1B 24 42 46", "\uFFFD", 1},
        InvalidCase{"JisHighByte", CodePage::Jis, "41 FF 42", "A\uFFFDB", 1},
        InvalidCase{"JisKatakanaOutOfRange", CodePage::Jis, "1B 28 49 60 31 1B 28 42", "\uFFFDｱ", 1},
        InvalidCase{"JisUnassignedRow", CodePage::Jis, "1B 24 42 29 21 46 7C 1B 28 42", "\uFFFD日", 1},
        InvalidCase{"Utf7HighByte", CodePage::Utf7, "41 80 42", "A\uFFFDB", 1},
        InvalidCase{"Utf7EmptyRun", CodePage::Utf7, "61 2B 20 62" /* a+ b */, "a\uFFFD b", 1},
        InvalidCase{"Utf7PlusAtEnd", CodePage::Utf7, "61 2B" /* a+ */, "a\uFFFD", 1},
        InvalidCase{"Utf7PartialUnit", CodePage::Utf7, "2B 41 2D 78" /* +A-x */, "\uFFFDx", 1},
        InvalidCase{"Utf7NonZeroPadding", CodePage::Utf7, "2B 5A 65 56 6E 4C 42 2D" /* +ZeVnLB- */, "日本\uFFFD", 1},
        InvalidCase{"Utf7LoneSurrogate", CodePage::Utf7, "2B 32 44 30 2D 61" /* +2D0-a */, "\uFFFDa", 1},
        InvalidCase{"Utf8StrayByte", CodePage::Utf8, "61 80 62", "a\uFFFDb", 1},
        InvalidCase{"Utf8TruncatedAtEnd", CodePage::Utf8, "41 F0 9F 98", "A\uFFFD", 1},
        InvalidCase{"EucJpLeadBeforeAscii", CodePage::EucJp, "A1 41", "\uFFFDA", 1},
        InvalidCase{"EucJpTruncated0212", CodePage::EucJp, "41 8F B0", "A\uFFFD", 1},
        InvalidCase{"GbkTruncatedAtEnd", CodePage::Gbk, "D6 D0 D6", "中\uFFFD", 1},
        InvalidCase{"GbkLeadBeforeControl", CodePage::Gbk, "D6 0A", "\uFFFD\n", 1},
        InvalidCase{"Big5LeadBeforeSpace", CodePage::Big5, "A4 20 41", "\uFFFD A", 1},
        InvalidCase{"Big5TruncatedAtEnd", CodePage::Big5, "A4 A4 A4", "中\uFFFD", 1},
        InvalidCase{"Utf16LeOddByte", CodePage::Utf16Le, "41 00 42", "A\uFFFD", 1},
        InvalidCase{"Utf16LeLoneSurrogates", CodePage::Utf16Le, "00 D8 41 00 00 DC", "\uFFFDA\uFFFD", 2},
        InvalidCase{"Windows1252Undefined", CodePage::Windows1252, "81 41", "\uFFFDA", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters a page cannot hold.
struct UnmappableCase {
  const char* name;
  CodePage page;
  const char* utf8;
  const char* bytes;  // hex
  // Counts characters, not UTF-16 units, so an emoji is 1 even when it arrives as a surrogate
  // pair.
  std::size_t unmappable;
};

class Unmappable : public ::testing::TestWithParam<UnmappableCase> {};

// Encoding goes on after a character the page lacks, so ok is still true and the count is the only
// sign of loss.
TEST_P(Unmappable, BecomeQuestionMarkAndAreCounted) {
  const UnmappableCase& c = GetParam();
  const BytesResult r = encodeFromUtf8(c.page, c.utf8);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(toHex(r.bytes), toHex(hex(c.bytes)));
  EXPECT_EQ(r.unmappable, c.unmappable);
  const BytesResult wide = encodeFromUtf16(c.page, toUtf16(c.utf8));
  EXPECT_EQ(toHex(wide.bytes), toHex(hex(c.bytes)));
  EXPECT_EQ(wide.unmappable, c.unmappable);
}

// On the JIS page the question mark has to be written in ASCII mode. After 日 the encoder therefore
// returns with 1B 28 42 before the 3F; inside the double-byte set, 3F would be taken as the first
// half of a pair.
INSTANTIATE_TEST_SUITE_P(
    Table, Unmappable,
    ::testing::Values(
        UnmappableCase{"ShiftJisLatin", CodePage::ShiftJis, "aé日", "61 3F 93 FA", 1},
        UnmappableCase{"ShiftJisSupplementaryIsOneMark", CodePage::ShiftJis, "\U0001F600x", "3F 78", 1},
        UnmappableCase{"JisLatinAfterKanji", CodePage::Jis, "日é", "1B 24 42 46 7C 1B 28 42 3F", 1},
        UnmappableCase{"JisUserDefinedArea", CodePage::Jis, "\uE000日", "3F 1B 24 42 46 7C 1B 28 42", 1},
        UnmappableCase{"EucJpSupplementary", CodePage::EucJp, "\U0001F600", "3F", 1},
        UnmappableCase{"GbkHalfWidthKatakana", CodePage::Gbk, "ｱ中", "3F D6 D0", 1},
        UnmappableCase{"Big5HalfWidthKatakana", CodePage::Big5, "ｱ中", "3F A4 A4", 1},
        UnmappableCase{"Windows1252Kanji", CodePage::Windows1252, "a日本", "61 3F 3F", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// 932 also takes the JIS-standard forms of the characters it maps elsewhere.
struct CompatCase {
  const char* name;
  const char* utf8;
  const char* bytes;  // hex
};

class ShiftJisCompatibleForms : public ::testing::TestWithParam<CompatCase> {};

// The mapping goes one way. U+301C is written as 81 60, which decodes to U+FF5E, so the ordinary
// encoder reports nothing unmappable although the text changes on a round trip.
TEST_P(ShiftJisCompatibleForms, EncodeToTheWindowsCode) {
  const BytesResult r = encodeFromUtf8(CodePage::ShiftJis, GetParam().utf8);
  EXPECT_EQ(toHex(r.bytes), toHex(hex(GetParam().bytes)));
  EXPECT_EQ(r.unmappable, 0u);
}

// Written exactly, each of them is a '?': its bytes read back as another character.
TEST_P(ShiftJisCompatibleForms, EncodeExactlyAsAQuestionMark) {
  // The letters on both sides show that only the character itself is replaced.
  const BytesResult r = encodeExactFromUtf8(CodePage::ShiftJis, std::string("a") + GetParam().utf8 + "b");
  EXPECT_EQ(toHex(r.bytes), "61 3F 62");
  EXPECT_EQ(r.unmappable, 1u);
}

// Yen and Overline go to the single bytes 5C and 7E, which read back as a backslash and a tilde.
INSTANTIATE_TEST_SUITE_P(Table, ShiftJisCompatibleForms,
                         ::testing::Values(CompatCase{"WaveDash", "\u301C", "81 60"},
                                           CompatCase{"DoubleVerticalLine", "\u2016", "81 61"},
                                           CompatCase{"MinusSign", "\u2212", "81 7C"},
                                           CompatCase{"Cent", "\u00A2", "81 91"},
                                           CompatCase{"Pound", "\u00A3", "81 92"},
                                           CompatCase{"Not", "\u00AC", "81 CA"},
                                           CompatCase{"Yen", "\u00A5", "5C"},
                                           CompatCase{"Overline", "\u203E", "7E"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ill-formed input text is unmappable on every page; the UTF pages write U+FFFD.
TEST(IllFormedInput, LoneSurrogateIsCountedOnEveryPage) {
  // A high surrogate followed by a letter; UTF-16 text can carry this, but no well-formed encoding
  // of it exists.
  const std::u16string text{u'a', char16_t(0xD800), u'b'};
  // The pages that can hold U+FFFD write it in their own form. In UTF-7 its 16 bits plus two
  // padding bits make the three base64 digits //0. In UTF-16LE it is FD FF.
  const struct {
    CodePage page;
    const char* bytes;  // hex
  } expected[] = {
      {CodePage::ShiftJis, "61 3F 62"},   {CodePage::Jis, "61 3F 62"},
      {CodePage::EucJp, "61 3F 62"},      {CodePage::Gbk, "61 3F 62"},
      {CodePage::Big5, "61 3F 62"},       {CodePage::Windows1252, "61 3F 62"},
      {CodePage::Utf8, "61 EF BF BD 62"}, {CodePage::Utf16Le, "61 00 FD FF 62 00"},
      {CodePage::Utf7, "61 2B 2F 2F 30 2D 62"},  // a+//0-b
  };
  for (const auto& e : expected) {
    // Adds the page number to a failure message, since the loop gives each page the same
    // expectations.
    SCOPED_TRACE(static_cast<int>(e.page));
    const BytesResult r = encodeFromUtf16(e.page, text);
    EXPECT_EQ(toHex(r.bytes), toHex(hex(e.bytes)));
    // The UTF pages count the fault too, even though what they write is valid text.
    EXPECT_EQ(r.unmappable, 1u);
  }
}

TEST(IllFormedInput, InvalidUtf8IsOneUnmappablePerSequence) {
  // There are two faults here: FF can never start a character, and E6 97 is a three-byte character
  // cut short by the 62. Each becomes one question mark, so four bytes come out of five.
  const BytesResult sjis = encodeFromUtf8(CodePage::ShiftJis, hex("61 FF E6 97 62"));
  EXPECT_EQ(toHex(sjis.bytes), "61 3F 3F 62");
  EXPECT_EQ(sjis.unmappable, 2u);
  const BytesResult utf8 = encodeFromUtf8(CodePage::Utf8, hex("61 FF 62"));
  // Converting UTF-8 to UTF-8 is not a plain copy: the bad byte is replaced and counted.
  EXPECT_EQ(toHex(utf8.bytes), "61 EF BF BD 62");
  EXPECT_EQ(utf8.unmappable, 1u);
}

TEST(EmptyInput, GivesEmptyResultOnEveryPage) {
  for (const CodePage page : kAllPages) {
    SCOPED_TRACE(static_cast<int>(page));
    const Utf16Result wide = decodeToUtf16(page, {});
    EXPECT_TRUE(wide.ok);
    EXPECT_TRUE(wide.text.empty());
    EXPECT_EQ(wide.invalid, 0u);
    const Utf8Result narrow = decodeToUtf8(page, {});
    EXPECT_TRUE(narrow.ok);
    EXPECT_TRUE(narrow.text.empty());
    // For the JIS page this also means that no escape sequence is written when there is no text.
    const BytesResult bytes = encodeFromUtf16(page, {});
    EXPECT_TRUE(bytes.ok);
    EXPECT_TRUE(bytes.bytes.empty());
    EXPECT_EQ(bytes.unmappable, 0u);
  }
}

TEST(PageNumbers, KnownNumbersMapAndOthersDoNot) {
  for (const CodePage page : kAllPages) {
    // The enum's values are the page numbers themselves, so a cast followed by a lookup must
    // return the same page.
    EXPECT_EQ(codePageFromNumber(static_cast<std::int32_t>(page)), page);
    EXPECT_TRUE(isSupported(page)) << static_cast<int>(page);
  }
  EXPECT_EQ(codePageFromNumber(932), CodePage::ShiftJis);
  EXPECT_EQ(codePageFromNumber(50221), CodePage::Jis);
  EXPECT_EQ(codePageFromNumber(0), std::nullopt);
  // 50220 is a neighbour of the supported 50221 but is not accepted as another name for it.
  EXPECT_EQ(codePageFromNumber(50220), std::nullopt);
  EXPECT_EQ(codePageFromNumber(-1), std::nullopt);
}

TEST(PageNumbers, UnknownPageFailsWithoutText) {
  // 437 has no enumerator, so the cast builds a CodePage value that no converter handles.
  const auto unknown = static_cast<CodePage>(437);
  EXPECT_FALSE(isSupported(unknown));
  const Utf16Result wide = decodeToUtf16(unknown, "abc");
  // An unsupported page is what makes ok false, unlike bad input, and the text stays empty even
  // though abc is plain ASCII.
  EXPECT_FALSE(wide.ok);
  EXPECT_TRUE(wide.text.empty());
  const Utf8Result narrow = decodeToUtf8(unknown, "abc");
  EXPECT_FALSE(narrow.ok);
  EXPECT_TRUE(narrow.text.empty());
  const BytesResult bytes = encodeFromUtf8(unknown, "abc");
  EXPECT_FALSE(bytes.ok);
  EXPECT_TRUE(bytes.bytes.empty());
}

TEST(AnsiCodePage, Is932UntilSet) {
  // This relies on no earlier test in the same process having left another page set.
  EXPECT_EQ(ansiCodePage(), CodePage::ShiftJis);
  setAnsiCodePage(CodePage::Gbk);
  EXPECT_EQ(ansiCodePage(), CodePage::Gbk);
  // The setting outlives the test, so it is put back for the tests that run after this one.
  setAnsiCodePage(CodePage::ShiftJis);
  EXPECT_EQ(ansiCodePage(), CodePage::ShiftJis);
}

// Texts longer than the converters' internal buffers, with faults spread over them.
TEST(LongInput, ConvertsWholeTextAcrossBufferBoundaries) {
  std::string sjis;
  std::string utf8;
  for (int i = 0; i < 5000; ++i) {
    // Each round adds 7 bytes of Shift_JIS, an odd number, so two-byte characters fall at both
    // even and odd offsets.
    sjis += hex("93 FA 96 7B 8C EA 41");
    utf8 += "日本語A";
    // True for i = 999, 1999, 2999, 3999 and 4999, which gives the five faults expected below. The
    // last one is the final byte of the input.
    if (i % 1000 == 999) {
      sjis += hex("FF");
      utf8 += "\uFFFD";
    }
  }
  const Utf8Result decoded = decodeToUtf8(CodePage::ShiftJis, sjis);
  EXPECT_EQ(decoded.invalid, 5u);
  // EXPECT_TRUE with == is used because EXPECT_EQ would print both texts, about 50,000 bytes each,
  // on a failure.
  EXPECT_TRUE(decoded.text == utf8);
  const BytesResult encoded = encodeFromUtf8(CodePage::ShiftJis, utf8);
  EXPECT_EQ(encoded.unmappable, 5u);
  // Only the sizes can match: each FF was decoded to U+FFFD and comes back as a question mark,
  // also one byte, for 5000 * 7 + 5 = 35005 in all.
  EXPECT_EQ(encoded.bytes.size(), sjis.size());
  std::string japanese;
  for (int i = 0; i < 5000; ++i) japanese += "日本語A\r\n";
  for (const CodePage page : kAllPages) {
    SCOPED_TRACE(static_cast<int>(page));
    // Windows-1252 has no Japanese characters, so it gets plain letters to keep the expected count
    // at 0.
    const std::string text = page == CodePage::Windows1252 ? std::string(30000, 'x') : japanese;
    const BytesResult bytes = encodeFromUtf8(page, text);
    EXPECT_EQ(bytes.unmappable, 0u);
    const Utf8Result back = decodeToUtf8(page, bytes.bytes);
    EXPECT_EQ(back.invalid, 0u);
    EXPECT_TRUE(back.text == text);
  }
}

// Text that every page reads back as written is written exactly as by the
// ordinary encoder; what a page cannot hold is a '?' either way.
TEST(EncodeExactly, WritesWhatReadsBackAsWrittenAndCountsTheRest) {
  // Characters that a page lacks may appear here, but not those that page 932 takes in a
  // compatible form, because for these the two encoders differ.
  const struct {
    CodePage page;
    const char* utf8;
    std::size_t unmappable;
  } cases[] = {
      {CodePage::ShiftJis, "#5=1 ﾃδｩ日本ｱｲｳ\\~", 0},  {CodePage::ShiftJis, "aé日", 1},
      {CodePage::Jis, "ｱ日a", 0},                         {CodePage::EucJp, "ｱ日a", 0},
      {CodePage::Utf8, "¢é\U0001F600", 0},                {CodePage::Windows1252, "é日", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const BytesResult exact = encodeExactFromUtf8(c.page, c.utf8);
    const BytesResult plain = encodeFromUtf8(c.page, c.utf8);
    EXPECT_EQ(toHex(exact.bytes), toHex(plain.bytes));
    EXPECT_EQ(exact.unmappable, c.unmappable);
    EXPECT_EQ(plain.unmappable, c.unmappable);
  }
  // The ordinary encoder would write 81 91 81 60 81 91 81 60. The exact one refuses the first two
  // characters, because those bytes read back as U+FFE0 and U+FF5E, and keeps the last two, which
  // do read back as themselves.
  const BytesResult mixed = encodeExactFromUtf8(CodePage::ShiftJis, "\u00A2\u301C\uFFE0\uFF5E");
  EXPECT_EQ(toHex(mixed.bytes), "3F 3F 81 91 81 60") << "the 932 forms themselves are kept";
  EXPECT_EQ(mixed.unmappable, 2u);
}

}  // namespace
}  // namespace tev::codepage
