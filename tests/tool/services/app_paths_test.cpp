#include "tool/services/text/app_paths.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tool/services/common/drive_globals.h"

namespace tev::services {
namespace {

using tev::testing::ScopedEnv;
using tev::testing::TempDir;
using tev::testing::writeFixture;

class AppPaths : public ::testing::Test {
 protected:
  void SetUp() override { setProgramFolder(folder.path()); }
  void TearDown() override {
    setProgramFolder({});
    driveGlobals().wDriveFamily = -1;
  }
  std::string base() const { return folder.path().string(); }
  TempDir folder;
};

TEST_F(AppPaths, DataPathByFamily) {
  struct Case {
    std::int32_t family;
    const char* folder;
  };
  for (Case c : {Case{-1, "/J6"}, Case{0, "/J6"}, Case{1, "/L6"}, Case{2, "/N6"}, Case{7, "/J6"}}) {
    driveGlobals().wDriveFamily = c.family;
    EXPECT_EQ(csDataPath("\\DAT\\"), base() + c.folder + "/DAT/") << c.family;
  }
}

TEST_F(AppPaths, MakeAppPathCreatesTheLastLevel) {
  std::error_code error;
  std::string path = csMakeAppPath("\\RES\\", &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(path, base() + "/RES/");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "RES"));
}

TEST_F(AppPaths, MakeAppPathReportsAFolderItCannotCreate) {
  std::error_code error;
  std::string path = csMakeAppPath("\\NO\\SUCH\\", &error);
  EXPECT_TRUE(error);
  EXPECT_EQ(path, base() + "/NO/SUCH/");
}

TEST_F(AppPaths, FolderAndFileTests) {
  writeFixture(folder / "file.csv", "x");
  std::filesystem::create_directory(folder / "sub");
  EXPECT_FALSE(boFolderMissing(folder / "sub"));
  EXPECT_TRUE(boFolderMissing(folder / "none"));
  EXPECT_TRUE(boFolderMissing(folder / "file.csv"));
  EXPECT_FALSE(boFileMissing(folder / "file.csv"));
  EXPECT_TRUE(boFileMissing(folder / "none.csv"));
  EXPECT_TRUE(boFileMissing(folder / "sub"));
}

TEST(ProgramFolder, OverrideThenEnvironmentThenExecutable) {
  setProgramFolder({});
  {
    ScopedEnv env("TEV_DATA_DIR", "/tmp/from-env");
    EXPECT_EQ(programFolder(), "/tmp/from-env");
    setProgramFolder("/tmp/from-settings");
    EXPECT_EQ(programFolder(), "/tmp/from-settings");
    setProgramFolder({});
  }
  ScopedEnv cleared("TEV_DATA_DIR", "");
  EXPECT_EQ(programFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace tev::services
