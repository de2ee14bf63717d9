// The texts of the deflection estimate: the estimate as the question shows
// it, the unknown estimate, the log block and the test button's lines; and
// the values of the position-loop steps.
#include <gtest/gtest.h>

#include <optional>

#include "tests/tool/services/comma_locale.h"
#include "tool/tuning/deflection_text.h"
#include "tool/tuning/pos_freq_steps.h"

namespace tev::tuning {
namespace {

TEST(DeflectionText, EstimatesAsTheQuestionShowsThem) {
  struct Case {
    const char* name;
    std::optional<float> x;
    std::int32_t kind;
    const char* text;
  };
  // Kind 1 takes the value as metres and rounds: 0.0126 gives 13 mm. Kind 0 takes it as radians
  // and cuts off: 0.0345 is 1.98 degrees and shows 1. Anything below one degree, such as 0.01
  // (0.57 degrees), shows as 1 without the leading blank.
  const Case cases[] = {
      {"linear, micrometres", 0.0004f, 1, " 400[um]"},
      {"linear, millimetres", 0.0123f, 1, " 12[mm]"},
      {"linear, millimetres rounded", 0.0126f, 1, " 13[mm]"},
      {"linear, below a micrometre", 0.0000004f, 1, " 4E-07[m]"},
      {"linear, nothing", 0.0f, 1, " 0[m]"},
      {"rotary, whole degrees", 0.7f, 0, " 40\xC2\xB0"},
      {"rotary, below one degree", 0.01f, 0, "1\xC2\xB0"},
      {"rotary, degrees not rounded", 0.0345f, 0, " 1\xC2\xB0"},
      {"linear, unknown", std::nullopt, 1, "---"},
      {"rotary, unknown", std::nullopt, 0, "---"},
  };
  for (const Case& c : cases) EXPECT_EQ(deflectionText(c.x, c.kind), c.text) << c.name;
}

TEST(DeflectionText, TheLogBlockOfAKnownInput) {
  DeflectionInput in{};
  in.fLoadInartia = 0.5f;
  in.fSelfInartia = 0.002f;
  in.fFRAAmp_at1Hz =  3000;
  in.fFRAAmp_at1kHz =  1000;
  in.fPosFreq = 40;
  in.fVelFreq = 30;
  in.fTorq =  31.5f;
  // Each name ends in a blank and each value begins with its own.
  const char* expected =
      "---vCalcFRADeflection()=Return =  1.234568E-05\r\n"
      "fLoadInartia =  .5\r\n"
      "fSelfInartia =  .002\r\n"
      "fFRAAmp_at1Hz =  3000\r\n"
      "fFRAAmp_at1kHz =  1000\r\n"
      "fPosFreq =  40\r\n"
      "fVelFreq =  30\r\n"
      "fTorq =  31.5\r\n";
  // The value is cut to seven significant digits, and fractions lose the zero before the point, as
  // in .5.
  EXPECT_EQ(deflectionLogBlock(0.0000123456789f, in), expected);
  // Stays in force to the end of the test; a formatter that followed the locale would now write a
  // decimal comma.
  tev::testing::ScopedCommaLocale comma;
  EXPECT_EQ(deflectionLogBlock(0.0000123456789f, in), expected) << "whatever the C locale";
}

TEST(DeflectionText, TheTestButtonsLines) {
  // One value is read three ways: as metres, as radians turned into degrees with three decimals,
  // and as the rotary text of the question.
  EXPECT_EQ(deflectionTestLines(0.7f), " 700[mm]\r\n40.107[Deg]\r\n 40\xC2\xB0\r\n");
  EXPECT_EQ(deflectionTestLines(std::nullopt), "---\r\n---\r\n---\r\n");
}

TEST(PosFreqSteps, StepValues) {
  struct Case {
    const char* name;
    std::int32_t from, to, n;
    std::vector<std::int32_t> values;
  };
  // The steps form a geometric series without the start value: from 40 to 10 in five steps the
  // factor is 0.25^(1/5), about 0.758, giving 30.3, 23.0, 17.4, 13.2 and 10 before rounding. The
  // last value is the target itself. An end that is zero or negative allows no such factor and
  // gives an empty list.
  const Case cases[] = {
      {"down from 40 to 10", 40, 10, 5, {30, 23, 17, 13, 10}},
      {"up from 10 to 40", 10, 40, 5, {13, 17, 23, 30, 40}},
      {"equal ends", 25, 25, 5, {25, 25, 25, 25, 25}},
      {"from 0", 0, 10, 5, {}},
      {"to 0", 10, 0, 5, {}},
      {"negative from", -40, 10, 5, {}},
      {"negative to", 40, -10, 5, {}},
      {"no steps", 40, 10, 0, {}},
      {"one step writes the target", 40, 10, 1, {10}},
  };
  for (const Case& c : cases) EXPECT_EQ(posFreqStepValues(c.from, c.to, c.n), c.values) << c.name;
}

}  // namespace
}  // namespace tev::tuning
