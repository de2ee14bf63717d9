/*
 * Checks how formatNumber turns a double into text under a digit pattern, and that the result does
 * not depend on the locale. A table of cases runs through one parameterised test, covering
 * optional and forced places, carries, signs, halves and values that are not finite. A separate
 * test then switches both the C++ global locale and, where possible, the C library's locale to a
 * decimal comma and expects points all the same. Those locales belong to the whole process, so
 * that test has to put them back before it ends.
 */
#include "tool/services/util/number_pattern.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>
#include <ostream>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::services {
namespace {

struct PatternCase {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes. The fields around it are filled by position, so their order must match the table.
  friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
  double value;
  const char* pattern;
  const char* text;
};

class NumberPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NumberPattern, Formats) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(formatNumber(c.value, c.pattern), c.text);
}

// A 0 in the pattern forces a digit, while a # after the point shows one only if it is needed:
// under 0.0##, 1000 becomes 1000.0 and 0.25 stays 0.25. Halves round away from zero, and a result
// of zero loses its minus sign. Case names become test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberPattern,
    ::testing::Values(
        // One to three decimals.
        PatternCase{"ThousandKeepsOneDecimal", 1000, "#######0.0##", "1000.0"},
        PatternCase{"SmallValueKeepsItsDecimals", 0.002, "#######0.0##", "0.002"},
        PatternCase{"RoundedAtTheThirdDecimal", 1.23456, "#######0.0##", "1.235"},
        PatternCase{"TwoDecimals", 0.25, "#######0.0##", "0.25"},
        PatternCase{"MoreIntegerDigitsThanPlaces", 123456789012.5, "#######0.0##", "123456789012.5"},
        PatternCase{"BelowTheLastPlaceIsZero", 0.0004, "#######0.0##", "0.0"},
        PatternCase{"HalfOfTheLastPlaceRoundsUp", 0.0005, "#######0.0##", "0.001"},
        // One to six decimals.
        PatternCase{"SixDecimalsRounded", 1.23456789, "#######0.0#####", "1.234568"},
        PatternCase{"SixDecimalsWhole", 42, "#######0.0#####", "42.0"},
        PatternCase{"SixDecimalsMultiplier", 100.0 / 4096.0, "#######0.0#####", "0.024414"},
        PatternCase{"WidePatternLargeValue", 123456789.125, "############0.0#####", "123456789.125"},
        PatternCase{"WidePatternNegative", -0.0000125, "############0.0#####", "-0.000013"},
        PatternCase{"NineIntegerPlacesSixDecimals", 1.1, "#########0.0#####", "1.1"},
        PatternCase{"NineIntegerPlacesTwoDecimals", 2.675, "#########0.0##", "2.675"},
        PatternCase{"ShortPatternNegativeHalf", -2.5, "0.0#####", "-2.5"},
        PatternCase{"ShortPatternSmall", 0.005, "0.0#####", "0.005"},
        PatternCase{"ShortPatternLarge", 12345.6789, "0.0#####", "12345.6789"},
        // One decimal.
        PatternCase{"OneDecimalFiveHundred", 500, "#####0.0", "500.0"},
        PatternCase{"OneDecimalZero", 0, "#####0.0", "0.0"},
        PatternCase{"OneDecimalRounded", 3.14159, "#####0.0", "3.1"},
        PatternCase{"TwoOptionalDecimals", 7.5, "#####0.0##", "7.5"},
        // Negative values and rounding at the last decimal.
        PatternCase{"NegativeRoundedAway", -1.23456, "#######0.0##", "-1.235"},
        PatternCase{"NegativeRoundedDown", -1.2344, "#######0.0##", "-1.234"},
        PatternCase{"CarryIntoTheIntegerPart", 9.9996, "#######0.0##", "10.0"},
        PatternCase{"NegativeCarry", -99.99995, "0.0###", "-100.0"},
        PatternCase{"NegativeThatRoundsToZeroHasNoSign", -0.00004, "#######0.0##", "0.0"},
        PatternCase{"NegativeZero", -0.0, "#####0.0", "0.0"},
        // The decimal text decides, not the binary value just below it.
        PatternCase{"DecimalHalfOfABinaryValue", 1.0005, "0.0##", "1.001"},
        PatternCase{"DecimalHalfNegative", -1.2345, "0.0##", "-1.235"},
        // Exact halves away from zero, whatever the pattern.
        PatternCase{"HalfUpNoDecimals", 2.5, "####0", "3"},
        PatternCase{"HalfUpOneDecimal", 0.25, "###0.0", "0.3"},
        PatternCase{"HalfAwayNegative", -2.5, "####0", "-3"},
        PatternCase{"HalfAwayOdd", 3.5, "####0", "4"},
        PatternCase{"HalfAwayOneDecimalNegative", -0.35, "###0.0", "-0.4"},
        // Integer places.
        PatternCase{"LeadingZerosFillZeroPlaces", 7, "000", "007"},
        PatternCase{"NoZeroPlaceBeforeThePoint", 0.5, "#.##", ".5"},
        PatternCase{"PointWithoutDecimalsDropped", 5, "#.##", "5"},
        PatternCase{"NothingLeftGivesZero", 0, "#.##", "0"},
        PatternCase{"NoPointAtAll", 1234.4, "#", "1234"},
        // Values that are not numbers.
        PatternCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "0.0", "NaN"},
        PatternCase{"Infinite", std::numeric_limits<double>::infinity(), "0.0", "Infinity"},
        PatternCase{"NegativeInfinite", -std::numeric_limits<double>::infinity(), "0.0", "-Infinity"}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// A decimal comma, as a German system writes numbers.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three digits: a stream using this facet writes 1234 as 1.234, so grouping would show
  // up as well as the comma.
  std::string do_grouping() const override { return "\3"; }
};

