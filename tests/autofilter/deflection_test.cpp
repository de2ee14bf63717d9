// vCalcFRADeflection: the largest displacement of a sweep.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <string>

#include "autofilter/autofilter.h"
#include "autofilter/deflection.h"

namespace tev::autofilter {
namespace {

// The total inertia is 0.7, the position loop 20 and the velocity loop 50, all positive, so the
// result is defined. Most tests change single fields of this set.
DeflectionInput typical() { return {0.5f, 0.2f, 120.0f, 60.0f, 20.0f, 50.0f, 3.0f}; }

float deflection(const DeflectionInput& in) {
  // A value that no test expects, so a call that writes nothing is noticed.
  float out = 12345.0f;
  vCalcFRADeflection(&in, &out);
  return out;
}

// The estimate written as the loop's transfer function: |G(jw)| times the
// excitation, largest over the grid.
double closedForm(const DeflectionInput& in) {
  const double wp = 6.283184f * static_cast<double>(in.fPosFreq);
  const double wv = 6.283184f * static_cast<double>(in.fVelFreq);
  const double j = static_cast<double>(in.fLoadInartia) + in.fSelfInartia;
  // Starting from 0 means that negative products never win, so the result cannot drop below 0.
  double largest = 0.0;
  for (float f : deflectionGrid()) {
    const std::complex<double> s(0.0, 6.283184f * static_cast<double>(f));
    const std::complex<double> g =
        (1.65 / (j * wv * wp * wp)) * s / (1.0 + (2.0 / wp) * s + (1.65 / (wp * wp)) * s * s + (1.65 / (wv * wp * wp)) * s * s * s);
    // The amplitude runs in a straight line over log10(f); at 1 Hz the logarithm is 0 and
    // fFRAAmp_at1Hz is left.
    const double amplitude =
        in.fFRAAmp_at1Hz + (static_cast<double>(in.fFRAAmp_at1kHz) - in.fFRAAmp_at1Hz) / std::log10(2000.0) * std::log10(f);
    largest = std::max(largest, std::abs(g) * amplitude * in.fTorq / 8192.0);
  }
  return largest;
}

TEST(Deflection, GridHas156FrequenciesUpTo1924Hz) {
  const std::vector<float> grid = deflectionGrid();
  ASSERT_EQ(grid.size(), 156u);
  // Count and ends fit a constant step of 5 %: 1.05 to the power of 155 is about 1924.6.
  EXPECT_EQ(grid.front(), 1.0f);
  EXPECT_NEAR(grid.back(), 1924.6f, 0.1f);
}

TEST(Deflection, IsTheLoopsTransferFunctionTimesTheExcitation) {
  for (DeflectionInput in : {typical(), DeflectionInput{2.0f, 0.1f, 50.0f, 50.0f, 8.0f, 120.0f, 40.0f},
                             DeflectionInput{0.01f, 0.02f, 10.0f, 300.0f, 60.0f, 300.0f, 1.5f}}) {
    const double expected = closedForm(in);
    // An expected value of 0 would also make the tolerance 0 and let an all-zero result pass.
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(deflection(in), expected, expected * 1e-5);
  }
}

TEST(Deflection, ScalesWithTorqueAndInverselyWithInertia) {
  const float base = deflection(typical());
  DeflectionInput torque = typical();
  torque.fTorq *= 2.0f;
  EXPECT_FLOAT_EQ(deflection(torque), 2.0f * base);
  DeflectionInput inertia = typical();
  // Both parts are doubled because the sum counts: 0.7 becomes 1.4.
  inertia.fLoadInartia *= 2.0f;
  inertia.fSelfInartia *= 2.0f;
  EXPECT_FLOAT_EQ(deflection(inertia), base / 2.0f);
}

TEST(Deflection, IsNeverNegative) {
  DeflectionInput none = typical();
  none.fFRAAmp_at1Hz = none.fFRAAmp_at1kHz = 0.0f;
  EXPECT_EQ(deflection(none), 0.0f);
  DeflectionInput negative = typical();
  // Each product is now negative, so the starting 0 remains the largest.
  negative.fFRAAmp_at1Hz = negative.fFRAAmp_at1kHz = -5.0f;
  EXPECT_EQ(deflection(negative), 0.0f);
}

struct UndefinedCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  DeflectionInput in;
  // Makes GoogleTest print the case's name instead of its raw bytes.
  friend void PrintTo(const UndefinedCase& c, std::ostream* os) { *os << c.name; }
};

// The second case has one positive part, yet -0.5 + 0.2 = -0.3: the total decides. NaN needs its
// own case because a check such as "x <= 0" is false for it.
const UndefinedCase kUndefinedCases[] = {
    {"no_inertia", {0.0f, 0.0f, 120.0f, 60.0f, 20.0f, 50.0f, 3.0f}},
    {"negative_total_inertia", {-0.5f, 0.2f, 120.0f, 60.0f, 20.0f, 50.0f, 3.0f}},
    {"position_loop_0", {0.5f, 0.2f, 120.0f, 60.0f, 0.0f, 50.0f, 3.0f}},
    {"velocity_loop_0", {0.5f, 0.2f, 120.0f, 60.0f, 20.0f, 0.0f, 3.0f}},
    {"velocity_loop_negative", {0.5f, 0.2f, 120.0f, 60.0f, 20.0f, -50.0f, 3.0f}},
    {"position_loop_not_a_number", {0.5f, 0.2f, 120.0f, 60.0f, std::numeric_limits<float>::quiet_NaN(), 50.0f, 3.0f}},
};

class UndefinedDeflection : public ::testing::TestWithParam<UndefinedCase> {};

// -1 cannot be mistaken for a deflection, as defined results are 0 or more.
TEST_P(UndefinedDeflection, WritesMinusOne) { EXPECT_EQ(deflection(GetParam().in), -1.0f); }

INSTANTIATE_TEST_SUITE_P(Inputs, UndefinedDeflection, ::testing::ValuesIn(kUndefinedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::autofilter
