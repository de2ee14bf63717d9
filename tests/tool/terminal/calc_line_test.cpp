/*
 * Feeds calculator lines to csCalcLine and compares the text block it returns: the line in
 * brackets, one line per parameter read, then the expression with the values put in and its
 * result, or an error. Two tables cover token replacement and arithmetic; in the first, the
 * recording reader's log also pins which reads were made and in what order. The remaining tests
 * cover the C locale, the reader installed for the whole program, and random lines, where only the
 * block's shape and the number of reads are checked.
 */
#include "tool/terminal/calc_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/tool/services/comma_locale.h"
#include "tests/tool/services/recording_reader.h"

namespace tev::terminal {
namespace {

using tev::testing::RecordingReader;

// Parameters and base parameters of the fake drive; a number not listed fails
// to read, as on a busy channel.
const std::map<std::int32_t, std::int32_t> kParams{{300, 5}, {1, 10}, {2, 20}, {5, 7}, {9, -3}, {2147483647, 1}};
// Entry 7 serves the case k#5, where the value read for #5 completes the token k7.
const std::map<std::int32_t, std::int32_t> kBaseParams{{12, 40}, {7, 2}};

// One line with the reads it must cause, in order, and the exact block. The reads use the
// recorder's spelling, not the line's: o5 is logged as #5 and K12 as k12.
struct BlockCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
  // of the struct.
  friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
  const char* line;  // after the "!"
  std::vector<std::string> reads;
  const char* block;
  std::map<std::int32_t, std::int32_t> params = kParams;
};

class CalcLineBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CalcLineBlock, ReadsAndShows) {
  const BlockCase& c = GetParam();
  RecordingReader reader;
  reader.params = c.params;
  reader.baseParams = kBaseParams;
  EXPECT_EQ(csCalcLine(c.line, ".", reader), c.block);
  // The block alone would not show a needless read, for example one made after a failure.
  EXPECT_EQ(reader.reads, c.reads);
}

// Works on a copy, so the other cases keep the full map.
std::map<std::int32_t, std::int32_t> without(std::int32_t number) {
  auto params = kParams;
  params.erase(number);
  return params;
}

