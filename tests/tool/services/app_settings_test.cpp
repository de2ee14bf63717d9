/*
 * Checks that the program's settings survive being written to the key and value store and read
 * back, and what a load gives when values or the whole file are missing or damaged. The first
 * tests use stores in memory only; the SettingsFile tests go through the user's settings file,
 * which an environment variable redirects into a temporary folder. Loading can also change the
 * process-wide program folder, so that fixture clears it after each test.
 */
#include "tool/services/config/app_settings.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tool/services/text/app_paths.h"

namespace tev::services {
namespace {

using tev::testing::ScopedEnv;
using tev::testing::TempDir;
using tev::testing::writeFixture;

// Compares field by field, so a setting added later must be added here too, or the round trip will
// not notice that it is lost.
bool sameSettings(const AppSettings& a, const AppSettings& b) {
  return a.wCorp == b.wCorp && a.wConnectMode == b.wConnectMode && a.wLanguage == b.wLanguage &&
         a.wComPort == b.wComPort && a.wActiveCh == b.wActiveCh && a.wCommT0 == b.wCommT0 &&
         a.wLastParamNo == b.wLastParamNo && a.wLastMonNo == b.wLastMonNo && a.wLastComNo == b.wLastComNo &&
         a.wLastOpeTable == b.wLastOpeTable && a.wKindSetting == b.wKindSetting && a.udWindowRects == b.udWindowRects;
}

TEST(Settings, FirstRunDefaults) {
  settings::Store empty;
  AppSettings s;
  s.wCorp = 99;  // every value is read, none kept
  s.udWindowRects[3] = {1, 2, 3, 4};
  // The second argument is the language to use when none is stored. It is 2 here and comes back as
  // wLanguage; the round trip below passes 1 and still gets its stored 3.
  readSettings(empty, 2, s);
  EXPECT_EQ(s.wCorp, 0);
  EXPECT_EQ(s.wConnectMode, 1);
  EXPECT_EQ(s.wLanguage, 2);  // from the system's country
  EXPECT_EQ(s.wComPort, 0);
  EXPECT_EQ(s.wActiveCh, 0);
  EXPECT_EQ(s.wCommT0, 10);
  EXPECT_EQ(s.wLastParamNo, 0);
  EXPECT_EQ(s.wLastMonNo, 300);
  EXPECT_EQ(s.wLastComNo, 0);
  EXPECT_EQ(s.wLastOpeTable, 10);
  EXPECT_EQ(s.wKindSetting, -1);
  for (const WindowRect& r : s.udWindowRects) EXPECT_TRUE(r.isEmpty());
}

TEST(Settings, RoundTripThroughTheStoreText) {
  AppSettings s;
  s.wCorp = 1;
  s.wConnectMode = 0;
  s.wLanguage = 3;
  s.wComPort = 12;
  s.wActiveCh = 5;
  s.wCommT0 = 50;
  s.wLastParamNo = 110;
  s.wLastMonNo = 305;
  s.wLastComNo = 7;
  s.wLastOpeTable = 63;
  s.wKindSetting = 1;
  for (std::size_t i = 0; i < kWindowSlotCount; ++i) {
    // This slot is not stored, so it stays empty on both sides; a value here would make the
    // comparison fail.
    if (i == 16) continue;
    std::int32_t n = static_cast<std::int32_t>(i);
    // Every slot and field gets its own number, so a mix-up shows: slot 2 has left 201, slot 5 has
    // height -5. The negative heights check that the sign survives the text form.
    s.udWindowRects[i] = {n * 100 + 1, n * 100 + 2, n * 100 + 3, -n};
  }
  settings::Store store;
  writeSettings(store, s);
  // A second store, filled only from the text, so no value can come from the first one.
  settings::Store reread;
  ASSERT_TRUE(reread.parse(store.serialize(), nullptr));
  AppSettings back;
  readSettings(reread, 1, back);
  EXPECT_TRUE(sameSettings(s, back));
  // Reads by literal key and value names. A renamed key would still pass the round trip, since
  // writer and reader would change together, but existing settings files would no longer be read.
  EXPECT_EQ(reread.getInt("Software\\TevH6 Support Tool\\TermDebug", "Left"), 201);
  EXPECT_EQ(reread.getInt("Software\\TevH6 Support Tool\\OscilloA", "Height"), -5);
  EXPECT_EQ(reread.getInt("Software\\TevH6 Support Tool", "MonNo"), 305);
}

TEST(Settings, SlotSixteenIsNeverStored) {
  AppSettings s;
  s.udWindowRects[16] = {1, 1, 1, 1};
  settings::Store store;
  writeSettings(store, s);
  std::vector<std::string> keys = store.subKeys(kSettingsKey);
  EXPECT_EQ(keys.size(), 24u);
  // The set drops duplicates, so an equal count shows that no two slots share a key.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 24u);
  EXPECT_EQ(keys.front(), "Main");
  EXPECT_EQ(keys.back(), "FFT");
}

TEST(Settings, GeneralValueFunctions) {
  settings::Store store;
  // A subkey is joined to the key with a backslash, so Count is found under Software\X\Sub; with
  // an empty subkey the value goes into the key itself.
  EXPECT_TRUE(boRegWriteValue(store, "Software\\X", "Sub", "Count", kRegDword, std::int32_t{5}));
  EXPECT_TRUE(boRegWriteValue(store, "Software\\X", "", "Name", kRegSz, std::string("abc")));
  // A write is refused for type 3, and next for a string passed as a number; nothing is converted.
  EXPECT_FALSE(boRegWriteValue(store, "Software\\X", "", "Bad", 3, std::int32_t{1}));
  EXPECT_FALSE(boRegWriteValue(store, "Software\\X", "", "Mismatch", kRegDword, std::string("1")));
  EXPECT_EQ(store.getInt("Software\\X\\Sub", "Count"), 5);
  EXPECT_EQ(std::get<std::string>(varRegReadValue(store, "Software\\X", "", "Name", kRegSz, std::string())), "abc");
  EXPECT_EQ(std::get<std::int32_t>(varRegReadValue(store, "Software\\X", "Sub", "Count", kRegDword, 0)), 5);
  // Name holds a string, so asking for a number returns the caller's default, just as a missing
  // value does.
  EXPECT_EQ(std::get<std::int32_t>(varRegReadValue(store, "Software\\X", "", "Name", kRegDword, -3)), -3);
  EXPECT_EQ(std::get<std::int32_t>(varRegReadValue(store, "Software\\Y", "", "None", kRegDword, 9)), 9);
  EXPECT_FALSE(store.keyExists("Software\\X\\Bad"));
}

class SettingsFile : public ::testing::Test {
 protected:
  void TearDown() override { setProgramFolder({}); }
  // Must stay above `config`, whose initializer uses its path. Members are destroyed in reverse
  // order, so the variable is released before the folder.
  TempDir folder;
  ScopedEnv config{"TEV_CONFIG_DIR", folder.path().string()};
  // Fixes the language used when none is stored: this locale gives 0, whatever the machine is set
  // to.
  ScopedEnv locale{"LC_ALL", "ja_JP.UTF-8"};
  AppSettings settings;
};

TEST_F(SettingsFile, MissingFileGivesDefaultsWithTheLocaleLanguage) {
  // Not the default of 10, so the test shows that a load without a file still overwrites the
  // field. A missing file counts as success, a damaged one does not.
  settings.wCommT0 = 99;
  EXPECT_TRUE(vLoadSettings(settings));
  EXPECT_EQ(settings.wCommT0, 10);
  EXPECT_EQ(settings.wLanguage, 0);
}

TEST_F(SettingsFile, SaveKeepsTheRestOfTheFileAndLoadReadsItBack) {
  settings::Store user(settings::userFile());
  // An entry the settings do not own: saving must merge into the existing file, not replace it.
  user.setString("Ports", "COM3", "/dev/ttyUSB0");
  ASSERT_TRUE(user.save());
  settings.wComPort = 3;
  settings.udWindowRects[0] = {1200, 900, 9000, 6000};
  std::string error;
  ASSERT_TRUE(vSaveSettings(settings, &error)) << error;
  // Reset first, so the values checked below can only come from the file.
  settings = AppSettings{};
  ASSERT_TRUE(vLoadSettings(settings));
  EXPECT_EQ(settings.wComPort, 3);
  EXPECT_EQ(settings.udWindowRects[0], (WindowRect{1200, 900, 9000, 6000}));
  settings::Store after(settings::userFile());
  ASSERT_TRUE(after.load());
  EXPECT_EQ(after.getString("Ports", "COM3"), "/dev/ttyUSB0");
}

TEST_F(SettingsFile, DamagedFileGivesDefaultsAndADiagnostic) {
  // zz is not a hexadecimal number, so the file cannot be parsed.
  writeFixture(settings::userFile(), "[Software\\TevH6 Support Tool]\n\"T0\"=dword:zz\n");
  std::string diagnostic;
  EXPECT_FALSE(vLoadSettings(settings, &diagnostic));
  EXPECT_FALSE(diagnostic.empty());
  EXPECT_EQ(settings.wCommT0, 10);
}

// A folder in the file's place makes the write fail even for root, which removing write permission
// would not.
TEST_F(SettingsFile, SaveFailureIsReported) {
  std::filesystem::create_directories(settings::userFile());  // a folder where the file should be
  std::string error;
  EXPECT_FALSE(vSaveSettings(settings, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SettingsFile, DataFolderValueSetsTheProgramFolder) {
  settings::Store user(settings::userFile());
  user.setString(kSettingsKey, kDataFolderValue, (folder / "data").string());
  ASSERT_TRUE(user.save());
  vLoadSettings(settings);
  // The data folder was never created, so the stored value is applied without checking that it
  // exists.
  EXPECT_EQ(programFolder(), folder / "data");
}

}  // namespace
}  // namespace tev::services
