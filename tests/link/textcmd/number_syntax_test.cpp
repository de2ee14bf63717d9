/*
 * Feeds a table of texts to ParseNumber and compares the return code and, for accepted texts, the
 * value and the two mark flags. Each row travels from the Values list through GetParam into the
 * one test body, which ends early for a refused text. The rows share no state and may run in any
 * order.
 */
#include "link/textcmd/number_syntax.h"

#include <gtest/gtest.h>

#include <string>

#include "link/frame/link_types.h"

namespace tev::link::textcmd {
namespace {

// The fields after rc have defaults, so a refusal row can stop at its code. The two flags give the
// expected effect of the # marks: "#13" sets reference alone, "##12" sets both.
struct NumberCase {
  const char* name;
  // Owns its characters, because some rows build their text at run time, such as the run of 300
  // nines.
  std::string text;
  std::int32_t rc;
  std::int32_t value = 0;
  bool reference = false;
  bool option = false;
};

// GoogleTest finds this function through the namespace of NumberCase, so the two must stay
// together; without it a failing row would be shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

class NumberSyntax : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberSyntax, ReadsValueMarksOrRefuses) {
  const NumberCase& c = GetParam();
  NumberValue v;
  v.value = 12345;  // must be left alone on a refusal
  // Fatal, since a wrong code leaves no meaningful value or flags to compare.
  ASSERT_EQ(ParseNumber(c.text, v), c.rc);
  if (c.rc != RET_OK) {
    // The flags are not checked on a refusal, so no row says what they hold then.
    EXPECT_EQ(v.value, 12345);
    return;
  }
  EXPECT_EQ(v.value, c.value);
  EXPECT_EQ(v.reference, c.reference);
  EXPECT_EQ(v.option, c.option);
}

// RET_RANGE_ERROR is for well-formed numbers that are too long or too large, RET_PARAM_ERR for bad
// syntax, and syntax wins: twenty ones and an x give RET_PARAM_ERR. Digits are counted with
// leading zeros, so "00000000001" is refused although its value is 1. Eight hex digits are a bit
// pattern, which makes FFFFFFFF -1. The last argument names each test after its row, so row names
// must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberSyntax,
    ::testing::Values(
        // decimal
        NumberCase{"Zero", "0", RET_OK, 0},
        NumberCase{"Decimal", "63", RET_OK, 63},
        NumberCase{"Negative", "-5", RET_OK, -5},
        NumberCase{"BlankAfterSign", "- 1", RET_OK, -1},
        NumberCase{"BlanksEverywhere", " 1 2 3 ", RET_OK, 123},
        NumberCase{"TenDigits", "2147483647", RET_OK, 2147483647},
        NumberCase{"SmallestWithSign", "-2147483648", RET_OK, INT32_MIN},
        NumberCase{"TenDigitsTooBig", "2147483648", RET_RANGE_ERROR},
        NumberCase{"TenDigitsTooSmall", "-2147483649", RET_RANGE_ERROR},
        NumberCase{"ElevenDigits", "99999999999", RET_RANGE_ERROR},
        NumberCase{"ElevenDigitsLeadingZero", "00000000001", RET_RANGE_ERROR},
        NumberCase{"ElevenDigitsWithSign", "-99999999999", RET_RANGE_ERROR},
        NumberCase{"HugeDigitRun", std::string(300, '9'), RET_RANGE_ERROR},
        // hexadecimal
        NumberCase{"HexMark", "H3F", RET_OK, 63},
        NumberCase{"HexByLetter", "3F", RET_OK, 63},
        NumberCase{"HexLetterOnly", "A", RET_OK, 10},
        NumberCase{"HexMarkAndDigits", "H10", RET_OK, 16},
        NumberCase{"EightHexDigitsAreMinusOne", "FFFFFFFF", RET_OK, -1},
        NumberCase{"EightHexDigitsHighBit", "H80000000", RET_OK, INT32_MIN},
        NumberCase{"NineHexDigits", "H000000001", RET_RANGE_ERROR},
        NumberCase{"NineHexByLetter", "1FFFFFFFF", RET_RANGE_ERROR},
        NumberCase{"LowerCaseHex", "3f", RET_PARAM_ERR},
        NumberCase{"LowerCaseMark", "h10", RET_PARAM_ERR},
        NumberCase{"MarkAfterDigit", "1H0", RET_PARAM_ERR},
        NumberCase{"MarkTwice", "HH1", RET_PARAM_ERR},
        NumberCase{"SignWithHexLetter", "-A", RET_PARAM_ERR},
        NumberCase{"SignWithHexMark", "-H10", RET_PARAM_ERR},
        NumberCase{"SignAfterHexMark", "H-10", RET_PARAM_ERR},
        // sign
        NumberCase{"SignAfterDigit", "1-", RET_PARAM_ERR},
        NumberCase{"SignTwice", "--1", RET_PARAM_ERR},
        // marks
        NumberCase{"Reference", "#13", RET_OK, 13, true, false},
        NumberCase{"Option", "##12", RET_OK, 12, true, true},
        NumberCase{"OptionAcrossBlank", "# #12", RET_OK, 12, true, true},
        NumberCase{"ReferenceAfterDigits", "13#", RET_OK, 13, true, false},
        NumberCase{"ReferenceWithSign", "#-5", RET_OK, -5, true, false},
        NumberCase{"ThreeMarks", "###1", RET_PARAM_ERR},
        NumberCase{"SecondMarkApart", "#1#", RET_PARAM_ERR},
        NumberCase{"MarksOnly", "##", RET_PARAM_ERR},
        // other
        NumberCase{"Empty", "", RET_PARAM_ERR},
        NumberCase{"BlanksOnly", "   ", RET_PARAM_ERR},
        NumberCase{"SignOnly", "-", RET_PARAM_ERR},
        NumberCase{"HexMarkOnly", "H", RET_PARAM_ERR},
        NumberCase{"Tab", "1\t", RET_PARAM_ERR},
        NumberCase{"Letter", "1G", RET_PARAM_ERR},
        NumberCase{"Plus", "+1", RET_PARAM_ERR},
        NumberCase{"SyntaxFaultAfterLongRun", std::string(20, '1') + "x", RET_PARAM_ERR},
        NumberCase{"HighByte", "1\xff", RET_PARAM_ERR}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link::textcmd
