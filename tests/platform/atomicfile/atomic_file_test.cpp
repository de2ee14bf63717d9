#include "platform/atomicfile/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tev::atomicfile {
namespace {

using tev::testing::entriesOf;
using tev::testing::readFile;
using tev::testing::TempDir;
using tev::testing::writeFixture;

class AtomicFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path target = dir / "data.txt";
};

TEST_F(AtomicFileTest, WritesNewFileAndLeavesNothingElse) {
  WriteResult result = writeFile(target, "first\ncontent");
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(readFile(target), "first\ncontent");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, WritesEmptyAndBinaryContent) {
  ASSERT_TRUE(writeFile(target, ""));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);

  const std::string bytes("\0\xff\r\n\x01zz", 7);
  ASSERT_TRUE(writeFile(target, bytes));
  EXPECT_EQ(readFile(target), bytes);
}

TEST_F(AtomicFileTest, ReplacesExistingFile) {
  writeFixture(target, "a much longer old content that must vanish entirely");
  ASSERT_TRUE(writeFile(target, "new"));
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, KeepsPermissionBitsOfReplacedFile) {
  for (mode_t mode : {0600, 0640, 0755}) {
    SCOPED_TRACE(mode);
    writeFixture(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(writeFile(target, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST_F(AtomicFileTest, RefusesFolderStandingWhereTheFileShouldBe) {
  std::filesystem::create_directory(target);
  writeFixture(target / "inside.txt", "keep");
  WriteResult result = writeFile(target, "new");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("folder"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find(target.string()), std::string::npos) << result.error;
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(readFile(target / "inside.txt"), "keep");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, RefusesPathWithoutFileNameOrFolder) {
  WriteResult noName = writeFile(dir.path() / "", "x");
  EXPECT_FALSE(noName);
  EXPECT_FALSE(noName.error.empty());

  WriteResult noFolder = writeFile(dir / "missing" / "data.txt", "x");
  EXPECT_FALSE(noFolder);
  EXPECT_NE(noFolder.error.find("No such file"), std::string::npos) << noFolder.error;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

struct StageCase {
  const char* name;
  Stage stage;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFaultTest : public AtomicFileTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(AtomicFileFaultTest, FailureAtStageKeepsOldContentAndRemovesTemp) {
  writeFixture(target, "old content");
  std::vector<Stage> seen;
  std::filesystem::path hookTarget;
  {
    ScopedFault fault([&](Stage stage, const std::filesystem::path& t) {
      seen.push_back(stage);
      hookTarget = t;
      return stage != GetParam().stage;
    });
    WriteResult result = writeFile(target, "new content");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
  }
  EXPECT_EQ(hookTarget, target);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), GetParam().stage) << "no stage may run after the failing one";
  EXPECT_EQ(readFile(target), "old content");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});

  // With the hook gone, writing works again.
  ASSERT_TRUE(writeFile(target, "new content"));
  EXPECT_EQ(readFile(target), "new content");
}

TEST_P(AtomicFileFaultTest, FailureAtStageCreatesNoFileWhereNoneWas) {
  ScopedFault fault([&](Stage stage, const std::filesystem::path&) { return stage != GetParam().stage; });
  EXPECT_FALSE(writeFile(target, "new content"));
  EXPECT_TRUE(entriesOf(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, AtomicFileFaultTest,
                         ::testing::Values(StageCase{"CreateTemp", Stage::CreateTemp}, StageCase{"Write", Stage::Write},
                                           StageCase{"Flush", Stage::Flush}, StageCase{"Rename", Stage::Rename}),
                         [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, HookSeesEveryStageInOrderOnSuccess) {
  std::vector<Stage> seen;
  ScopedFault fault([&](Stage stage, const std::filesystem::path&) {
    seen.push_back(stage);
    return true;
  });
  ASSERT_TRUE(writeFile(target, "x"));
  EXPECT_EQ(seen, (std::vector<Stage>{Stage::CreateTemp, Stage::Write, Stage::Flush, Stage::Rename}));
}

}  // namespace
}  // namespace tev::atomicfile
