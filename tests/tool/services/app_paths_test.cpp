/*
 * Checks how data paths are built below the program folder, which folders count as present or
 * shipped, and that asking for a path creates nothing on disk. The fixture points the process-wide
 * program folder at a new temporary directory, so results can be compared as plain strings and the
 * directory inspected afterwards. Missing-folder reports are caught by installing a callback,
 * making the calls and removing the callback again. The two tests outside the fixture set and
 * clear the program folder themselves, because the setting outlasts a test.
 */
#include "tool/services/text/app_paths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/text_tables_fixture.h"

namespace tev::services {
namespace {

using tev::testing::ScopedEnv;
using tev::testing::TempDir;
using tev::testing::writeFixture;

// Settings and text tables are put back afterwards.
class AppPaths : public TextTablesTest {
 protected:
  // Overriding SetUp replaces the base version, so it has to be called explicitly; the program
  // folder is moved to the temporary directory after it.
  void SetUp() override {
    TextTablesTest::SetUp();
    setProgramFolder(folder.path());
  }
  // Has no trailing separator, so expected values add their own, as in base() + "/RES/".
  std::string base() const { return folder.path().string(); }
  // GoogleTest builds a new fixture object for each test, so folders made by one test are not seen
  // by the next.
  TempDir folder;
};

TEST_F(AppPaths, DataPathByFamily) {
  struct Case {
    std::int32_t family;
    const char* folder;
  };
  for (Case c : {Case{-1, "/J6"}, Case{0, "/J6"}, Case{1, "/L6"}, Case{2, "/N6"}, Case{7, "/J6"}}) {
    EXPECT_EQ(dataPath(c.family, "\\DAT\\"), base() + c.folder + "/DAT/") << c.family;
  }
}

// Its callers only read: a missing folder stays missing.
TEST_F(AppPaths, MakeAppPathCreatesNoFolder) {
  EXPECT_EQ(csMakeAppPath("\\RES\\"), base() + "/RES/");
  EXPECT_FALSE(std::filesystem::exists(folder / "RES"));
  // Also catches a folder created under some other name, which the check for RES alone would miss.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(AppPaths, AMissingDataFolderIsReportedOnceWithTheFolderSearched) {
  std::vector<std::string> lines;
  setDataFolderReport([&](const std::string& line) { lines.push_back(line); });
  vReportDataFolder(folder / "RES");
  // A second, different missing folder adds no line: the limit is one report in total here, not
  // one for each folder, and the first folder is the one named.
  vReportDataFolder(folder / "J6" / "DAT");
  // Removed before the ASSERT, which leaves the test on failure: the callback refers to the local
  // `lines` and must not stay installed after it is gone.
  setDataFolderReport({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find((folder / "RES").string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("DataFolder"), std::string::npos) << lines[0];
}

// The language tables of a data folder without RES: nothing read, nothing
// created, the RES folder named once.
TEST_F(AppPaths, LanguageTablesOfAMissingFolderCreateNothingAndNameTheFolder) {
  std::vector<std::string> lines;
  setDataFolderReport([&](const std::string& line) { lines.push_back(line); });
  // 0 is the result for a table that was not read; a successful load gives -1, as the next test
  // shows. Both tables are looked for in the same RES folder, yet it is reported once.
  EXPECT_EQ(wLoadLangCsv(texts.lang), 0);
  EXPECT_EQ(wLoadMsgCsv(texts.msg), 0);
  setDataFolderReport({});
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(base() + "/RES/"), std::string::npos) << lines[0];
}

TEST_F(AppPaths, LanguageTablesThatArePresentReportNothing) {
  std::filesystem::create_directory(folder / "RES");
  writeFixture(folder / "RES" / "LANG.CSV", "1,J,E,C,T\r\n");
  writeFixture(folder / "RES" / "MSG.CSV", "1,J,E,C,T\r\n");
  std::vector<std::string> lines;
  setDataFolderReport([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(wLoadLangCsv(texts.lang), -1);
  EXPECT_EQ(wLoadMsgCsv(texts.msg), -1);
  setDataFolderReport({});
  EXPECT_TRUE(lines.empty());
}

// The paths of everything below `folder`.
std::set<std::string> everythingIn(const std::filesystem::path& folder) {
  // Directory iteration has no fixed order; the sorted set lets two listings be compared directly.
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) paths.insert(entry.path().string());
  return paths;
}

// The dialogs start in the family's PARAM folder, else in the nearest folder
// above it that exists, never in the working folder; nothing is created.
TEST(DialogFolder, TheFamilysParamFolderOrTheNearestFolderAboveIt) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made in the program folder
    std::vector<const char*> files;    // made there as plain files
    std::int32_t family;
    const char* expected;  // below the program folder
  };
  // ParamMissing climbs one step, from L6/PARAM to L6. FamilyMissing climbs two, from N6/PARAM to
  // the program folder, and does not switch to the J6/PARAM that exists. In ParamIsAFile a plain
  // file named PARAM does not count as a folder, so the result is N6.
  const Case cases[] = {
      {"ParamPresent", {"L6/PARAM"}, {}, 1, "/L6/PARAM/"},
      {"ParamMissing", {"L6/DAT"}, {}, 1, "/L6/"},
      {"FamilyMissing", {"J6/PARAM"}, {}, 2, "/"},
      {"ParamIsAFile", {"N6"}, {"N6/PARAM"}, 2, "/N6/"},
      {"NoFamilyIsJ6", {"J6/PARAM"}, {}, -1, "/J6/PARAM/"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that the folders of one case cannot be found by the next.
    TempDir folder;
    for (const char* f : c.folders) std::filesystem::create_directories(folder / f);
    // Files come after the folders because N6/PARAM needs N6 to exist.
    for (const char* f : c.files) writeFixture(folder / f, "x");
    const std::set<std::string> before = everythingIn(folder.path());
    setProgramFolder(folder.path());
    EXPECT_EQ(dialogFolder(c.family), folder.path().string() + c.expected) << c.name;
    EXPECT_EQ(everythingIn(folder.path()), before) << c.name;
  }
  // No fixture clears this here, and the last temporary folder no longer exists.
  setProgramFolder({});
}

// The data set the program ships and reads (RES, and each family's DAT) is
// told apart from the rest of the program folder and from other folders.
TEST_F(AppPaths, ShippedDataFilesAreTheResFolderAndTheFamiliesDatFolders) {
  // X6/DAT really exists, so its rejection below rests on the family name and not on a missing
  // folder.
  for (const char* f : {"RES", "J6/DAT", "J6/PARAM", "L6/DAT", "N6/DAT", "X6/DAT"}) {
    std::filesystem::create_directories(folder / f);
  }
  TempDir elsewhere;
  std::filesystem::create_directories(elsewhere / "J6" / "DAT");
  // The link lies outside the program folder but leads into J6/DAT, so comparing path text alone
  // would give the wrong answer for it.
  std::filesystem::create_directory_symlink(folder / "J6" / "DAT", elsewhere / "link");
  struct Case {
    const char* name;
    std::filesystem::path path;
    bool shipped;
  };
  // None of the files named here is created: the answer depends on the folder that would hold
  // them, so a new file name is covered too. Links and ".." are resolved first: J6/PARAM/../DAT
  // counts as shipped, J6/DAT/../PARAM does not.
  const Case cases[] = {
      {"TemplateOfJ6", folder / "J6" / "DAT" / "TEMPLATE.TBL", true},
      {"ConditionOfL6", folder / "L6" / "DAT" / "CLIST_ADJUST.CSV", true},
      {"NewFileInN6Dat", folder / "N6" / "DAT" / "mine.tbl", true},
      {"LanguageTable", folder / "RES" / "LANG.CSV", true},
      {"DatFolderItself", folder / "J6" / "DAT", true},
      {"ThroughDotDot", folder / "J6" / "PARAM" / ".." / "DAT" / "TEMPLATE.TBL", true},
      {"ThroughALink", elsewhere / "link" / "TEMPLATE.TBL", true},
      {"ParamFolder", folder / "J6" / "PARAM" / "TEMPLATE.TBL", false},
      {"FamilyFolder", folder / "J6" / "mine.tbl", false},
      {"ProgramFolder", folder / "mine.tbl", false},
      {"NoFamilyOfTheSet", folder / "X6" / "DAT" / "mine.tbl", false},
      {"LowerCaseIsAnotherFolder", folder / "J6" / "dat" / "mine.tbl", false},
      {"OutOfDatByDotDot", folder / "J6" / "DAT" / ".." / "PARAM" / "mine.tbl", false},
      {"AnotherDataSet", elsewhere / "J6" / "DAT" / "TEMPLATE.TBL", false},
      {"Empty", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(boShippedDataFile(c.path), c.shipped) << c.name;
}

// The kind of entry matters, not just its existence: a plain file is a missing folder, and a
// folder is a missing file.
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
  // Drops any folder set earlier, which would hide the environment variable.
  setProgramFolder({});
  {
    ScopedEnv env("TEV_DATA_DIR", "/tmp/from-env");
    EXPECT_EQ(programFolder(), "/tmp/from-env");
    setProgramFolder("/tmp/from-settings");
    EXPECT_EQ(programFolder(), "/tmp/from-settings");
    setProgramFolder({});
  }
  // An empty variable counts as not set, so the folder of the running executable is used; on Linux
  // /proc/self/exe links to that executable.
  ScopedEnv cleared("TEV_DATA_DIR", "");
  EXPECT_EQ(programFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace tev::services
