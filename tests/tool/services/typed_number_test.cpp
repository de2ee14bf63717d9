/*
 * Checks the test applied to a number the user has typed, and two small arithmetic helpers.
 * checkTypedNumber returns the typed text unchanged when it passes the length, form and range
 * checks; otherwise it returns the previous value written in the form the code calls for. The
 * table covers both sides of these limits.
 */
#include "tool/services/util/typed_number.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tool/services/util/value_utils.h"

namespace tev::services {
namespace {

struct CheckCase {
  const char* name;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
  const char* typed;
  std::int32_t code;
  // 0 takes the default length of the code.
  std::int32_t maxLength;
  // Equal bounds stand for the full range of the code, not for a single permitted value.
  double minimum;
  double maximum;
  std::int32_t previous;
  const char* result;
};

class TypedNumber : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TypedNumber, Check) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(checkTypedNumber(c.typed, c.code, c.maxLength, c.minimum, c.maximum, c.previous), c.result);
}

// Codes 1, 3 and 5 read hexadecimal, and the fallback follows the same form: a previous value of
// -1 comes back as "FF" for code 1 and as "FFFFFFFF" for code 5. The upper bound itself is
// accepted: 4095 stays, 4096 gives the previous 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumber,
    ::testing::Values(
        CheckCase{"TopOfRangeStays", "4095", 2, 4, 0, 4095, 7, "4095"},
        CheckCase{"AboveRange", "4096", 2, 4, 0, 4095, 7, "7"},
        CheckCase{"BelowRange", "-1", 2, 4, 0, 4095, 7, "7"},
        CheckCase{"TooLong", "12345", 2, 4, 0, 99999, 7, "7"},
        CheckCase{"Letters", "12a", 2, 4, 0, 4095, 7, "7"},
        CheckCase{"Empty", "", 2, 4, 0, 4095, 7, "7"},
        CheckCase{"EqualBoundsMeanFullRange", "-2147483648", 4, 0, 0, 0, 1, "-2147483648"},
        CheckCase{"FullRangeEnds", "2147483648", 4, 0, 0, 0, -5, "-5"},
        CheckCase{"FractionReadsAsNumber", "1.5", 2, 0, 0, 10, 3, "1.5"},
        CheckCase{"ExponentReadsAsNumber", "1e3", 4, 0, 0, 5000, 3, "1e3"},
        CheckCase{"DefaultLengthOfCode2", "-32768", 2, 0, 0, 0, 0, "-32768"},
        CheckCase{"DefaultRangeOfCode2", "-32769", 2, 0, 0, 0, 0, "0"},
        CheckCase{"DefaultLengthOfCode0", "-128", 0, 0, 0, 0, 1, "-128"},
        CheckCase{"HexTopBitIsNegative", "FF", 1, 0, 0, 0, 0, "FF"},
        CheckCase{"HexTooLongForCode1", "1FF", 1, 0, 0, 0, -1, "FF"},
        CheckCase{"HexNotDigits", "G1", 3, 0, 0, 0, 255, "FF"},
        CheckCase{"HexPreviousOfThirtyTwoBits", "x", 5, 0, 0, 0, -1, "FFFFFFFF"},
        CheckCase{"HexExplicitRange", "1FF", 3, 0, 0, 511, 0, "1FF"},
        CheckCase{"UnknownCodeChecksAsCode4", "2147483647", 9, 0, 0, 0, 0, "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueUtils, Log10) {
  EXPECT_NEAR(dLog10(1000), 3, 1e-12);
  EXPECT_NEAR(dLog10(0.01), -2, 1e-12);
  EXPECT_NEAR(dLog10(2), 0.30102999566398, 1e-12);
}

// Divides by two to the number of bits: -32768 / 65536 is -0.5. The results are exact in binary,
// so no tolerance is needed.
TEST(ValueUtils, ScaleByBits) {
  EXPECT_EQ(dScaleByBits(65536, 16), 1.0);
  EXPECT_EQ(dScaleByBits(-32768, 16), -0.5);
  EXPECT_EQ(dScaleByBits(5, 0), 5.0);
  EXPECT_EQ(dScaleByBits(1 << 30, 30), 1.0);
  EXPECT_EQ(dScaleByBits(3, 1), 1.5);
}

}  // namespace
}  // namespace tev::services
