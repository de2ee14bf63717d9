/*
 * Runs writeFile, isReadOnly and resolveLinks on real files in a temporary folder, and checks both
 * the returned WriteResult and what is left on disk. The plain fixture supplies the folder and a
 * target path; two parameterised fixtures build on it, one running its tests over shapes of
 * symbolic links, the other over the stages of a write. Failures are injected with ScopedFault,
 * whose callback is asked at a stage and returns true to let it go on; the hook holds for the
 * lifetime of that object. Many tests compare the whole folder listing, so a leftover temporary
 * file fails them even when the target itself is right.
 */
#include "platform/atomicfile/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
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
  // Built from dir, so it must stay declared after it. No file stands there until a test makes
  // one.
  std::filesystem::path target = dir / "data.txt";
};

TEST_F(AtomicFileTest, WritesNewFileAndLeavesNothingElse) {
  WriteResult result = writeFile(target, "first\ncontent");
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(readFile(target), "first\ncontent");
  // Comparing the full listing, not just the presence of the target, is what catches a temporary
  // file left beside it.
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, WritesEmptyAndBinaryContent) {
  ASSERT_TRUE(writeFile(target, ""));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);

  // The length is given because the content starts with a zero byte: built from the bare literal,
  // the string would be empty. The seven bytes are 0, 0xff, CR, LF, 1 and two letters z, so a
  // text-mode conversion or a stop at the zero byte would show.
  const std::string bytes("\0\xff\r\n\x01zz", 7);
  ASSERT_TRUE(writeFile(target, bytes));
  EXPECT_EQ(readFile(target), bytes);
}

