/*
 * Pins down how numbers are read out of script text, how values are written, and how an extended
 * monitor becomes one line of output. The monitor tests use a lookup that supplies the monitor's
 * name, formulas and sub-number, and an evaluator that records each expression it receives. They
 * pass these sources as arguments or install them globally, in which case the test has to clear
 * them again.
 */
#include "tool/services/eval/script_eval.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>


namespace tev::services {
namespace {

// An "o" counts only when a digit follows: both in "Motor" are skipped before "o12" gives 12. It
// may stand inside a word, and the digits end at the first other character, so "ao5b7" gives 5.
TEST(GetSubNo, FindsLowerCaseOAndDigits) {
  std::int32_t number = -5;
  EXPECT_TRUE(boGetSubNo("Motor o12 speed", number));
  EXPECT_EQ(number, 12);
  EXPECT_TRUE(boGetSubNo("ao5b7", number));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(boGetSubNo("too o3", number));  // "oo" without digits is passed over
  EXPECT_EQ(number, 3);
}

// The last text has digits, but 99999999999 doesn't fit in 32 bits (the maximum is 2147483647), so
// it fails like a text without a number and writes nothing.
TEST(GetSubNo, FalseLeavesNumberUnchanged) {
  for (const char* text : {"Speed O12", "o", "no digits", "", "o99999999999"}) {
    std::int32_t number = 77;
    EXPECT_FALSE(boGetSubNo(text, number)) << text;
    EXPECT_EQ(number, 77) << text;
  }
}

// There are three outcomes. A text that isn't five characters long returns -1 and leaves the
// number alone; five characters of the wrong form return -1 and also set the number to -1; "#"
// with four digits returns the value and stores it. Zero is a valid result, so only -1 means
// failure.
TEST(GetParamTokenNo, Table) {
  struct Case {
    const char* text;
    std::int32_t result;
    std::int32_t numberAfter;  // starts at 42
  };
  const std::vector<Case> cases{
      {"#0300", 300, 300}, {"#9999", 9999, 9999}, {"#0000", 0, 0},
      {"#300", -1, 42},    // four characters: unchanged
      {"#03000", -1, 42},  // six characters: unchanged
      {"x0300", -1, -1},   {"#03a0", -1, -1}, {"##300", -1, -1},
  };
  for (const Case& c : cases) {
    std::int32_t number = 42;
    EXPECT_EQ(wGetParamTokenNo(c.text, number), c.result) << c.text;
    EXPECT_EQ(number, c.numberAfter) << c.text;
  }
}

// The length is counted in characters: multi-byte characters count once.
TEST(GetParamTokenNo, CountsCharactersNotBytes) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t result;
    std::int32_t numberAfter;  // starts at 42
  };
  // Four full-width digits after "#" take 13 bytes in UTF-8 but count as five characters. The row
  // outside the basic plane separates characters from UTF-16 units: five of the former, seven of
  // the latter. In the ill-formed row the literal is split because a hex escape would otherwise
  // take the following "3" as another digit.
  const std::vector<Case> cases{
      {"full-width digits, five characters", "#\uFF11\uFF12\uFF13\uFF14", -1, -1},
      {"full-width number sign", "\uFF030300", -1, -1},
      {"accented letter, four characters", "#12\u00E9", -1, 42},
      {"accented letter, five characters", "#12\u00E93", -1, -1},
      {"CJK, three characters", "#\u53C2\u6570", -1, 42},
      {"CJK, five characters", "#\u53C2\u6570\u756A\u53F7", -1, -1},
      {"CJK, six characters", "#\u53C2\u6570\u756A\u53F7\u756A", -1, 42},
      {"digits and one CJK, six characters", "#0300\u756A", -1, 42},
      {"outside the basic plane, five characters", "#12\U0001D7D8\U0001D7D9", -1, -1},
      {"ASCII token", "#0300", 300, 300},
      {"ASCII, four characters", "#300", -1, 42},
      {"ASCII, five characters without match", "#3x00", -1, -1},
      {"ill-formed byte as a character", "#12\xFF" "3", -1, -1},
  };
  for (const Case& c : cases) {
    std::int32_t number = 42;
    EXPECT_EQ(wGetParamTokenNo(c.text, number), c.result) << c.name;
    EXPECT_EQ(number, c.numberAfter) << c.name;
  }
}

