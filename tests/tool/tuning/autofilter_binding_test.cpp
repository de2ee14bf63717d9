// The tool's binding of the filter library: bound from beside the test
// program (where the build puts the library), and the clear failure of a
// library or an export that is not there.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/sample_texts.h"
#include "tool/tuning/autofilter_binding.h"

namespace tev::tuning {
namespace {

// Calls the filter library through its binding and checks a working bind and two ways it can fail.
// program() gives the library built for the tests, while bindings constructed with another name
// stand for a missing file and for a library without the export. Failed calls return an empty
// optional or -1, and after a deflection call lastError() gives the reason in the language in use.
// The input built here is shared, so a test changes just the field it is about.
DeflectionInput typicalInput() {
  DeflectionInput in{};
  in.fLoadInartia = 0.5f;
  in.fSelfInartia = 0.002f;
  in.fFRAAmp_at1Hz = 3000;
  in.fFRAAmp_at1kHz = 1000;
  in.fPosFreq = 40;
  in.fVelFreq = 30;
  in.fTorq = 3;
  return in;
}

TEST(AutofilterBinding, TheProgramsBindingComputesADeflection) {
  AutofilterBinding& binding = AutofilterBinding::program();
  EXPECT_EQ(binding.file().filename(), TEVH6_AUTOFILTER_LIBRARY_NAME);
  const std::optional<float> out = binding.vCalcFRADeflection(typicalInput());
  ASSERT_TRUE(out) << binding.lastError();
  EXPECT_GT(*out, 0.0f);
  EXPECT_TRUE(binding.lastError().empty());
  // Twice the torque must give twice the deflection, which shows that the input reaches the
  // library.
  DeflectionInput doubled = typicalInput();
  doubled.fTorq *= 2;
  EXPECT_FLOAT_EQ(*binding.vCalcFRADeflection(doubled), 2 * *out) << "the library's own estimate";

  BodePoint in[2] = {{10, -3, -90}, {100, -20, -170}};
  BodePoint out2[2] = {};
  const FilterSet off = {-1, 1, -1, 1, -1, -1, -1, 30};
  // 0 is success; with this filter set the second point's magnitude of -20 comes through
  // unchanged.
  EXPECT_EQ(binding.wCalcRawBodeData(off, in, 2, out2), 0);
  EXPECT_EQ(out2[1].fMag, -20.0f);
}

TEST(AutofilterBinding, AMissingLibraryIsAClearFailure) {
  tev::testing::SampleTexts texts;
  const std::filesystem::path missing = std::filesystem::path("/nonexistent-folder") / TEVH6_AUTOFILTER_LIBRARY_NAME;
  AutofilterBinding binding(missing);
  EXPECT_FALSE(binding.vCalcFRADeflection(typicalInput()));
  // rfind from position 0 is a prefix test, so the text after the line break is left open.
  EXPECT_EQ(binding.lastError().rfind("The filter library " + missing.string() + " cannot be loaded.\n", 0), 0u)
      << binding.lastError();
  // The same binding is asked again, so the message must be made anew in the current language at
  // each failure.
  texts.language = services::kLanguageJapanese;
  EXPECT_FALSE(binding.vCalcFRADeflection(typicalInput()));
  EXPECT_EQ(binding.lastError().rfind("フィルタライブラリ" + missing.string() + "を読み込めません。\n", 0), 0u)
      << binding.lastError();
  BodePoint points[1] = {{10, 0, 0}};
  FilterSet set{};
  AutoFilterSettings settings = TEVH6_AUTOFILTER_DEFAULT_SETTINGS;
  EXPECT_EQ(binding.wCalcRawBodeData(set, points, 1, points), -1);
  EXPECT_EQ(binding.wCalcAppliedFilter(set, points, 1, points), -1);
  EXPECT_EQ(binding.wAdjustPrameter(set, set, points, 1, points), -1);
  EXPECT_EQ(binding.wOptimizeVelFreq(set, set, settings, points, 1), -1);
  EXPECT_EQ(binding.wExecAutoFilter(set, set, settings, points, points, 1), -1);
  EXPECT_FALSE(binding.load());
}

TEST(AutofilterBinding, ALibraryWithoutTheExportNamesTheExport) {
  tev::testing::SampleTexts texts;
  AutofilterBinding binding("libm.so.6");
  // The load itself must succeed, so that the failure below can come only from looking up the
  // function.
  ASSERT_TRUE(binding.load());
  EXPECT_FALSE(binding.vCalcFRADeflection(typicalInput()));
  EXPECT_EQ(binding.lastError(), "The filter library libm.so.6 has no function vCalcFRADeflection.");
  texts.language = services::kLanguageJapanese;
  EXPECT_FALSE(binding.vCalcFRADeflection(typicalInput()));
  EXPECT_EQ(binding.lastError(), "フィルタライブラリlibm.so.6に関数vCalcFRADeflectionがありません。");
}

}  // namespace
}  // namespace tev::tuning