// Loads a German C locale: the system's, or one compiled into `folder` when the
// system has the locale's source but not the compiled locale.
// LOCPATH points at that folder afterwards.
bool loadGermanCLocale(const std::filesystem::path& folder) {
  // A failed setlocale returns null and changes nothing, so the names can be tried in turn.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE@euro", "de_DE"})
    if (std::setlocale(LC_ALL, name) != nullptr) return true;
  if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return false;
  // The output folder carries the locale's name because the C library looks for a folder of that
  // name under LOCPATH.
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  // Works only after LOCPATH is set, since the compiled locale is not in the system's own folder.
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(NumberPatternLocale, PointUnderGermanLocale) {
  // Locals are destroyed in reverse order, so the LOCPATH guard ends before the folder that
  // LOCPATH may point to.
  tev::testing::TempDir folder;
  tev::testing::ScopedEnv locPath("LOCPATH", std::nullopt);
  // The locale takes ownership of the new facet and deletes it. Replacing the C++ locale this way
  // does not give the C library a comma, so that is loaded separately.
  const std::locale oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  // Without a German C locale on the system, the C++ locale alone has the comma.
  const bool cLocale = loadGermanCLocale(folder.path());
  if (cLocale) {
    // The C library now writes a decimal comma itself.
    char probe[16];
    // Proves that the switch took effect; otherwise the checks below could pass without a comma
    // locale.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");
  }
  EXPECT_EQ(formatNumber(1234.5678, "#######0.0##"), "1234.568");
  EXPECT_EQ(formatNumber(-0.25, "###0.0"), "-0.3");
  EXPECT_EQ(formatNumber(1000000, "############0.0#####"), "1000000.0");
  // The checks above are EXPECT, not ASSERT, so a failure still reaches these two restoring lines
  // and later tests do not inherit the comma.
  std::setlocale(LC_ALL, "C");
  std::locale::global(oldGlobal);
}

}  // namespace
}  // namespace tev::services