TEST_F(AtomicFileTest, ReplacesExistingFile) {
  // The old content is longer than the new one, so that a write over it without truncation would
  // leave a visible tail.
  writeFixture(target, "a much longer old content that must vanish entirely");
  ASSERT_TRUE(writeFile(target, "new"));
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, KeepsPermissionBitsOfReplacedFile) {
  // Several modes are tried because a replacement file created with one fixed mode could match a
  // single case by chance.
  for (mode_t mode : {0600, 0640, 0755}) {
    // The trace prints the mode in decimal: 0640 appears as 416.
    SCOPED_TRACE(mode);
    writeFixture(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(writeFile(target, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, and keeps the permission, setuid,
    // setgid and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST_F(AtomicFileTest, RefusesFolderStandingWhereTheFileShouldBe) {
  std::filesystem::create_directory(target);
  // A file inside the folder shows afterwards that the folder was neither emptied nor replaced by
  // a new one.
  writeFixture(target / "inside.txt", "keep");
  WriteResult result = writeFile(target, "new");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("folder"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find(target.string()), std::string::npos) << result.error;
  EXPECT_EQ(result.failure, WriteFailure::FolderInTheWay);
  EXPECT_EQ(result.path, target);
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(readFile(target / "inside.txt"), "keep");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
}

TEST_F(AtomicFileTest, RefusesPathWithoutFileNameOrFolder) {
  // Appending an empty path adds a trailing separator, which leaves the path with no file name
  // part.
  WriteResult noName = writeFile(dir.path() / "", "x");
  EXPECT_FALSE(noName);
  EXPECT_FALSE(noName.error.empty());
  EXPECT_EQ(noName.failure, WriteFailure::NoFileName);

  WriteResult noFolder = writeFile(dir / "missing" / "data.txt", "x");
  EXPECT_FALSE(noFolder);
  // This text is the system's own wording for ENOENT, so the check relies on untranslated error
  // messages.
  EXPECT_NE(noFolder.error.find("No such file"), std::string::npos) << noFolder.error;
  EXPECT_EQ(noFolder.failure, WriteFailure::CreateTemp);
  EXPECT_EQ(noFolder.systemError, ENOENT);
  // A missing parent folder is reported and not created on the caller's behalf.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A link shape: the links to make (name, link text) in order, the name written
// through and the file that must receive the bytes.
struct LinkCase {
  // Also becomes the suffix of the test name, so it must be unique in the table and use only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;
  std::string writeTo;
  std::string realFile;
  // When false, SetUp leaves the real file out and the link dangles. Being last with a default
  // lets the other cases omit it.
  bool realFileExists = true;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes failure output show the case name in place of a dump of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileLinkTest : public AtomicFileTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directories(dir / "links");
    if (GetParam().realFileExists) writeFixture(dir / GetParam().realFile, "old content");
    for (const auto& [name, text] : GetParam().links) {
      std::string linkText = text;
      // The leading slash has to be cut off first: joining a path with an absolute one discards
      // the left side, and the link would point outside the test's folder. "/real/data.txt"
      // becomes the temporary folder followed by real/data.txt. The text must not be empty, since
      // front() is called on it.
      if (linkText.front() == '/') linkText = (dir.path() / linkText.substr(1)).string();
      // The first argument is stored as the link's text and need not name an existing file, which
      // is what makes the dangling case possible.
      std::filesystem::create_symlink(linkText, dir / name);
      // Keeps the text as the file system returns it, for expectLinksKept to compare with after
      // the write.
      linkTexts.emplace_back(name, std::filesystem::read_symlink(dir / name));
    }
  }
  std::vector<std::pair<std::string, std::filesystem::path>> linkTexts;

  void expectLinksKept() {
    for (const auto& [name, text] : linkTexts) {
      // The assertion guards the next line, since read_symlink throws on something that is not a
      // link. It ends only this helper, not the calling test.
      ASSERT_TRUE(std::filesystem::is_symlink(dir / name)) << name << " was replaced by a plain file";
      EXPECT_EQ(std::filesystem::read_symlink(dir / name), text) << name;
    }
  }
  // Works out the expected listing of one folder from the case: its links plus the real file,
  // whether or not that file exists yet. For ChainOverFolders, "real" gives next and data.txt, and
  // "links" gives first. A caller expecting the real file to be absent must remove its name.
  std::set<std::string> namesIn(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& [name, text] : GetParam().links)
      if (std::filesystem::path(name).parent_path() == folder) names.insert(std::filesystem::path(name).filename());
    if (std::filesystem::path(GetParam().realFile).parent_path() == folder)
      names.insert(std::filesystem::path(GetParam().realFile).filename());
    return names;
  }
};

// A leading "/" in a link text stands for the test's folder, so that the link is absolute.
const LinkCase kLinkCases[] = {
    {"Absolute", {{"links/data.txt", "/real/data.txt"}}, "links/data.txt", "real/data.txt"},
    {"Relative", {{"links/data.txt", "../real/data.txt"}}, "links/data.txt", "real/data.txt"},
    {"RelativeSameFolder", {{"real/current", "data.txt"}}, "real/current", "real/data.txt"},
    {"Chain",
     {{"links/c", "/real/data.txt"}, {"links/b", "c"}, {"links/a", "../links/b"}},
     "links/a",
     "real/data.txt"},
    {"ChainOverFolders", {{"real/next", "data.txt"}, {"links/first", "../real/next"}}, "links/first", "real/data.txt"},
    {"DanglingLinkMakesItsTarget", {{"links/data.txt", "../real/data.txt"}}, "links/data.txt", "real/data.txt", false},
};

TEST_P(AtomicFileLinkTest, WritingThroughALinkKeepsTheLinkAndReplacesItsTarget) {
  // Both sides are normalised because following ../real/data.txt from the links folder can leave a
  // ".." step in the path, which would differ in text though it names the same file.
  EXPECT_EQ(resolveLinks(dir / GetParam().writeTo).lexically_normal(), (dir / GetParam().realFile).lexically_normal());
  WriteResult result = writeFile(dir / GetParam().writeTo, "new content");
  ASSERT_TRUE(result) << result.error;
  expectLinksKept();
  EXPECT_FALSE(std::filesystem::is_symlink(dir / GetParam().realFile));
  // Reading both the real file and the link separates a write that reached the target from one
  // that put a new file in the link's place.
  EXPECT_EQ(readFile(dir / GetParam().realFile), "new content");
  EXPECT_EQ(readFile(dir / GetParam().writeTo), "new content");
  EXPECT_EQ(entriesOf(dir / "real"), namesIn("real")) << "no temporary file is left";
  EXPECT_EQ(entriesOf(dir / "links"), namesIn("links"));
}

TEST_P(AtomicFileLinkTest, AFailedWriteThroughALinkKeepsLinkAndTarget) {
  // The rounds share one folder without a reset. That works because no failed write may change
  // anything, so a round that did would upset the ones after it too.
  for (Stage failing : {Stage::CreateTemp, Stage::Write, Stage::Flush, Stage::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    // Lives for one round only, so the next stage gets a hook of its own.
    ScopedFault fault([&](Stage stage, const std::filesystem::path&) { return stage != failing; });
    EXPECT_FALSE(writeFile(dir / GetParam().writeTo, "new content"));
    expectLinksKept();
    if (GetParam().realFileExists) {
      EXPECT_EQ(readFile(dir / GetParam().realFile), "old content");
    }
    EXPECT_EQ(entriesOf(dir / "links"), namesIn("links"));
    std::set<std::string> real = namesIn("real");
    // In the dangling case the failed write must not have created the target, so its name is taken
    // out of the expected listing.
    if (!GetParam().realFileExists) real.erase(std::filesystem::path(GetParam().realFile).filename());
    EXPECT_EQ(entriesOf(dir / "real"), real);
  }
}

TEST_P(AtomicFileLinkTest, AReadOnlyTargetBehindALinkIsRefused) {
  // A missing file has no mode to test, so the dangling case gets its file here and then runs like
  // the others.
  if (!GetParam().realFileExists) writeFixture(dir / GetParam().realFile, "old content");
  ASSERT_EQ(::chmod((dir / GetParam().realFile).c_str(), 0444), 0);
  // Asked about the link, the answer must come from the mode of the file behind it.
  EXPECT_TRUE(isReadOnly(dir / GetParam().writeTo));
  WriteResult result = writeFile(dir / GetParam().writeTo, "new content");
  EXPECT_FALSE(result);
  EXPECT_TRUE(result.readOnly);
  expectLinksKept();
  EXPECT_EQ(readFile(dir / GetParam().realFile), "old content");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AtomicFileLinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, ALoopOfLinksIsRefusedAndLeftAsItIs) {
  // Two links that point at each other, and one that points at itself, cover a loop of two steps
  // and a loop of one.
  std::filesystem::create_symlink("b", dir / "a");
  std::filesystem::create_symlink("a", dir / "b");
  std::filesystem::create_symlink("self", dir / "self");
  for (const char* name : {"a", "self"}) {
    SCOPED_TRACE(name);
    std::string error;
    // An empty path is how resolveLinks reports failure, with the reason in the optional second
    // argument.
    EXPECT_TRUE(resolveLinks(dir / name, &error).empty());
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
    WriteResult result = writeFile(dir / name, "x");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(name), std::string::npos) << result.error;
    EXPECT_EQ(result.failure, WriteFailure::Links);
    EXPECT_EQ(result.systemError, ELOOP);
  }
  EXPECT_EQ(std::filesystem::read_symlink(dir / "a"), "b");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "b"), "a");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "self"), "self");
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"a", "b", "self"}));
}

