// The log texts' number form of a single: 7 significant digits, a leading
// blank when not negative, no 0 before the point, the exponent form below
// 1E-4 and from 1E7, "." whatever the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/tool/services/comma_locale.h"
#include "tool/services/util/str_number.h"

namespace tev::services {
namespace {

struct Case {
  const char* name;
  float value;
  const char* text;
};

TEST(StrSingle, WritesTheLogForm) {
  const Case cases[] = {
      {"zero", 0.0f, " 0"},
      {"negative zero", -0.0f, " 0"},
      {"whole", 42.0f, " 42"},
      {"negative whole", -42.0f, "-42"},
      {"fraction below 1 has no leading 0", 0.5f, " .5"},
      {"negative fraction", -0.25f, "-.25"},
      {"seven significant digits", 3.14159265f, " 3.141593"},
      {"trailing zeros dropped", 1.5f, " 1.5"},
      {"smallest plain value", 0.0001f, " .0001"},
      {"below 1E-4 in exponent form", 0.00001f, " 1E-05"},
      {"exponent form with digits", 0.0000123f, " 1.23E-05"},
      {"largest plain value", 9999999.0f, " 9999999"},
      {"from 1E7 in exponent form", 10000000.0f, " 1E+07"},
      {"large with digits", 123456789.0f, " 1.234568E+08"},
      {"negative exponent form", -0.00002f, "-2E-05"},
      {"far below 1", 1e-30f, " 1E-30"},
      {"far above 1", 3e30f, " 3E+30"},
      {"rounding carries into the next digit", 9.9999999f, " 10"},
      {"a typical estimate", 0.0004f, " .0004"},
  };
  for (const Case& c : cases) EXPECT_EQ(strSingle(c.value), c.text) << c.name;
}

TEST(StrSingle, IgnoresTheLocaleOfTheMoment) {
  tev::testing::ScopedCommaLocale comma;
  ASSERT_TRUE(comma.loaded()) << "no German C locale could be loaded";
  EXPECT_EQ(strSingle(1.5f), " 1.5");
  EXPECT_EQ(strSingle(0.000015f), " 1.5E-05");
}

}  // namespace
}  // namespace tev::services
