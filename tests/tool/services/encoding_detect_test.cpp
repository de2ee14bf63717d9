/*
 * Checks how a byte string gets its encoding tag, first through the final answer and then through
 * the steps behind it. The expected tags show that a UTF-16 mark, a deciding zero byte or a JIS
 * escape overrules the scores; without such a sign the best score wins, and SJIS takes a tie it
 * shares. The score table pins the arithmetic, and the last tests pin the reach of the byte scans.
 */
#include "tool/services/text/encoding_detect.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace tev::services {
namespace {

// The length comes from the view, so a zero byte survives only if the caller passes a std::string
// built with an explicit length; a plain literal would end at its first zero.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

struct DetectCase {
  const char* name;
  // gtest finds this by argument lookup and prints the case name; without it a failure would show
  // the struct as raw bytes.
  friend void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  EncodingTag tag;
};

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, Tag) {
  const DetectCase& c = GetParam();
  EXPECT_EQ(encodingTagName(csDetectEncoding(bytesOf(c.bytes))), encodingTagName(c.tag));
}

// Two UTF-8 kana are six bytes that Shift_JIS can also read as three pairs, so both score 100 and
// SJIS takes the tie; with three kana the ninth byte has no partner and UTF-8 wins. Some literals
// are split after a hex escape because a following A or a would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Detect,
    ::testing::Values(
        DetectCase{"PlainAsciiTieIsNotEnoughForUtf7", "hello world, 1 2 3", EncodingTag::SJIS},
        DetectCase{"Utf7RunAboveFifty", "x=+5-3", EncodingTag::UTF7},
        DetectCase{"Utf7Word", "+ZeVnLIqe-", EncodingTag::UTF7},
        DetectCase{"Utf16WithMark", std::string("\xFF\xFE" "A\0B\0", 6), EncodingTag::UNICODE},
        DetectCase{"Utf16WithoutMarkHasZeroByte", std::string("\xE5\x65" "A\0", 4), EncodingTag::UNICODE},
        DetectCase{"Utf16CjkOnlyGoesToScores", "\xE5\x65\x2C\x67", EncodingTag::SJIS},
        DetectCase{"ZeroAfterSurrogateByteIsPassedOver", std::string("\xD8\0\0A", 4), EncodingTag::SJIS},
        DetectCase{"ShiftJisWithOneZeroByte", std::string("\x93\xFA\x96\x7B\0", 5), EncodingTag::UNICODE},
        DetectCase{"ShiftJisKanji", "\x93\xFA\x96\x7B\x8C\xEA", EncodingTag::SJIS},
        DetectCase{"Utf8WithMark", "\xEF\xBB\xBF" "abc", EncodingTag::UTF8},
        DetectCase{"Utf8KanaTieReadsAsShiftJis", "\xE3\x81\x82\xE3\x81\x84", EncodingTag::SJIS},
        DetectCase{"Utf8KanaOddCountWins", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", EncodingTag::UTF8},
        DetectCase{"Utf8FourByteCharacters", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", EncodingTag::UTF8},
        DetectCase{"JisEscapeToAscii", "abc\x1B(Bdef", EncodingTag::JIS},
        DetectCase{"JisEscapeToKanji", "\x1B$B\x46\x7C\x1B(B", EncodingTag::JIS},
        DetectCase{"JisEscapeToKatakana", "\x1B(I\x31", EncodingTag::JIS},
        DetectCase{"EscapeWithOtherTailIsNoJis", "abc\x1B(Adef", EncodingTag::SJIS},
        DetectCase{"EucKanji", "\xC6\xFC\xCB\xDC\xB8\xEC", EncodingTag::EUC}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScoreCase {
  const char* name;
  friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  EncodingScores scores;
};

class Scores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(Scores, Values) {
  const ScoreCase& c = GetParam();
  EncodingScores s = scoreEncodings(bytesOf(c.bytes));
  EXPECT_EQ(s.sjis, c.scores.sjis);
  EXPECT_EQ(s.euc, c.scores.euc);
  EXPECT_EQ(s.utf7, c.scores.utf7);
  EXPECT_EQ(s.utf8, c.scores.utf8);
}

// A byte earns at most two points, and the score is the percentage of that maximum. In "x=+5-3"
// the closed run "+5-" earns 6 and the other three bytes 1 each, so 9 of 12 gives 75. In the
// marked text EUC gets 5 of 8 and UTF-7 1 of 8, where 62.5 and 12.5 round down to the even 62 and
// 12.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Scores,
    ::testing::Values(ScoreCase{"OnePointAByteIsFifty", "plain text", {50, 50, 50, 50}},
                      ScoreCase{"ClosedUtf7Run", "x=+5-3", {50, 50, 75, 50}},
                      ScoreCase{"UnclosedUtf7RunEarnsNothing", "+ABC", {50, 50, 0, 50}},
                      ScoreCase{"HyphenOutsideARunEarnsNothing", "a-b", {50, 50, 33, 50}},
                      // 3 points over 4 bytes: 37.5 rounds to the even 38.
                      ScoreCase{"HalvesRoundToEven", "\xE5\x65\x2C\x67", {75, 38, 38, 38}},
                      ScoreCase{"EucPairs", "\xC6\xFC\xCB\xDC\xB8\xEC", {33, 100, 0, 33}},
                      ScoreCase{"EucThreeByteAndKatakana", "\x8F\xB0\xA1\x8E\xB1", {90, 100, 0, 0}},
                      ScoreCase{"Utf8MarkIsCertain", "\xEF\xBB\xBF" "a", {75, 62, 12, kCertainScore}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodingScan, OnlyTheFirstThousandBytesCount) {
  std::string text(1000, 'a');
  text += std::string("\x1B(B", 3);  // an escape beyond the window
  text.push_back('\0');               // and a zero byte
  EXPECT_FALSE(hasJisEscape(bytesOf(text)));
  EXPECT_FALSE(hasUtf16Sign(bytesOf(text)));
  EXPECT_EQ(csDetectEncoding(bytesOf(text)), EncodingTag::SJIS);
}

TEST(EncodingScan, SequenceStartingInTheWindowMayEndBeyondIt) {
  std::string text(998, 'a');
  text += "\x1B(B";  // starts at 998, ends at 1000
  EXPECT_TRUE(hasJisEscape(bytesOf(text)));
}

// FF is the last byte here, so the scan has to notice the end of the data before it looks for FE.
TEST(EncodingScan, FfFeNeedsItsSecondByte) {
  EXPECT_FALSE(hasUtf16Sign(bytesOf("ab\xFF")));
  EXPECT_TRUE(hasUtf16Sign(bytesOf("\xFF\xFE")));
}

}  // namespace
}  // namespace tev::services
