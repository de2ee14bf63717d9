// The C boundary: binding by name, and bad input that must fail (or do
// nothing) without writing any output.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "tests/autofilter/exact_curve.h"
#include "tests/autofilter/synthetic_bode.h"

namespace tev::autofilter {
namespace {

using testing::allOff;
using testing::defaultSettings;
using testing::ExactCurve;

// ---- binding by name ---------------------------------------------------------------

class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(TEVH6_AUTOFILTER_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void* handle_ = nullptr;
};

TEST_F(LoadedLibrary, ExportsTheSixFunctionsByPlainName) {
  for (const char* name : {"wCalcRawBodeData", "wCalcAppliedFilter", "wAdjustPrameter", "wOptimizeVelFreq",
                           "wExecAutoFilter", "vCalcFRADeflection"}) {
    EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  }
}

TEST_F(LoadedLibrary, KeepsItsInternalsInside) {
  for (const char* name : {"wFindRoot", "fWrapPhase", "wMovingAverage", "_ZN3tev10autofilter10fWrapPhaseEf"}) {
    EXPECT_EQ(dlsym(handle_, name), nullptr) << name;
  }
}

TEST_F(LoadedLibrary, BoundFunctionsWork) {
  auto applied = reinterpret_cast<wCalcAppliedFilterFn>(dlsym(handle_, "wCalcAppliedFilter"));
  auto exec = reinterpret_cast<wExecAutoFilterFn>(dlsym(handle_, "wExecAutoFilter"));
  auto deflection = reinterpret_cast<vCalcFRADeflectionFn>(dlsym(handle_, "vCalcFRADeflection"));
  ASSERT_NE(applied, nullptr);
  ASSERT_NE(exec, nullptr);
  ASSERT_NE(deflection, nullptr);

  ExactCurve in(std::vector<BodePoint>{{500.0f, -10.0f, -90.0f}});
  ExactCurve out(1);
  FilterSet notch = allOff();
  notch.fNotch1Freq = 500.0f;
  notch.fNotch1Q = 2.0f;
  ASSERT_EQ(applied(&notch, in.data(), 1, out.data()), 0);
  EXPECT_EQ(out[0].fMag, -110.0f);

  testing::VelocityLoopModel model;
  model.resonances.push_back({600.0, 30.0, 0.02});
  const ExactCurve curve(testing::velocityLoopBode(model, 400));
  ExactCurve predicted(curve.size());
  const FilterSet now = allOff();
  FilterSet rec{};
  const AutoFilterSettings settings = defaultSettings();
  ASSERT_EQ(exec(&now, &rec, &settings, curve.data(), predicted.data(), curve.count()), 0);
  EXPECT_NEAR(rec.fNotch1Freq, 600.0f, 30.0f);

  const DeflectionInput input{0.5f, 0.2f, 120.0f, 60.0f, 20.0f, 50.0f, 3.0f};
  float estimate = -5.0f;
  deflection(&input, &estimate);
  EXPECT_GT(estimate, 0.0f);
}

// ---- bad input -----------------------------------------------------------------------

// A call with its outputs, which start as a byte pattern so that any write
// shows. The input curve `in` is a resonant loop of 200 points, and `io` (the
// velocity search works in place) a copy of it; `edit` spoils them.
struct Call {
  FilterSet now = allOff(50.0f);
  FilterSet next = allOff(50.0f);
  AutoFilterSettings settings = defaultSettings();
  ExactCurve in;
  ExactCurve io;
  ExactCurve out = ExactCurve::filled(200);
  FilterSet rec{};
  int32_t count = 200;

  Call() : in(curve()), io(curve()) { std::memset(&rec, 0x5A, sizeof rec); }