// At least one decimal is kept and at most six, with trailing zeros dropped: 0.1234567 rounds to
// 0.123457. A tiny negative value that rounds to zero loses its sign.
TEST(MonitorValueFormat, OneToSixDecimals) {
  const std::map<double, std::string> cases{{3.0, "3.0"},        {0.1234567, "0.123457"}, {-2.5, "-2.5"},
                                            {0.0, "0.0"},        {1e-9, "0.0"},           {-1e-9, "0.0"},
                                            {1234567.125, "1234567.125"}, {12.000001, "12.000001"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formatMonitorValue(value), text) << value;
}

// The limit is fifteen significant digits: 123456789012345 still prints plainly, while 1e20
// switches to an exponent.
TEST(DefaultNumberFormat, IntegersPlainOthersFifteenDigits) {
  const std::map<double, std::string> cases{{7.0, "7"},   {-2.0, "-2"}, {0.5, "0.5"}, {1.0 / 3.0, "0.333333333333333"},
                                            {1e20, "1E+20"}, {0.0, "0"},   {123456789012345.0, "123456789012345"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formatDefaultNumber(value), text) << value;
}

class ExtMonitorLine : public ::testing::Test {
 protected:
  // Only 1000 is known. Its sub-number 300 is not a monitor itself, so asking for 300 directly
  // finds nothing.
  ExtMonitorLookup lookup = [](std::int32_t number) -> std::optional<ExtMonitorRef> {
    if (number != 1000) return std::nullopt;
    return ExtMonitorRef{"Speed", "0.1", "0.2", 300};
  };
  std::vector<std::string> asked;
  // The result is fixed at 12.5 whatever the expression, and differs from what the evaluated text
  // "5*0.1" would give, so the expected lines show that the returned value is printed.
  ParamEvaluator evaluator = [this](const std::string& expression, std::string& evaluated) {
    asked.push_back(expression);
    evaluated = "5*0.1";
    return EvalParamResult{12.5, false};
  };
};

TEST_F(ExtMonitorLine, NotFound) {
  EXPECT_EQ(csEvalExtMonitor(1234, lookup, evaluator, 0), "#1234:Parameter not found.");
  EXPECT_EQ(csEvalExtMonitor(300, lookup, evaluator, 0), "#300:Parameter not found.");
  // An unknown number ends the call before anything is evaluated.
  EXPECT_TRUE(asked.empty());
}

TEST_F(ExtMonitorLine, EvaluatesSubNumberTimesFormula) {
  EXPECT_EQ(csEvalExtMonitor(1000, lookup, evaluator, 0), "#1000(Speed)=12.5");
  ASSERT_EQ(asked.size(), 1u);
  // The expression is built from the sub-number and the first formula: 300 and "0.1" give
  // "#300*0.1".
  EXPECT_EQ(asked[0], "#300*0.1");
}

// The last argument picks the formula: 0 takes the first, and 1 here, like 3 in the
// installed-sources test, takes the second.
TEST_F(ExtMonitorLine, SecondFormulaWhileDriveKindValueIsSet) {
  csEvalExtMonitor(1000, lookup, evaluator, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "#300*0.2");
}

TEST_F(ExtMonitorLine, FailedEvaluationShowsError) {
  const ParamEvaluator failing = [](const std::string&, std::string& evaluated) {
    evaluated.clear();
    return EvalParamResult{0.0, true};
  };
  EXPECT_EQ(csEvalExtMonitor(1000, lookup, failing, 0), "#1000(Speed)=error");
  // An empty evaluator gives the same line as one that reports failure; the name still appears
  // because the lookup succeeded.
  EXPECT_EQ(csEvalExtMonitor(1000, lookup, {}, 0), "#1000(Speed)=error");
}

// The two-argument overload uses the installed sources. Both are cleared within the test, since
// the evaluator captures this fixture and must not outlive it.
TEST_F(ExtMonitorLine, InstalledSources) {
  setExtMonitorLookup(lookup);
  setParamEvaluator(evaluator);
  EXPECT_EQ(csEvalExtMonitor(1000, 3), "#1000(Speed)=12.5");
  setParamEvaluator({});
  EXPECT_EQ(csEvalExtMonitor(1000, 0), "#1000(Speed)=error");  // dEvalParam without a reader: the read fails
  setExtMonitorLookup({});
  EXPECT_EQ(csEvalExtMonitor(1000, 0), "#1000:Parameter not found.");
  // Only the first call reached the recording evaluator: it was removed before the second, and the
  // third stopped at the lookup.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "#300*0.2");
}

}  // namespace
}  // namespace tev::services