// Tokens with ## are replaced in a first stage, the others in a second: #1+##3 reads only ##3,
// whose failure ends the work before #1 is tried. Replaced text is scanned again: k#5 becomes k7,
// which reads 2, while k#9 becomes k-3, which is no token and fails in the evaluator. Values go in
// as plain text, so 2-#9 turns into 2--3, which is 5. A number above 2147483647 is an error
// without any read.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcLineBlock,
    ::testing::Values(
        BlockCase{"NoTokens", "1+2", {}, "[1+2]\r\n1+2=3"},
        BlockCase{"Empty", "", {}, ""},
        BlockCase{"OptionToken", "##300+2", {"##300"}, "[##300+2]\r\n##300=5\r\n5+2=7"},
        BlockCase{"OptionTokenFails", "##300+2", {"##300"}, "[##300+2]\r\n##300-->error\r\n", without(300)},
        BlockCase{"BaseParamLower", "k12", {"k12"}, "[k12]\r\nk12=40\r\n40=40"},
        BlockCase{"BaseParamUpper", "K12", {"k12"}, "[K12]\r\nK12=40\r\n40=40"},
        BlockCase{"LetterO", "o5", {"#5"}, "[o5]\r\no5=7\r\n7=7"},
        BlockCase{"LetterUpperO", "O5", {"#5"}, "[O5]\r\nO5=7\r\n7=7"},
        BlockCase{"Hash", "#5", {"#5"}, "[#5]\r\n#5=7\r\n7=7"},
        BlockCase{"DoubleHashWithTheFlag", "##5", {"##5"}, "[##5]\r\n##5=7\r\n7=7"},
        BlockCase{"ReadsInOrder", "##1+##2", {"##1", "##2"}, "[##1+##2]\r\n##1=10\r\n##2=20\r\n10+20=30"},
        BlockCase{"BothStagesLogged", "##1*#2", {"##1", "#2"}, "[##1*#2]\r\n##1=10\r\n#2=20\r\n10*20=200"},
        BlockCase{"RescanFormsBaseParamToken", "k#5", {"#5", "k7"}, "[k#5]\r\n#5=7\r\nk7=2\r\n2=2"},
        BlockCase{"NegativeValue", "2-#9", {"#9"}, "[2-#9]\r\n#9=-3\r\n2--3=5"},
        BlockCase{"AboveInt32", "#99999999999", {}, "[#99999999999]\r\n#99999999999-->error\r\n"},
        BlockCase{"LargestInt32", "#2147483647", {"#2147483647"}, "[#2147483647]\r\n#2147483647=1\r\n1=1"},
        BlockCase{"LeadingZeros", "#00000000005", {"#5"}, "[#00000000005]\r\n#00000000005=7\r\n7=7"},
        BlockCase{"BusyChannel", "#1+#3+#2", {"#1", "#3"}, "[#1+#3+#2]\r\n#1=10\r\n#3-->error\r\n"},
        BlockCase{"StageTwoFailsAfterStageOne", "##1+#3", {"##1", "#3"}, "[##1+#3]\r\n##1=10\r\n#3-->error\r\n"},
        BlockCase{"StageOneFailureStopsStageTwo", "#1+##3", {"##3"}, "[#1+##3]\r\n##3-->error\r\n"},
        BlockCase{"DivisionByZero", "1/0", {}, "[1/0]\r\n1/0-->error\r\n"},
        BlockCase{"SyntaxError", "1+*2", {}, "[1+*2]\r\n1+*2-->error\r\n"},
        BlockCase{"Overflow", "1E308*10", {}, "[1E308*10]\r\n1E308*10-->error\r\n"},
        BlockCase{"ErrorAfterReplacement", "#5/(#1-10)", {"#5", "#1"},
                  "[#5/(#1-10)]\r\n#5=7\r\n#1=10\r\n7/(10-10)-->error\r\n"},
        BlockCase{"ValueBecomesAName", "k#9", {"#9"}, "[k#9]\r\n#9=-3\r\nk-3-->error\r\n"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

struct ValueCase {
  const char* name;
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
  const char* line;
  const char* separator;
  const char* block;
};

class CalcLineValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CalcLineValue, Shows) {
  const ValueCase& c = GetParam();
  RecordingReader reader;
  EXPECT_EQ(csCalcLine(c.line, c.separator, reader), c.block);
}

// None of these lines holds a token; the o in Mod has no digit after it. The separator affects
// only the result: 1/4 with a comma shows 0,25, while 0.5*4 is echoed with its point.
INSTANTIATE_TEST_SUITE_P(
    Evaluator, CalcLineValue,
    ::testing::Values(ValueCase{"PowerBeforeSign", "-2^2", ".", "[-2^2]\r\n-2^2=-4"},
                      ValueCase{"IntegerDivision", "7\\2", ".", "[7\\2]\r\n7\\2=3"},
                      ValueCase{"Mod", "7 Mod 3", ".", "[7 Mod 3]\r\n7 Mod 3=1"},
                      ValueCase{"DoubleMinus", "2--3", ".", "[2--3]\r\n2--3=5"},
                      ValueCase{"FifteenDigits", "1/3", ".", "[1/3]\r\n1/3=0.333333333333333"},
                      ValueCase{"Point", "1/4", ".", "[1/4]\r\n1/4=0.25"},
                      ValueCase{"Comma", "1/4", ",", "[1/4]\r\n1/4=0,25"},
                      ValueCase{"WholeWithComma", "0.5*4", ",", "[0.5*4]\r\n0.5*4=2"},
                      ValueCase{"LargeInENotation", "10^20", ".", "[10^20]\r\n10^20=1E+20"},
                      ValueCase{"Function", "Sqr(16)+Abs(-1)", ".", "[Sqr(16)+Abs(-1)]\r\nSqr(16)+Abs(-1)=5"},
                      ValueCase{"NoNames", "x+1", ".", "[x+1]\r\nx+1-->error\r\n"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Qt sets the C library's locale from the environment; the block must not follow it.
TEST(CalcLineLocale, CommaLocaleChangesNothing) {
  tev::testing::ScopedCommaLocale locale;
  // Without a comma locale in force the checks below would pass without testing anything.
  ASSERT_TRUE(locale.loaded()) << "no German C locale could be loaded";
  RecordingReader reader;
  reader.params = {{300, 250}};
  EXPECT_EQ(csCalcLine("1/4", ".", reader), "[1/4]\r\n1/4=0.25");
  EXPECT_EQ(csCalcLine("1/4", ",", reader), "[1/4]\r\n1/4=0,25");
  EXPECT_EQ(csCalcLine("#300*0.1", ".", reader), "[#300*0.1]\r\n#300=250\r\n250*0.1=25");
}

TEST(CalcLineInstalled, UsesTheInstalledReader) {
  auto reader = std::make_shared<RecordingReader>();
  reader->baseParams = {{12, 40}};
  reader->params = {{5, 2}};
  // The call hands back the reader installed until now, which the last line of the test puts back
  // so that later tests find it unchanged.
  const auto before = services::setParamReader(reader);
  EXPECT_EQ(csCalcLine("#5+k12", "."), "[#5+k12]\r\n#5=2\r\nk12=40\r\n2+40=42");
  services::setParamReader(nullptr);
  // With no reader installed, a token fails like a refused read, and k12 is not reached.
  EXPECT_EQ(csCalcLine("#5+k12", "."), "[#5+k12]\r\n#5-->error\r\n");
  services::setParamReader(before);
}

// A reader that answers with random values and fails now and then.
class RandomReader : public services::ParamReader {
 public:
  // Shares the test's generator by reference, so every read moves the sequence on and changes the
  // lines that follow. A failing run is reproduced by running from the seed, not by starting at
  // its number.
  explicit RandomReader(std::mt19937& random) : random_(random) {}
  std::int32_t readParam(std::int32_t, bool, std::int32_t& value) override { return answer(value); }
  std::int32_t readBaseParam(std::int32_t, std::int32_t& value) override { return answer(value); }
  int reads = 0;

 private:
  std::int32_t answer(std::int32_t& value) {
    ++reads;
    // One read in ten fails and leaves the value untouched, one gives the smallest and one the
    // largest 32-bit number; the other seven give -1000 to 1000.
    const int pick = std::uniform_int_distribution<int>(0, 9)(random_);
    if (pick == 0) return -1;
    if (pick == 1) {
      value = std::numeric_limits<std::int32_t>::min();
    } else if (pick == 2) {
      value = std::numeric_limits<std::int32_t>::max();
    } else {
      value = std::uniform_int_distribution<std::int32_t>(-1000, 1000)(random_);
    }
    return 0;
  }
  std::mt19937& random_;
};

TEST(CalcLineRandom, EveryPassEnds) {
  constexpr unsigned kSeed = 20261214;
  std::mt19937 random(kSeed);
  // Mixes the token prefixes, digits, operators and the letters of Mod, so tokens and broken
  // expressions both turn up.
  const std::string alphabet = "#oOkK0123456789+-*/\\^()., Mdx&HE";
  std::uniform_int_distribution<std::size_t> length(0, 60);
  // Both bounds of the distribution are inclusive, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int run = 0; run < 20000; ++run) {
    std::string line(length(random), ' ');
    for (char& c : line) c = alphabet[pick(random)];
    RandomReader reader(random);
    const std::string block = csCalcLine(line, ",", reader);
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", run " + std::to_string(run) + ": " + line);
    // An empty line gives an empty block without the bracketed header, so the checks below do not
    // apply.
    if (line.empty()) {
      EXPECT_EQ(block, "");
      continue;
    }
    const std::string header = "[" + line + "]\r\n";
    ASSERT_EQ(block.compare(0, header.size(), header), 0);
    // The error ending is ten characters long; the size test comes first because the subtraction
    // would wrap on a shorter block.
    const bool error = block.size() >= 10 && block.compare(block.size() - 10, 10, "-->error\r\n") == 0;
    EXPECT_TRUE(error || block.find('=', header.size()) != std::string::npos);
    // Every read uses up one prefix character of the line.
    const auto prefixes = std::count_if(line.begin(), line.end(), [](char c) {
      return c == '#' || c == 'o' || c == 'O' || c == 'k' || c == 'K';
    });
    // Inserted values hold only digits and a minus sign, so they add no prefix and the replacing
    // must come to an end. The count is a bound, not an exact number: ##5 has two prefix
    // characters but causes one read, and a prefix without a number causes none.
    EXPECT_LE(reader.reads, prefixes);
  }
}

}  // namespace
}  // namespace tev::terminal