TEST_F(AtomicFileTest, ALinkToAFolderIsRefused) {
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink("folder", target);
  WriteResult result = writeFile(target, "x");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("folder"), std::string::npos) << result.error;
  EXPECT_TRUE(std::filesystem::is_symlink(target));
  // The folder must stay empty too: the write may not follow the link and drop a file, temporary
  // or not, inside.
  EXPECT_TRUE(entriesOf(dir / "folder").empty());
}

// The write bits of the mode decide, for the superuser too.
TEST_F(AtomicFileTest, ReadOnlyFileIsRefusedAndKept) {
  // None of these modes has a write bit for anyone, which is the condition being tested; they
  // differ only in read and execute bits.
  for (mode_t mode : {0444, 0400, 0555, 0000}) {
    SCOPED_TRACE(mode);
    writeFixture(target, "old content");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    EXPECT_TRUE(isReadOnly(target));
    WriteResult result = writeFile(target, "new content");
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.readOnly);
    EXPECT_NE(result.error.find("read-only"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(target.string()), std::string::npos) << result.error;
    EXPECT_EQ(result.failure, WriteFailure::ReadOnly);
    EXPECT_EQ(result.path, target);
    EXPECT_EQ(readFile(target), "old content");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data.txt"});
    // Makes the file writable again, so that writeFixture can refill it in the next round without
    // superuser rights.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  }
}

TEST_F(AtomicFileTest, WritableOrMissingFileIsNotReadOnly) {
  EXPECT_FALSE(isReadOnly(target)) << "a missing file";
  EXPECT_FALSE(isReadOnly(dir.path())) << "a folder";
  writeFixture(target, "old");
  // 0200 is writable but not readable, so replacing the file must not depend on reading it. The
  // last two give the write bit to the group or to others only.
  for (mode_t mode : {0644, 0200, 0464, 0446}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    // As superuser the last two modes are checked as well, and a single write bit of any class is
    // enough there.
    if (::geteuid() != 0 && (mode & 0200) == 0) continue;  // only the owner's bit counts for the owner
    EXPECT_FALSE(isReadOnly(target));
    WriteResult result = writeFile(target, "new");
    EXPECT_TRUE(result) << result.error;
    EXPECT_FALSE(result.readOnly);
  }
}

// Pairs the stage that the hook stops with the failure the caller must be told of. The names
// differ for the last stage: a stopped Rename is reported as Replace.
struct StageCase {
  const char* name;
  Stage stage;
  WriteFailure failure;  // what the result says failed
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFaultTest : public AtomicFileTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(AtomicFileFaultTest, FailureAtStageKeepsOldContentAndRemovesTemp) {
  writeFixture(target, "old content");
  std::vector<Stage> seen;
  std::filesystem::path hookTarget;
  {
    // The hook must be gone before the write at the end of the test, hence the inner block. It
    // notes the stage before refusing it, so the failing stage is the last entry in seen.
    ScopedFault fault([&](Stage stage, const std::filesystem::path& t) {
      seen.push_back(stage);
      hookTarget = t;
      return stage != GetParam().stage;
    });
    WriteResult result = writeFile(target, "new content");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.failure, GetParam().failure);
    // The error number reported when ScopedFault is given none of its own.
    EXPECT_EQ(result.systemError, EIO);
  }
  // The hook is handed the path the caller asked for, not that of the temporary file.
  EXPECT_EQ(hookTarget, target);
  // Guards the next line, as back() on an empty vector is undefined. For the Write case, seen ends
  // with Write and holds no Flush or Rename.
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
  // With no earlier file, a failure at whichever stage must leave the folder empty.
  EXPECT_TRUE(entriesOf(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, AtomicFileFaultTest,
                         ::testing::Values(StageCase{"CreateTemp", Stage::CreateTemp, WriteFailure::CreateTemp},
                                           StageCase{"Write", Stage::Write, WriteFailure::Write},
                                           StageCase{"Flush", Stage::Flush, WriteFailure::Flush},
                                           StageCase{"Rename", Stage::Rename, WriteFailure::Replace}),
                         [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// A test may fail a stage with the system's error number of its case, a full
// disk: the result carries it and its text.
TEST_F(AtomicFileTest, AnInjectedFailureCarriesTheErrorNumberGiven) {
  // The second argument replaces the default error number; only the Write stage is refused.
  ScopedFault fault([](Stage stage, const std::filesystem::path&) { return stage != Stage::Write; }, ENOSPC);
  const WriteResult result = writeFile(target, "new content");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.systemError, ENOSPC);
  EXPECT_NE(result.error.find(std::strerror(ENOSPC)), std::string::npos) << result.error;
}

TEST_F(AtomicFileTest, HookSeesEveryStageInOrderOnSuccess) {
  std::vector<Stage> seen;
  ScopedFault fault([&](Stage stage, const std::filesystem::path&) {
    seen.push_back(stage);
    return true;
  });
  ASSERT_TRUE(writeFile(target, "x"));
  // The order matters as much as the set: the content is written and flushed before the rename
  // puts it under the target's name.
  EXPECT_EQ(seen, (std::vector<Stage>{Stage::CreateTemp, Stage::Write, Stage::Flush, Stage::Rename}));
}

}  // namespace
}  // namespace tev::atomicfile
