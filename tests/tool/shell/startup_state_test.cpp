/*
 * Runs loadStartupState() on a program context of its own and checks what it leaves there: the
 * language chosen from the system's country and the saved setting, the reset globals, the loaded
 * texts, and the defaults after a damaged settings file. The input reaches it through the
 * environment and a settings file in a temporary folder, so both must be in place before the call.
 * The fixture puts the settings, the texts and the program folder back afterwards.
 */
#include "tool/shell/main/startup_state.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/settings/store.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/common/program_identity.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {
namespace {

struct LanguageCase {
  const char* name;
  const char* locale;
  std::optional<std::int32_t> saved;  // Language in the settings file
  std::int32_t expected;
};

class StartupState : public ::testing::Test {
 protected:
  // Each test's own program state.
  ProgramContext context;

  void SetUp() override { saved_ = context.settings; }
  void TearDown() override {
    context.settings = saved_;
    context.texts.lang.clear();
    context.texts.msg.clear();
    services::setProgramFolder({});
  }
  // Members are built in the order of their declaration, so this has to stand before configDir,
  // which uses its path.
  tev::testing::TempDir config;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", config.path().string()};
  tev::testing::ScopedEnv dataDir{"TEV_DATA_DIR", TEV_SAMPLE_DATA_DIR};

 private:
  services::AppSettings saved_;
};

TEST_F(StartupState, TheLanguageFromTheCountryAndTheSettings) {
  const LanguageCase cases[] = {
      {"a German system runs in English even with Japanese saved", "de_DE.UTF-8", 0, 1},
      {"a Japanese system keeps the saved language", "ja_JP.UTF-8", 3, 3},
      {"a Taiwanese system without settings starts in Chinese", "zh_TW.UTF-8", std::nullopt, 2},
      {"a Japanese system without settings starts in Japanese", "ja_JP.UTF-8", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    tev::testing::ScopedEnv all("LC_ALL", std::string(c.locale));
    settings::Store store(settings::userFile());
    // Drops what the case before saved; otherwise the 3 of the second case would still be there
    // for the third, which expects no setting.
    store.deleteKey(services::kSettingsKey);
    if (c.saved) store.setInt(services::kSettingsKey, "Language", *c.saved);
    ASSERT_TRUE(store.save());
    const StartupReport report = loadStartupState(context);
    EXPECT_TRUE(report.settingsRead) << c.name;
    EXPECT_EQ(context.settings.wLanguage, c.expected) << c.name;
  }
}

TEST_F(StartupState, TheGlobalsAreResetAndTheTextTablesLoaded) {
  tev::testing::ScopedEnv all("LC_ALL", std::string("en_GB.UTF-8"));
  // Values unlike the expected ones, so the checks on them below show a reset and not an untouched
  // value.
  context.connection.boPortOpen = true;
  context.drive.wMotorType = 1;
  context.drive.wDriveFamily = 2;
  context.menuSlots.wSlotDsp = 3;
  loadStartupState(context);
  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_TRUE(context.connection.boNoDriveOnline);
  EXPECT_EQ(context.drive.wMotorType, -1);
  EXPECT_EQ(context.drive.wDriveFamily, -1);
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);
  EXPECT_EQ(services::csGetLangText(services::kTextProgramTitle), "TevH6 Support Tool");
}

TEST_F(StartupState, ADamagedSettingsFileGivesTheDefaultsAndSaysSo) {
  tev::testing::ScopedEnv all("LC_ALL", std::string("en_GB.UTF-8"));
  std::filesystem::create_directories(settings::userFile().parent_path());
  tev::testing::writeFixture(settings::userFile(), "this is not a settings file [[[");
  const StartupReport report = loadStartupState(context);
  // The load goes on in spite of the bad file: it reports the failure with a text, and the T0
  // setting still gets its default of 10.
  EXPECT_FALSE(report.settingsRead);
  EXPECT_FALSE(report.settingsDiagnostic.empty());
  EXPECT_EQ(context.settings.wCommT0, 10);
}

}  // namespace
}  // namespace tev::shell