  static std::vector<BodePoint> curve() {
    testing::VelocityLoopModel model;
    model.resonances.push_back({600.0, 30.0, 0.02});
    return testing::velocityLoopBode(model, 200);
  }
  bool recUntouched() const {
    FilterSet pattern;
    std::memset(&pattern, 0x5A, sizeof pattern);
    return std::memcmp(&rec, &pattern, sizeof rec) == 0;
  }
};

enum class Export { Raw, Applied, Adjust, Optimize, Exec };

const char* exportName(Export e) {
  switch (e) {
    case Export::Raw: return "Raw";
    case Export::Applied: return "Applied";
    case Export::Adjust: return "Adjust";
    case Export::Optimize: return "Optimize";
    case Export::Exec: return "Exec";
  }
  return "?";
}

int32_t run(Export e, Call& c) {
  switch (e) {
    case Export::Raw: return wCalcRawBodeData(&c.now, c.in.data(), c.count, c.out.data());
    case Export::Applied: return wCalcAppliedFilter(&c.next, c.in.data(), c.count, c.out.data());
    case Export::Adjust: return wAdjustPrameter(&c.now, &c.next, c.in.data(), c.count, c.out.data());
    case Export::Optimize: return wOptimizeVelFreq(&c.now, &c.rec, &c.settings, c.io.data(), c.count);
    case Export::Exec: return wExecAutoFilter(&c.now, &c.rec, &c.settings, c.in.data(), c.out.data(), c.count);
  }
  return 99;
}

// Runs `which` on `call`, which must fail (-1) and write nothing: the output
// curve, the record and the curve searched in place stay as they were.
void expectFailsAndWritesNothing(Export which, Call& call) {
  const FilterSet recBefore = call.rec;
  const ExactCurve ioBefore(call.io.copy());
  EXPECT_EQ(run(which, call), -1);
  EXPECT_TRUE(call.out.sameBytes(ExactCurve::filled(200)));
  EXPECT_EQ(std::memcmp(&call.rec, &recBefore, sizeof recBefore), 0);
  EXPECT_TRUE(call.io.sameBytes(ioBefore));
}

struct BadInput {
  const char* name;
  std::function<void(Call&)> edit;
  std::vector<std::pair<Export, int32_t>> results;  // each export named here gives this result
  friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<BadInput> badInputs() {
  const auto all = [](int32_t responses, int32_t searches) {
    return std::vector<std::pair<Export, int32_t>>{{Export::Raw, responses},
                                                   {Export::Applied, responses},
                                                   {Export::Adjust, responses},
                                                   {Export::Optimize, searches},
                                                   {Export::Exec, searches}};
  };
  const auto spoilFrequency = [](std::size_t i, float f) {
    return [i, f](Call& c) {
      c.in[i].fFreq = f;
      c.io[i].fFreq = f;
    };
  };
  return {
      {"count_0", [](Call& c) { c.count = 0; }, all(0, -1)},
      {"count_negative", [](Call& c) { c.count = -7; }, all(0, -1)},
      {"frequency_0", spoilFrequency(57, 0.0f), all(-1, -1)},
      {"frequency_negative_at_the_first_point", spoilFrequency(0, -10.0f), all(-1, -1)},
      {"frequency_not_a_number_at_the_last_point", spoilFrequency(199, kNaN), all(-1, -1)},
      {"notch_1_applied_with_Q_0",
       [](Call& c) {
         c.next.fNotch1Freq = 600.0f;
         c.next.fNotch1Q = 0.0f;
       },
       {{Export::Applied, -1}, {Export::Adjust, -1}}},
      {"notch_2_applied_with_Q_0",
       [](Call& c) {
         c.next.fNotch2Freq = 900.0f;
         c.next.fNotch2Q = 0.0f;
       },
       {{Export::Applied, -1}, {Export::Adjust, -1}}},
      {"pair_applied_with_upper_corner_0",
       [](Call& c) {
         c.next.fLowFreq = 200.0f;
         c.next.fHighFreq = 0.0f;
       },
       {{Export::Applied, -1}, {Export::Adjust, -1}}},
      {"velocity_loop_0_now", [](Call& c) { c.now.fVelFreq = 0.0f; }, {{Export::Adjust, -1}}},
      {"velocity_loop_negative_next", [](Call& c) { c.next.fVelFreq = -1.0f; }, {{Export::Adjust, -1}}},
      {"half_width_negative", [](Call& c) { c.settings.wMA_Factor = -1; }, {{Export::Exec, -1}}},
      {"notch_half_width_negative", [](Call& c) { c.settings.wMA_Factor_atFindNotch = -3; }, {{Export::Exec, -1}}},
      {"half_width_too_wide_for_the_curve", [](Call& c) { c.settings.wMA_Factor = 100; }, {{Export::Exec, -1}}},
      {"lag_upper_corner_below_1_Hz", [](Call& c) { c.settings.fLagCompFreqHigh = 0.5f; }, {{Export::Exec, -1}}},
  };
}

class BadInputCall : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputCall, GivesItsResultAndWritesNothing) {
  for (const auto& [which, expected] : GetParam().results) {
    Call call;
    GetParam().edit(call);
    const ExactCurve inBefore(call.in.copy());
    const ExactCurve ioBefore(call.io.copy());
    EXPECT_EQ(run(which, call), expected) << exportName(which);
    EXPECT_TRUE(call.out.sameBytes(ExactCurve::filled(200))) << exportName(which);
    EXPECT_TRUE(call.recUntouched()) << exportName(which);
    EXPECT_TRUE(call.in.sameBytes(inBefore)) << exportName(which);
    EXPECT_TRUE(call.io.sameBytes(ioBefore)) << exportName(which);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputCall, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- inputs that are not finite numbers ------------------------------------------------------

// One value a call reads, made NaN or an infinity: every export that reads it
// returns -1 and writes nothing (rec, out, io as they were).
struct NonFinite {
  std::string name;
  std::function<void(Call&, float)> edit;
  std::vector<Export> readers;
  friend void PrintTo(const NonFinite& c, std::ostream* os) { *os << c.name; }
};

std::vector<NonFinite> nonFiniteInputs() {
  const std::vector<Export> every = {Export::Raw, Export::Applied, Export::Adjust, Export::Optimize, Export::Exec};
  std::vector<NonFinite> rows;
  // A point of the curve (each export reads `in`, the search works in `io`),
  // the first, one inside and the last.
  for (const std::size_t at : {std::size_t{0}, std::size_t{57}, std::size_t{199}}) {
    const std::string point = "_point_" + std::to_string(at);
    for (const auto& [field, member] : {std::pair{"frequency", &BodePoint::fFreq}, std::pair{"magnitude", &BodePoint::fMag},
                                        std::pair{"phase", &BodePoint::fPhase}}) {
      rows.push_back({field + point,
                      [at, member = member](Call& c, float v) {
                        c.in[at].*member = v;
                        c.io[at].*member = v;
                      },
                      every});
    }
  }
  const std::pair<const char*, float FilterSet::*> filterFields[] = {
      {"notch_1", &FilterSet::fNotch1Freq}, {"notch_1_Q", &FilterSet::fNotch1Q},
      {"notch_2", &FilterSet::fNotch2Freq}, {"notch_2_Q", &FilterSet::fNotch2Q},
      {"low", &FilterSet::fLowFreq},         {"high", &FilterSet::fHighFreq},
      {"feedback", &FilterSet::fFbFreq},     {"velocity_loop", &FilterSet::fVelFreq}};
  for (const auto& [field, member] : filterFields) {
    rows.push_back({std::string("now_") + field, [member = member](Call& c, float v) { c.now.*member = v; },
                    {Export::Raw, Export::Adjust, Export::Optimize, Export::Exec}});
    rows.push_back({std::string("next_") + field, [member = member](Call& c, float v) { c.next.*member = v; },
                    {Export::Applied, Export::Adjust}});
    // The velocity search reads the set it completes.
    rows.push_back({std::string("rec_") + field, [member = member](Call& c, float v) { c.rec.*member = v; }, {Export::Optimize}});
  }
  const std::pair<const char*, float AutoFilterSettings::*> settingFields[] = {
      {"velocity_search_from", &AutoFilterSettings::fVelFreqMin},
      {"velocity_search_to", &AutoFilterSettings::fVelFreqMax},
      {"lag_upper_corner", &AutoFilterSettings::fLagCompFreqHigh},
      {"phase_margin", &AutoFilterSettings::fPhaseMargin},
      {"gain_margin", &AutoFilterSettings::fTargetGainMargin}};
  for (const auto& [field, member] : settingFields) {
    rows.push_back({std::string("settings_") + field, [member = member](Call& c, float v) { c.settings.*member = v; },
                    {Export::Optimize, Export::Exec}});
  }
  return rows;
}

const float kInfinity = std::numeric_limits<float>::infinity();

class NonFiniteInputCall : public ::testing::TestWithParam<NonFinite> {};

TEST_P(NonFiniteInputCall, FailsAndWritesNothing) {
  const NonFinite& row = GetParam();
  for (const float value : {kNaN, kInfinity, -kInfinity}) {
    for (const Export which : row.readers) {
      SCOPED_TRACE(std::string(exportName(which)) + " with " + std::to_string(value));
      Call call;
      call.rec = allOff(50.0f);  // a set the velocity search may read
      row.edit(call, value);
      expectFailsAndWritesNothing(which, call);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, NonFiniteInputCall, ::testing::ValuesIn(nonFiniteInputs()),
                         [](const auto& info) { return info.param.name; });

// The same rows without a fault: every export succeeds on them, so that each
// row above fails for its value alone.
TEST(NonFiniteInputCall, TheCleanCallSucceeds) {
  for (const Export which : {Export::Raw, Export::Applied, Export::Adjust, Export::Optimize, Export::Exec}) {
    Call call;
    call.rec = allOff(50.0f);
    EXPECT_EQ(run(which, call), 0) << exportName(which);
  }
}

// The deflection estimate writes its failure value, -1.0, for an input that
// is not a finite number.
TEST(NonFiniteInputCall, TheDeflectionOfANonFiniteInputIsMinusOne) {
  const DeflectionInput clean{0.5f, 0.2f, 120.0f, 60.0f, 20.0f, 50.0f, 3.0f};
  float estimate = 0.0f;
  vCalcFRADeflection(&clean, &estimate);
  ASSERT_GT(estimate, 0.0f);
  const std::pair<const char*, float DeflectionInput::*> fields[] = {
      {"load inertia", &DeflectionInput::fLoadInartia},   {"motor inertia", &DeflectionInput::fSelfInartia},
      {"amplitude at 1 Hz", &DeflectionInput::fFRAAmp_at1Hz}, {"amplitude at 1 kHz", &DeflectionInput::fFRAAmp_at1kHz},
      {"position loop", &DeflectionInput::fPosFreq},      {"velocity loop", &DeflectionInput::fVelFreq},
      {"torque", &DeflectionInput::fTorq}};
  for (const auto& [name, member] : fields) {
    for (const float value : {kNaN, kInfinity, -kInfinity}) {
      DeflectionInput input = clean;
      input.*member = value;
      estimate = 0.0f;
      vCalcFRADeflection(&input, &estimate);
      EXPECT_EQ(estimate, -1.0f) << name << " " << value;
    }
  }
}

// ---- results that are not finite numbers -------------------------------------------------

// Finite inputs whose results leave the finite numbers (an overflow of a huge
// frequency, a target gain beyond every float, ...): every export that
// computes from the value returns -1 and writes nothing, as for a NaN input.
// The calls have every filter on in now, next and rec (rec with its own
// velocity-loop frequency, so that a write of it shows).
FilterSet everyFilterOn(float velFreq = 50.0f) {
  return {600.0f, 2.0f, 900.0f, 1.5f, 100.0f, 1000.0f, 2000.0f, velFreq};
}

Call filteredCall() {
  Call call;
  call.now = everyFilterOn();
  call.next = everyFilterOn(60.0f);
  call.rec = everyFilterOn(70.0f);
  return call;
}

struct HugeInput {
  std::string name;
  std::function<void(Call&)> edit;
  std::vector<Export> exports;  // each fails and writes nothing
  friend void PrintTo(const HugeInput& c, std::ostream* os) { *os << c.name; }
};

const float kLargest = std::numeric_limits<float>::max();
const float kSmallest = std::numeric_limits<float>::denorm_min();

std::vector<HugeInput> hugeInputs() {
  // The searches read no frequency of `io` in their arithmetic, so a huge
  // frequency leaves wOptimizeVelFreq a finite result.
  const std::vector<Export> curveReaders = {Export::Raw, Export::Applied, Export::Adjust, Export::Exec};
  const auto lastFrequency = [](float f) {
    return [f](Call& c) {
      c.in[199].fFreq = f;
      c.io[199].fFreq = f;
    };
  };
  const auto bothSets = [](float FilterSet::*member, float value) {
    return [member, value](Call& c) {
      c.now.*member = value;
      c.next.*member = value;
    };
  };
  return {
      {"last_frequency_1e19", lastFrequency(1e19f), curveReaders},
      {"last_frequency_1e30", lastFrequency(1e30f), curveReaders},
      {"last_frequency_largest_float", lastFrequency(kLargest), curveReaders},
      {"notch_centre_largest_float", bothSets(&FilterSet::fNotch1Freq, kLargest), curveReaders},
      // I = w wn / Q overflows: the notch would cut every frequency by 100 dB.
      {"notch_Q_smallest_float", bothSets(&FilterSet::fNotch2Q, kSmallest), curveReaders},
      // 10^(gain margin - target) times the gain overflows.
      {"target_gain_margin_minus_3e38", [](Call& c) { c.settings.fTargetGainMargin = -3e38f; },
       {Export::Optimize, Export::Exec}},
  };
}

class HugeInputCall : public ::testing::TestWithParam<HugeInput> {};

TEST_P(HugeInputCall, FailsAndWritesNothing) {
  const HugeInput& row = GetParam();
  for (const Export which : row.exports) {
    SCOPED_TRACE(exportName(which));
    Call call = filteredCall();
    row.edit(call);
    expectFailsAndWritesNothing(which, call);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, HugeInputCall, ::testing::ValuesIn(hugeInputs()),
                         [](const auto& info) { return info.param.name; });

// The rows' call without the huge value: every export succeeds and writes
// finite results, so that each row fails for its value alone.
TEST(HugeInputCall, TheFilteredCallSucceeds) {
  for (const Export which : {Export::Raw, Export::Applied, Export::Adjust, Export::Optimize, Export::Exec}) {
    SCOPED_TRACE(exportName(which));
    Call call = filteredCall();
    ASSERT_EQ(run(which, call), 0);
    const ExactCurve& written = which == Export::Optimize ? call.io : call.out;
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_TRUE(std::isfinite(written[i].fMag) && std::isfinite(written[i].fPhase)) << i;
    }
  }
}

// Deflection inputs that are finite but whose estimate is not: the estimate
// is the failure value -1.0, as for a NaN input.
struct HugeDeflection {
  const char* name;
  DeflectionInput in;
  friend void PrintTo(const HugeDeflection& c, std::ostream* os) { *os << c.name; }
};

const HugeDeflection kHugeDeflections[] = {
    {"torque_and_amplitudes_3e38", {0.5f, 0.2f, 3e38f, 3e38f, 20.0f, 50.0f, 3e38f}},
    {"inertia_smallest_float", {kSmallest, 0.0f, 120.0f, 60.0f, 20.0f, 50.0f, 3.0f}},
    {"position_loop_smallest_float", {0.5f, 0.2f, 120.0f, 60.0f, kSmallest, 50.0f, 3.0f}},
    {"velocity_loop_smallest_float", {0.5f, 0.2f, 120.0f, 60.0f, 20.0f, kSmallest, 3.0f}},
};

class HugeDeflectionInput : public ::testing::TestWithParam<HugeDeflection> {};

TEST_P(HugeDeflectionInput, WritesMinusOne) {
  float estimate = 12345.0f;
  vCalcFRADeflection(&GetParam().in, &estimate);
  EXPECT_EQ(estimate, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HugeDeflectionInput, ::testing::ValuesIn(kHugeDeflections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadInputCall, ACountOfZeroReadsNoArrayAtAll) {
  const FilterSet set = allOff();
  FilterSet rec{};
  const AutoFilterSettings settings = defaultSettings();
  EXPECT_EQ(wCalcRawBodeData(&set, nullptr, 0, nullptr), 0);
  EXPECT_EQ(wCalcAppliedFilter(&set, nullptr, 0, nullptr), 0);
  EXPECT_EQ(wAdjustPrameter(&set, &set, nullptr, 0, nullptr), 0);
  EXPECT_EQ(wOptimizeVelFreq(&set, &rec, &settings, nullptr, 0), -1);
  EXPECT_EQ(wExecAutoFilter(&set, &rec, &settings, nullptr, nullptr, 0), -1);
}

TEST(BadInputCall, NullRecordsOrArraysFail) {
  ExactCurve in(Call::curve());
  ExactCurve out(in.size());
  const FilterSet set = allOff();
  FilterSet rec{};
  const AutoFilterSettings settings = defaultSettings();
  const int32_t n = in.count();
  EXPECT_EQ(wCalcRawBodeData(nullptr, in.data(), n, out.data()), -1);
  EXPECT_EQ(wCalcRawBodeData(&set, in.data(), n, nullptr), -1);
  EXPECT_EQ(wCalcAppliedFilter(&set, nullptr, n, out.data()), -1);
  EXPECT_EQ(wAdjustPrameter(&set, nullptr, in.data(), n, out.data()), -1);
  EXPECT_EQ(wOptimizeVelFreq(&set, nullptr, &settings, out.data(), n), -1);
  EXPECT_EQ(wExecAutoFilter(&set, &rec, nullptr, in.data(), out.data(), n), -1);
  EXPECT_EQ(wExecAutoFilter(&set, &rec, &settings, in.data(), nullptr, n), -1);
  vCalcFRADeflection(nullptr, nullptr);  // nothing to write to: nothing happens
  float estimate = 0.0f;
  vCalcFRADeflection(nullptr, &estimate);
  EXPECT_EQ(estimate, -1.0f);
}

TEST(BadInputCall, RemovalSkipsANotchWithQ0) {
  // Removal needs Q above 0, so a Q of 0 is not a fault there.
  Call call;
  call.now.fNotch1Freq = 600.0f;
  call.now.fNotch1Q = 0.0f;
  ASSERT_EQ(wCalcRawBodeData(&call.now, call.in.data(), call.count, call.out.data()), 0);
  EXPECT_TRUE(call.out.sameBytes(call.in));
}

}  // namespace
}  // namespace tev::autofilter
