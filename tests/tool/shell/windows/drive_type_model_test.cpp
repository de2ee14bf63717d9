/*
 * Checks how picking a row of the drive variant table changes the shell and the parameter list,
 * using the definition files in the sample data folder. applyDriveVariant writes the row's family,
 * interface and file name to the fake shell and loads that file into the list, while vLoadDefFile
 * touches the list's definitions alone. Both find their files through the program folder, which is
 * shared state, so SetUp points it at the samples before a test loads anything.
 */
#include "tool/shell/windows/model/drive_type_model.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/text_tables_fixture.h"
#include "tests/tool/shell/windows/fake_shell.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/model/param_list.h"
#include "tool/services/text/app_paths.h"

namespace tev::windows {
namespace {

const std::filesystem::path kData = TEV_SAMPLE_DATA_DIR;

class DriveTypeModelTest : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    services::setProgramFolder(kData);
    // Rows 0 to 2 belong to family 0, so starting from -1 makes a family of 0 found later a value
    // that the tested call wrote.
    shell.drive().wDriveFamily = -1;
  }
  void TearDown() override {
    shell.drive().wDriveFamily = -1;
    TextTablesTest::TearDown();
  }
  // The variant list's entry of `no`, or null.
  const model::ParamDef* variantDef(std::int32_t no) const {
    return model::findDef(params.udPrmDefs, params.wPrmDefCount, no);
  }
  tev::testing::TempDir config;
  // Built from config's path, so config has to be declared first; destruction runs in reverse, so
  // this guard goes before the folder does.
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", config.path().string()};
  FakeShell shell{settings};
  model::ValueTables values;
  model::ParamList params{values};
};

TEST_F(DriveTypeModelTest, PreselectsTheChosenRowOrTheFirst) {
  // An empty name and a name outside the table both fall back to row 0.
  EXPECT_EQ(preselectedVariant(""), 0);
  EXPECT_EQ(preselectedVariant("L6_PDP1_PRMDEF.DEF"), 5);
  EXPECT_EQ(preselectedVariant("J6_STD3_PRMDEF.DEF"), 1);
  EXPECT_EQ(preselectedVariant("OTHER.DEF"), 0);
}

TEST_F(DriveTypeModelTest, RowsOfOnePowerRangeDifferOnlyInTheirFile) {
  // Family and interface are equal within these pairs, so only the file name can tell which row
  // was chosen.
  EXPECT_EQ(kDriveVariants[0].family, kDriveVariants[1].family);
  EXPECT_EQ(kDriveVariants[0].interface, kDriveVariants[1].interface);
  EXPECT_EQ(kDriveVariants[3].family, kDriveVariants[4].family);
  EXPECT_EQ(kDriveVariants[3].interface, kDriveVariants[4].interface);
  EXPECT_NE(variantFile(0), variantFile(1));
  EXPECT_NE(variantFile(3), variantFile(4));
}

TEST_F(DriveTypeModelTest, OkSetsFamilyAndInterfaceLoadsTheRowsFileAndKeepsItsName) {
  struct Case {
    int row;
    std::int32_t family;
    std::int32_t interface;
    const char* file;
  };
  for (const Case& c : {Case{0, 0, 0, "J6_STD1_PRMDEF.DEF"}, Case{1, 0, 0, "J6_STD3_PRMDEF.DEF"},
                        Case{2, 0, 3, "J6_ML2_PRMDEF.DEF"}, Case{3, 1, 1, "L6_STD1_PRMDEF.DEF"},
                        Case{4, 1, 1, "L6_STD3_PRMDEF.DEF"}, Case{5, 1, 2, "L6_PDP1_PRMDEF.DEF"}}) {
    SCOPED_TRACE(c.file);
    // A non-zero count makes the 0 expected below proof of a reset.
    params.wDriveParamCount = 12;
    applyDriveVariant(c.row, shell, params);
    EXPECT_EQ(params.wDriveParamCount, 0) << "the drive's list is emptied";
    EXPECT_EQ(shell.drive().wDriveFamily, c.family);
    EXPECT_EQ(shell.driveInterface, c.interface);
    EXPECT_EQ(shell.paramDefName, c.file);
    EXPECT_GT(params.wPrmDefCount, 50);
    const std::string file = c.file;
    // The list carries over between passes, so the absences matter too: row 2 brings in 82 and row
    // 3 must have lost it, as row 5 must have lost row 4's 119.
    EXPECT_EQ(variantDef(82) != nullptr, file == "J6_ML2_PRMDEF.DEF");
    EXPECT_EQ(variantDef(119) != nullptr, c.row == 3 || c.row == 4);
    ASSERT_NE(variantDef(40), nullptr);
    EXPECT_EQ(variantDef(40)->wMax, file.find("STD3") != std::string::npos ? 350 : 300);
  }
}

TEST_F(DriveTypeModelTest, OkOnTheRowAlreadyChosenLoadsItAgain) {
  applyDriveVariant(5, shell, params);
  // With the count cleared, only a real second load can bring it above 50 again.
  params.wPrmDefCount = 0;
  params.wDriveParamCount = 3;
  applyDriveVariant(5, shell, params);
  EXPECT_GT(params.wPrmDefCount, 50);
  EXPECT_EQ(params.wDriveParamCount, 0);
}

TEST_F(DriveTypeModelTest, AMissingFileStillTakesTheChosenValues) {
  const tev::testing::TempDir empty;
  services::setProgramFolder(empty.path());
  applyDriveVariant(2, shell, params);
  EXPECT_EQ(params.wPrmDefCount, 0);
  EXPECT_EQ(shell.drive().wDriveFamily, 0);
  EXPECT_EQ(shell.driveInterface, 3);
  EXPECT_EQ(shell.paramDefName, "J6_ML2_PRMDEF.DEF");
}

TEST_F(DriveTypeModelTest, LoadDefFileLoadsTheFamilysStandardFileAndChangesNothingElse) {
  struct Case {
    std::int32_t family;
    const char* file;
  };
  // Only family 1 selects the L6 file; 2 and -1 take the J6 one.
  for (const Case& c : {Case{0, "J6_STD1_PRMDEF.DEF"}, Case{1, "L6_STD1_PRMDEF.DEF"}, Case{2, "J6_STD1_PRMDEF.DEF"},
                        Case{-1, "J6_STD1_PRMDEF.DEF"}}) {
    EXPECT_EQ(standardVariantFile(c.family), c.file);
    shell.drive().wDriveFamily = c.family;
    params.wPrmDefCount = 0;
    params.wDriveParamCount = 7;
    shell.paramDefName = "kept";
    vLoadDefFile(params, c.family);
    EXPECT_GT(params.wPrmDefCount, 50) << c.family;
    EXPECT_EQ(variantDef(119) != nullptr, c.family == 1) << c.family;
    EXPECT_EQ(params.wDriveParamCount, 7) << "the drive's list stays";
    EXPECT_EQ(shell.paramDefName, "kept");
  }
}

}  // namespace
}  // namespace tev::windows
