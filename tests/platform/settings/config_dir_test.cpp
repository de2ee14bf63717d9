/*
 * Checks which folder the settings live in and that both settings files are placed in it. The
 * table test sets three environment variables for each case, then compares the folder and the two
 * file paths with the expected folder. A separate test covers the fallback to the user database,
 * because its expected path depends on who runs it.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/settings/store.h"
#include "tests/support/scoped_env.h"

namespace tev::settings {
namespace {

using tev::testing::ScopedEnv;

// The optionals keep an absent variable (std::nullopt) apart from one set to an empty string.
struct DirCase {
  const char* name;
  std::optional<std::string> tevConfigDir;
  std::optional<std::string> xdgConfigHome;
  std::optional<std::string> home;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of DirCase.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

const DirCase kDirCases[] = {
    {"OverrideWins", "/tmp/tev-conf", "/xdg", "/home/u", "/tmp/tev-conf"},
    {"EmptyOverrideIgnored", "", "/xdg", "/home/u", "/xdg/TevH6"},
    {"XdgConfigHome", std::nullopt, "/xdg", "/home/u", "/xdg/TevH6"},
    {"RelativeXdgIgnored", std::nullopt, "relative/conf", "/home/u", "/home/u/.config/TevH6"},
    {"EmptyXdgIgnored", std::nullopt, "", "/home/u", "/home/u/.config/TevH6"},
    {"HomeDefault", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/TevH6"},
};

class ConfigDirTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(ConfigDirTest, PicksTheFolderAndTheFilesInIt) {
  const DirCase& c = GetParam();
  ScopedEnv tev("TEV_CONFIG_DIR", c.tevConfigDir);
  ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
  ScopedEnv home("HOME", c.home);
  EXPECT_EQ(configDir(), std::filesystem::path(c.expected));
  EXPECT_EQ(userFile(), std::filesystem::path(c.expected) / "user.reg");
  EXPECT_EQ(classesFile(), std::filesystem::path(c.expected) / "classes.reg");
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigDirTest, ::testing::ValuesIn(kDirCases),
                         [](const ::testing::TestParamInfo<DirCase>& info) { return std::string(info.param.name); });

TEST(ConfigDir, WithoutHomeUsesTheUserDatabase) {
  ScopedEnv tev("TEV_CONFIG_DIR", std::nullopt);
  ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  const passwd* entry = ::getpwuid(::getuid());
  // Fatal on purpose, since the next check dereferences the entry.
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(configDir(), std::filesystem::path(entry->pw_dir) / ".config" / "TevH6");
}

}  // namespace
}  // namespace tev::settings
