/*
 * Checks the functions that supply the splash and version windows with text and layout, without
 * creating a widget: each version in a table is formatted both ways, and the layout is asked for
 * several corp values.
 */
#include <gtest/gtest.h>

#include "tool/shell/windows/model/program_version.h"
#include "tool/shell/windows/model/splash_model.h"

namespace tev::windows {
namespace {

struct VersionCase {
  const char* name;
  ProgramVersion version;
  const char* splash;
  const char* about;
};

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, FormatsTheVersionForTheSplashAndTheVersionWindow) {
  EXPECT_EQ(splashVersionText(GetParam().version), GetParam().splash);
  EXPECT_EQ(aboutVersionText(GetParam().version), GetParam().about);
}

// Minor and revision are padded to two digits, so {1, 5, 7} gives R1.05.07. Revision 123 stays
// whole in the splash text but becomes 23 in the other, which alone appends the comment.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTextTest,
    ::testing::Values(VersionCase{"OneDigitMinorAndRevision", {1, 5, 7, ""}, "R1.05.07", "R1.05.07"},
                      VersionCase{"TwoDigitMinor", {1, 12, 0, ""}, "R1.12.00", "R1.12.00"},
                      VersionCase{"CommentFollowsInTheVersionWindow", {1, 5, 7, "b"}, "R1.05.07", "R1.05.07b"},
                      VersionCase{"ThreeDigitRevisionKeepsItsLastTwoInTheVersionWindow", {2, 5, 123, ""},
                                  "R2.05.123", "R2.05.23"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only lower bounds are checked, so raising the version needs no change here.
TEST(ProgramVersion, IsTheBuildsVersion) {
  const ProgramVersion version = programVersion();
  EXPECT_GE(version.major, 1);
  EXPECT_GE(version.minor, 0);
  EXPECT_GE(version.revision, 0);
}

TEST(SplashLayout, ShowsTheBrandPictureOfTheCorpSettingOrNoneInAShorterWindow) {
  const SplashLayout own = splashLayout(0);
  EXPECT_TRUE(own.brand0);
  EXPECT_FALSE(own.brand1);
  EXPECT_EQ(own.height, 2805);
  const SplashLayout partner = splashLayout(1);
  EXPECT_FALSE(partner.brand0);
  EXPECT_TRUE(partner.brand1);
  EXPECT_EQ(partner.height, 2805);
  // Values other than 0 and 1, negative ones included, give no picture and a height of 2805 - 840
  // = 1965.
  for (std::int32_t corp : {2, -1, 7}) {
    const SplashLayout neutral = splashLayout(corp);
    EXPECT_FALSE(neutral.brand0 || neutral.brand1) << corp;
    EXPECT_EQ(neutral.height, 2805 - 840) << corp;
  }
}

}  // namespace
}  // namespace tev::windows
