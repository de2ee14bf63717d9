/*
 * Tests OptionsModel, the logic behind the options dialog, without any widget. Each test builds
 * the model from a plain struct of stored settings, the drive's presence, the locale and the
 * running drive work, then reads which controls are usable. Choices stay in the model until ok
 * writes them into AppSettings and returns whether they differ from the values it was built with.
 * The connection option runs opposite to its stored mode, while a valid language keeps its number.
 */
#include "tool/shell/windows/model/options_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tests/tool/shell/windows/fake_shell.h"
#include "tool/services/config/app_settings.h"

namespace tev::windows {
namespace {

TEST(OptionsModel, OkWithoutAChangeReportsNone) {
  OptionsModel model({.wLanguage = 0, .wConnectMode = 0, .boNoDriveOnline = true, .localeLanguage = 0});
  EXPECT_EQ(model.languageOption(), 0);
  // Mode 0 shows as option 1 and mode 1 as option 0, so ok has to turn the option back before
  // storing it: option 1 gives 0 again below.
  EXPECT_EQ(model.connectOption(), 1);
  services::AppSettings settings;
  EXPECT_FALSE(model.ok(settings));
  EXPECT_EQ(settings.wLanguage, 0);
  EXPECT_EQ(settings.wConnectMode, 0);
}

TEST(OptionsModel, OkStoresTheChosenLanguageAndModeAndReportsTheChange) {
  struct Case {
    const char* name;
    std::int32_t language, connect;
    std::int32_t langOption, connectOption;
    std::int32_t storedLanguage, storedConnect;
    bool changed;
  };
  // The numbers are the language and mode at the start, the two options chosen, then the two
  // stored values. In ModeChanged, mode 1 with option 1 chosen is stored as 0; in Unchanged,
  // choosing the same again is stored but counts as no change.
  const Case cases[] = {
      {"LanguageChanged", 1, 1, 0, 0, 0, 1, true},
      {"ModeChanged", 1, 1, 1, 1, 1, 0, true},
      {"BothChanged", 0, 0, 3, 0, 3, 1, true},
      {"SimplifiedChinese", 1, 1, 2, 0, 2, 1, true},
      {"Unchanged", 2, 1, 2, 0, 2, 1, false},
  };
  for (const Case& c : cases) {
    OptionsModel model({.wLanguage = c.language, .wConnectMode = c.connect, .localeLanguage = 0});
    model.chooseLanguage(c.langOption);
    model.chooseConnect(c.connectOption);
    services::AppSettings settings;
    EXPECT_EQ(model.ok(settings), c.changed) << c.name;
    EXPECT_EQ(settings.wLanguage, c.storedLanguage) << c.name;
    EXPECT_EQ(settings.wConnectMode, c.storedConnect) << c.name;
  }
}

TEST(OptionsModel, ALanguageOutsideTheFourOpensInEnglishAndOkReportsAChange) {
  OptionsModel model({.wLanguage = 9, .wConnectMode = 1, .localeLanguage = 0});
  // The fallback to option 1 happens when the model opens, so ok compares 1 with the stored 9 and
  // reports a change although nothing was chosen.
  EXPECT_EQ(model.languageOption(), 1);
  services::AppSettings settings;
  EXPECT_TRUE(model.ok(settings));
  EXPECT_EQ(settings.wLanguage, 1);
}

TEST(OptionsModel, OutsideJapanChinaAndTaiwanTheLanguageStaysFixedEvenWithNoDriveOnline) {
  const OptionsModel elsewhere({.boNoDriveOnline = true, .localeLanguage = 1});
  EXPECT_FALSE(elsewhere.languageOptionsEnabled());
  EXPECT_TRUE(elsewhere.connectOptionsEnabled());
  EXPECT_FALSE(elsewhere.cycleButtonEnabled());
  // Locales 0 and 2 free the language choice where 1 did not; the cycle button stays off because
  // no drive is online.
  for (std::int32_t locale : {0, 2}) {
    const OptionsModel asia({.boNoDriveOnline = true, .localeLanguage = locale});
    EXPECT_TRUE(asia.languageOptionsEnabled()) << locale;
    EXPECT_TRUE(asia.connectOptionsEnabled()) << locale;
    EXPECT_FALSE(asia.cycleButtonEnabled()) << locale;
  }
}

TEST(OptionsModel, WithADriveOnlineOnlyTheCycleButtonOkAndCancelCanBeUsed) {
  OptionsModel model({.wLanguage = 0, .wConnectMode = 1, .boNoDriveOnline = false, .localeLanguage = 0});
  EXPECT_FALSE(model.languageOptionsEnabled());
  EXPECT_FALSE(model.connectOptionsEnabled());
  EXPECT_TRUE(model.cycleButtonEnabled());
  services::AppSettings settings;
  EXPECT_FALSE(model.ok(settings));
}

// The communication cycle acts on the drive: while drive work runs (a
// restore, a motion) its button is off and its tip names the work, in the
// user's language; the other options follow the drive's presence alone.
TEST(OptionsModel, TheCycleButtonIsOffWhileDriveWorkRunsAndItsTipNamesTheWork) {
  struct Row {
    const char* name;
    bool noDriveOnline;
    std::vector<std::string> work;
    std::int32_t language;
    bool cycle;
    const char* tip;
  };
  const Row rows[] = {
      {"OnlineNoWork", false, {}, services::kLanguageEnglish, true, ""},
      {"OnlineRestore", false, {"Restore of a backup"}, services::kLanguageEnglish, false,
       "The communication cycle can be changed once Restore of a backup has ended."},
      {"OnlineTwoWorks", false, {"Restore of a backup", "Servo tuning wizard"}, services::kLanguageEnglish, false,
       "The communication cycle can be changed once Restore of a backup, Servo tuning wizard has ended."},
      {"OnlineRestoreJapanese", false, {"バックアップの復元"}, services::kLanguageJapanese, false,
       "バックアップの復元の終了後に通信周期を変更できます。"},
      {"NoDriveNoWork", true, {}, services::kLanguageEnglish, false, ""},
      {"NoDriveWithWork", true, {"Restore of a backup"}, services::kLanguageEnglish, false, ""},
  };
  for (const Row& r : rows) {
    tev::testing::SampleTexts texts(r.language);
    // With no drive online the button is off anyway, so the tip stays empty even when work is
    // listed.
    const OptionsModel model(
        {.wLanguage = r.language, .boNoDriveOnline = r.noDriveOnline, .localeLanguage = 0, .driveWork = r.work});
    EXPECT_EQ(model.cycleButtonEnabled(), r.cycle) << r.name;
    EXPECT_EQ(model.cycleButtonTip(), r.tip) << r.name;
    EXPECT_EQ(model.languageOptionsEnabled(), r.noDriveOnline) << r.name;
    EXPECT_EQ(model.connectOptionsEnabled(), r.noDriveOnline) << r.name;
  }
}

TEST(OptionsModel, ExactlyTheLampOfTheValueIsGreenAndNoneForMinusOne) {
  for (std::int32_t value : {-1, 0, 1, 2, 3}) {
    int green = 0;
    // Counting over the four lamps catches a second green one as well as a missing one.
    for (std::int32_t index = 0; index < 4; ++index) green += OptionsModel::lampOn(index, value) ? 1 : 0;
    EXPECT_EQ(green, value < 0 ? 0 : 1) << value;
  }
  EXPECT_TRUE(OptionsModel::lampOn(2, 2));
}

TEST(OptionsModel, TheCycleButtonPreselectsTheDrivesT0WhenItCanBeRead) {
  FakeShell shell;
  shell.portOpen = true;
  shell.chActive = true;
  shell.driveT0 = 50;
  EXPECT_EQ(OptionsModel::cycleToPreselect(shell, 2, 10), 50);
  // The drive's 50 wins over the fallback 10, and the recorded call shows that the 2 is handed on
  // to the read.
  EXPECT_EQ(shell.calls, std::vector<std::string>{"GetT0 2"});

  // A failed read gives the fallback 20, not the 50 still set in the fake.
  shell.getT0Rc = -1;
  EXPECT_EQ(OptionsModel::cycleToPreselect(shell, 2, 20), 20);

  FakeShell offline;
  offline.chActive = true;
  // portOpen is not set here: an active channel alone leads to no read, so the fallback comes back
  // and no call is recorded.
  EXPECT_EQ(OptionsModel::cycleToPreselect(offline, 0, 20), 20);
  EXPECT_TRUE(offline.calls.empty());
}

}  // namespace
}  // namespace tev::windows
