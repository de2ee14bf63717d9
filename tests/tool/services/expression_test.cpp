/*
 * Runs short arithmetic texts through evaluateExpression and compares either the value or the kind
 * of error. The value tables fix the order of the BASIC-style operators, their integer rounding,
 * the number formats and the functions on offer. The error table sends each text through
 * varEvalScript as well, which gives a bare number and turns a failure into 0. The closing tests
 * cover the error position, the nesting allowed and that fallback.
 */
#include "tool/services/eval/expression.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

#include "tool/services/eval/script_eval.h"

namespace tev::services {
namespace {

struct ValueCase {
  const char* name;
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  double value;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, Evaluates) {
  const ValueCase& c = GetParam();
  EvalResult r = evaluateExpression(c.text);
  // The assertion ends the test here on an error, so the comparison below never judges the value
  // of a failed evaluation.
  ASSERT_TRUE(r.ok()) << c.text << ": " << r.message;
  // The tolerance grows with the expected value but never falls below 1e-12: for 0.5 it stays
  // 1e-12, for -2147483648 it is about 0.002, still far too small to hide a wrong whole number.
  EXPECT_NEAR(r.value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
}

// From tightest to loosest the order is ^, sign, * and /, \, Mod, then + and -. So "7\2*3" is 7\6
// = 1 and not 9, "10 Mod 4\2" is 10 Mod 2 = 0 and not 1, and "10-7 mod 4" is 10-3 = 7 and not 3.
// Equal operators group from the left, even powers: "2^3^2" is 8^2 = 64, where grouping from the
// right would give 512.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ExpressionValue,
    ::testing::Values(ValueCase{"ProductBeforeSum", "1+2*3", 7}, ValueCase{"Parentheses", "(1+2)*3", 9},
                      ValueCase{"PowerAboveNegation", "-2^2", -4}, ValueCase{"PowerLeftToRight", "2^3^2", 64},
                      ValueCase{"SignedExponent", "2^-1", 0.5}, ValueCase{"NegatedParenthesis", "-(2)^2", -4},
                      ValueCase{"DoubleNegation", "5--3", 8}, ValueCase{"UnaryPlus", "+4*+2", 8},
                      ValueCase{"DivisionLeftToRight", "8/2/2", 2}, ValueCase{"SubtractionLeftToRight", "10-2-3", 5},
                      ValueCase{"ProductBeforeIntDiv", "2*7\\3", 4}, ValueCase{"IntDivAfterProduct", "7\\2*3", 1},
                      ValueCase{"IntDivBeforeMod", "10 Mod 4\\2", 0}, ValueCase{"ModBeforeSum", "1+10 Mod 4", 3},
                      ValueCase{"ModBeforeDifference", "10-7 mod 4", 7}, ValueCase{"Blanks", " 1 +\t2 ", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Both operators round their operands to whole numbers first, halves to even: 7.5 becomes 8 and
// gives 4, 6.5 becomes 6 and gives 3, and 5.5 Mod 3 is 6 Mod 3 = 0. The quotient is then cut
// toward zero, and the remainder takes the sign of the dividend.
INSTANTIATE_TEST_SUITE_P(
    IntegerOperators, ExpressionValue,
    ::testing::Values(ValueCase{"IntDivTruncates", "7\\2", 3}, ValueCase{"IntDivTowardZero", "-7\\2", -3},
                      ValueCase{"IntDivRoundsHalfUpToEven", "7.5\\2", 4},
                      ValueCase{"IntDivRoundsHalfDownToEven", "6.5\\2", 3}, ValueCase{"ModPositive", "7 Mod 3", 1},
                      ValueCase{"ModSignOfDividend", "-7 Mod 3", -1}, ValueCase{"ModNegativeDivisor", "7 MOD -3", 1},
                      ValueCase{"ModRoundsOperands", "5.5 Mod 3", 0},
                      ValueCase{"IntDivLongest", "-2147483648\\1", -2147483648.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The size of a hex number picks its width: &HFFFF fits 16 bits and is read as signed, giving -1,
// while &H10000 needs more and stays 65536. The sign returns at the top of 32 bits, where
// &hFFFFFFFF is -1 again.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ExpressionValue,
    ::testing::Values(ValueCase{"Fraction", ".5", 0.5}, ValueCase{"Exponent", "1.5e2", 150},
                      ValueCase{"NegativeExponent", "25E-1", 2.5}, ValueCase{"Hex", "&HFF", 255},
                      ValueCase{"HexSixteenBitIsSigned", "&HFFFF", -1}, ValueCase{"HexLongerIsLong", "&H10000", 65536},
                      ValueCase{"HexThirtyTwoBitIsSigned", "&hFFFFFFFF", -1}, ValueCase{"Octal", "&O17", 15}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionValue,
    ::testing::Values(ValueCase{"Abs", "Abs(-3)", 3}, ValueCase{"Atn", "Atn(1)*4", M_PI}, ValueCase{"Cos", "cos(0)", 1},
                      ValueCase{"Exp", "Log(Exp(2))", 2}, ValueCase{"FixTowardZero", "Fix(-2.5)", -2},
                      ValueCase{"IntDownward", "INT(-2.5)", -3}, ValueCase{"Sgn", "Sgn(-5)+Sgn(0)*10", -1},
                      ValueCase{"Sin", "Sin(0)", 0}, ValueCase{"Sqr", "Sqr(16)", 4}, ValueCase{"Tan", "Tan(0)", 0},
                      ValueCase{"Nested", "Sqr(Abs(-8)*2)", 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
  // Owns its text, unlike ValueCase, because the deep nesting cases are built at run time and a
  // pointer into those temporaries would dangle.
  std::string text;
  EvalError error;
};

class ExpressionError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExpressionError, IsReportedAndScriptValueIsZero) {
  const ErrorCase& c = GetParam();
  EvalResult r = evaluateExpression(c.text);
  EXPECT_EQ(r.error, c.error) << c.text;
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(varEvalScript(c.text), 0.0);
}

// The divisor is tested after rounding, so 0.4 counts as zero. The integer range is checked on the
// operands and again on the result: in "-2147483648\-1" both operands fit, but the quotient
// 2147483648 is one too large. A known function without parentheses is a syntax error, while a
// name outside the offered set, even a familiar one such as Round, is an unknown name. Signs count
// toward the depth limit just as parentheses do.
INSTANTIATE_TEST_SUITE_P(
    Faults, ExpressionError,
    ::testing::Values(
        ErrorCase{"DivisionByZero", "1/0", EvalError::DivisionByZero},
        ErrorCase{"IntDivByZero", "1\\0", EvalError::DivisionByZero},
        ErrorCase{"IntDivByRoundedZero", "1\\0.4", EvalError::DivisionByZero},
        ErrorCase{"ModByZero", "1 Mod 0", EvalError::DivisionByZero},
        ErrorCase{"ZeroToNegativePower", "0^-1", EvalError::DivisionByZero},
        ErrorCase{"MissingOperand", "1+", EvalError::Syntax}, ErrorCase{"Unclosed", "(1", EvalError::Syntax},
        ErrorCase{"Unopened", "1)", EvalError::Syntax}, ErrorCase{"Empty", "", EvalError::Syntax},
        ErrorCase{"TwoNumbers", "1 2", EvalError::Syntax}, ErrorCase{"Comma", "1,2", EvalError::Syntax},
        ErrorCase{"String", "\"a\"", EvalError::Syntax}, ErrorCase{"Concatenation", "1&2", EvalError::Syntax},
        ErrorCase{"Comparison", "1=1", EvalError::Syntax}, ErrorCase{"CallWithoutParentheses", "Sqr 4", EvalError::Syntax},
        ErrorCase{"NumberGluedToName", "2Sin(1)", EvalError::Syntax}, ErrorCase{"ModWithoutLeft", "Mod 2", EvalError::Syntax},
        ErrorCase{"Variable", "x+1", EvalError::UnknownName},
        ErrorCase{"ObjectCreation", "CreateObject(1)", EvalError::UnknownName},
        ErrorCase{"NestedEval", "Eval(1)", EvalError::UnknownName},
        ErrorCase{"OtherBuiltIn", "Round(1.5)", EvalError::UnknownName},
        ErrorCase{"SqrOfNegative", "Sqr(-1)", EvalError::InvalidArgument},
        ErrorCase{"LogOfZero", "Log(0)", EvalError::InvalidArgument},
        ErrorCase{"FractionalPowerOfNegative", "(-8)^0.5", EvalError::InvalidArgument},
        ErrorCase{"IntDivOperandTooLarge", "2147483648\\1", EvalError::Overflow},
        ErrorCase{"IntDivResultTooLarge", "-2147483648\\-1", EvalError::Overflow},
        ErrorCase{"ProductOverflow", "1e308*10", EvalError::Overflow},
        ErrorCase{"ExpOverflow", "Exp(1000)", EvalError::Overflow},
        ErrorCase{"HexTooLong", "&H100000000", EvalError::Overflow},
        ErrorCase{"DeepParentheses", std::string(300, '(') + "1" + std::string(300, ')'), EvalError::TooDeep},
        ErrorCase{"ManySigns", std::string(300, '-') + "1", EvalError::TooDeep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Expression, ReportsWhereTheFaultIs) {
  EvalResult r = evaluateExpression("1 + foo");
  EXPECT_EQ(r.error, EvalError::UnknownName);
  // Positions count from zero and point at the start of the offending name: "1 + " takes up 0 to
  // 3.
  EXPECT_EQ(r.position, 4u);
}

// Together with the 300 levels refused above, this places the depth limit somewhere from 150 up to
// 299 levels.
TEST(Expression, ModerateNestingIsFine) {
  std::string text = std::string(150, '(') + "2" + std::string(150, ')');
  EvalResult r = evaluateExpression(text);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.value, 2);
}

// A result of 0 is ambiguous, since "1-1" gives it too; a caller that must tell failure from zero
// needs the error in EvalResult.
TEST(VarEvalScript, ValueOrZero) {
  EXPECT_EQ(varEvalScript("1+2*3"), 7);
  EXPECT_EQ(varEvalScript("#300*0.1"), 0);  // tokens are the caller's to replace
}

}  // namespace
}  // namespace tev::services
