/*
 * Exercises a settings store against real files: loading, saving, recovery from damage, and
 * refusals by the file system. Most tests write a fixture into a temporary folder, load it, change
 * a value and save, then compare the file's bytes, the folder's entries and the reported error.
 * Listing the folder is how leftover temporary files and unwanted backups are noticed. Failures
 * that are hard to provoke are injected through atomicfile::ScopedFault, and notices on standard
 * error are captured so that they can be counted.
 */
#include <cstring>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/atomicfile/atomic_file.h"
#include "platform/settings/store.h"
#include "tests/platform/settings/store_dump.h"
#include "tests/support/temp_dir.h"

namespace tev::settings {
namespace {

using Names = std::vector<std::string>;
using tev::testing::entriesOf;
using tev::testing::readFile;
using tev::testing::TempDir;
using tev::testing::writeFixture;

const std::string kFileApp = "Software\\TevH6 Support Tool";
// The dword is hexadecimal: 0x136 is 256 + 48 + 6 = 310, the number the tests expect to read.
const std::string kOldText = "[Software\\TevH6 Support Tool]\n\"MonNo\"=dword:00000136\n";

// Members are initialized in the order they are declared, so dir must stay before file, which is
// built from it.
class StoreFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir / "user.reg";
};

TEST_F(StoreFileTest, MissingFileIsAnEmptyStore) {
  Store store(file);
  // This value exists in memory alone. It must be gone after the load, which shows that loading a
  // missing file clears the store instead of leaving it as it was.
  store.setInt("Stale", "A", 1);
  EXPECT_TRUE(store.load());
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(dump(store), Names{"[]"});
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.intOr(kFileApp, "MonNo", 300), 300);
  EXPECT_FALSE(std::filesystem::exists(file)) << "loading must not create the file";
}

TEST_F(StoreFileTest, SaveCreatesFoldersAndLoadReadsItBack) {
  const std::filesystem::path nested = dir / "a" / "b" / "user.reg";
  Store store(nested);
  store.setInt(kFileApp, "Corp", 1);
  // The lowest 32-bit value has just its sign bit set, so it would expose a conversion that goes
  // wrong for negative numbers.
  store.setInt(kFileApp, "Kind", INT32_MIN);
  store.setString(kFileApp, "Note", "日本語 \"quoted\"\n\\end");
  store.setInt(kFileApp + "\\OscilloB", "Width", 9000);
  store.createKey(kFileApp + "\\Empty");
  ASSERT_TRUE(store.save()) << store.lastError();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(readFile(nested), store.serialize());
  // Neither of the folders a and b existed before the save. A single entry also shows that no
  // temporary file stayed behind.
  EXPECT_EQ(entriesOf(nested.parent_path()), std::set<std::string>{"user.reg"});

  Store loaded(nested);
  ASSERT_TRUE(loaded.load()) << loaded.lastError();
  EXPECT_EQ(dump(loaded), dump(store));
  EXPECT_FALSE(loaded.dirty());
}

TEST_F(StoreFileTest, SaveReplacesAndLoadReplacesContent) {
  writeFixture(file, kOldText);
  Store store(file);
  // Set before the load to show that loading replaces the content and does not merge into it.
  store.setInt("Unsaved", "X", 1);
  ASSERT_TRUE(store.load());
  EXPECT_FALSE(store.keyExists("Unsaved"));
  EXPECT_EQ(store.intOr(kFileApp, "MonNo", 0), 310);

  store.deleteValue(kFileApp, "MonNo");
  store.setInt(kFileApp, "ComNo", 5);
  ASSERT_TRUE(store.save()) << store.lastError();
  // The fixture has no line for the parent key, yet the saved text gives [Software] a header of
  // its own. The deleted MonNo is gone from the file as well.
  EXPECT_EQ(readFile(file), "[Software]\n\n[Software\\TevH6 Support Tool]\n\"ComNo\"=dword:00000005\n");
}

// Counts matches that do not overlap, since each search resumes behind the last match. The piece
// must not be empty: the search would then find the same position again without end.
std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

// Appends to the full name and does not replace the extension: user.reg becomes user.reg.bad.
std::filesystem::path backupOf(const std::filesystem::path& file) { return file.string() + ".bad"; }

// What the program writes on its standard error stream while a scope runs.
class StderrCapture {
 public:
  // GoogleTest allows one standard error capture at a time, so two of these objects must not be
  // alive together.
  StderrCapture() { ::testing::internal::CaptureStderr(); }
  // Ends the capture if take() was not called. Otherwise the stream would stay redirected and the
  // next capture would abort the test program.
  ~StderrCapture() {
    if (!taken_) ::testing::internal::GetCapturedStderr();
  }
  // A copy would end the same capture a second time.
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Call this at most once, because it ends the capture. The flag is set so that the destructor
  // does not end it again.
  std::string take() {
    taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

// One damaged text with what a load should make of it. Line numbers start at 1, and kept is
// written in the format that dump() produces.
struct DamagedFile {
  const char* name;
  std::string text;
  std::vector<std::size_t> skipped;  // none: the file is empty
  Names kept;                        // every value of the lines that can be read
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

const std::string kPorts =
    "[Ports]\n"
    "\"COM1\"=\"/dev/ttyS0\"\n"
    "\"COM3\"=\"/dev/ttyUSB0\n"  // the closing quote is missing
    "\"COM4\"=\"/dev/ttyUSB1\"\n"
    "\n"
    "[Software\\TevH6 Support Tool]\n"
    "\"MonNo\"=dword:00000136\n";

const DamagedFile kDamagedFiles[] = {
    {"MissingClosingQuote", kPorts, {3},
     {"[]", "[Ports]", "  COM1 = str /dev/ttyS0", "  COM4 = str /dev/ttyUSB1", "[Software]",
      "[Software\\TevH6 Support Tool]", "  MonNo = int 310"}},
    {"TruncatedLastLine", "[Software\\TevH6 Support Tool]\n\"MonNo\"=dword:00000136\n\"Corp\"=dword:00000001\n\"Name\"=\"half a na",
     {4}, {"[]", "[Software]", "[Software\\TevH6 Support Tool]", "  MonNo = int 310", "  Corp = int 1"}},
    {"BinaryBlob",
     "[Software\\TevH6 Support Tool]\n\"MonNo\"=dword:00000136\n" + std::string("\0\x13\xff\xfe[\x80\x81\n\x01\x02\xff\n", 12) +
         "[Ports]\n\"COM2\"=\"/dev/ttyS1\"\n",
     {3, 4}, {"[]", "[Software]", "[Software\\TevH6 Support Tool]", "  MonNo = int 310", "[Ports]", "  COM2 = str /dev/ttyS1"}},
    {"EmptyFile", "", {}, {"[]"}},
    {"KeyLineWithoutClosingBracket",
     "[Ports]\n\"COM1\"=\"/dev/ttyS0\"\n[Software\\TevH6 Support Tool\n\"MonNo\"=dword:00000136\n"
     "[Software\\TevH6 Support Tool\\Main]\n\"Left\"=dword:00000010\n",
     {3, 4},
     {"[]", "[Ports]", "  COM1 = str /dev/ttyS0", "[Software]", "[Software\\TevH6 Support Tool]",
      "[Software\\TevH6 Support Tool\\Main]", "  Left = int 16"}},
    {"BadDword", "[Software\\TevH6 Support Tool]\n\"Corp\"=dword:00000000\n\"MonNo\"=dword:xyz\n", {3},
     {"[]", "[Software]", "[Software\\TevH6 Support Tool]", "  Corp = int 0"}},
    {"ValueBeforeAnyKey", "\"MonNo\"=dword:00000136\n[Software\\TevH6 Support Tool]\n", {1},
     {"[]", "[Software]", "[Software\\TevH6 Support Tool]"}},
    {"NothingReadable", std::string("\0\x13\xff\xfe[\x80\x81\n\x01\x02", 10), {1, 2}, {"[]"}},
};

// Runs each kind of damage under each file name. The order of the members matters: file is built
// from dir, and backup from file.
class StoreDamagedFileTest : public ::testing::TestWithParam<std::tuple<DamagedFile, std::string>> {
 protected:
  const DamagedFile& damaged() const { return std::get<0>(GetParam()); }
  TempDir dir;
  std::filesystem::path file = dir / std::get<1>(GetParam());
  std::filesystem::path backup = backupOf(file);
};

TEST_P(StoreDamagedFileTest, KeepsEveryGoodValueAndTheOriginalInTheBackup) {
  const std::string& text = damaged().text;
  writeFixture(file, text);
  // The older backup has two uses: it must survive the load untouched, and the first save must
  // overwrite it with the damaged bytes.
  writeFixture(backup, "an older backup");
  // Started before the first store is created, so that the count at the end covers both loads of
  // the damaged file and all the saves.
  StderrCapture stderrText;

  Store store(file);
  EXPECT_FALSE(store.load()) << "a damaged file is reported as such";
  const std::string& error = store.lastError();
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  for (std::size_t line : damaged().skipped)
    EXPECT_NE(error.find("line " + std::to_string(line) + ":"), std::string::npos) << error;
  // An empty file has no line to name, so the message must give the emptiness itself as the
  // reason.
  if (damaged().skipped.empty()) {
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
  }
  EXPECT_EQ(store.skippedLines(), damaged().skipped);
  EXPECT_EQ(dump(store), damaged().kept);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(readFile(file), text) << "loading leaves the file as it is";
  EXPECT_EQ(readFile(backup), "an older backup") << "loading makes no copy";

  // Other readers of the same file in this process add no second notice.
  Store otherReader(file);
  // This store reads the file while it is still damaged. It is kept for later, to save after the
  // file has been replaced.
  EXPECT_FALSE(otherReader.load());
  EXPECT_EQ(dump(otherReader), damaged().kept);

  // The first save keeps the file's bytes in the backup, then writes every
  // value that was read along with the change.
  store.setInt("Software\\TevH6 Support Tool", "Corp", 7);
  ASSERT_TRUE(store.save()) << store.lastError();
  // Compared with the original text and not with the file, which by now holds the repaired
  // content.
  EXPECT_EQ(readFile(backup), text) << "the backup holds the original bytes";
  Store reloaded(file);
  ASSERT_TRUE(reloaded.load()) << reloaded.lastError();
  EXPECT_EQ(dump(reloaded), dump(store));
  EXPECT_TRUE(reloaded.skippedLines().empty());

  // Once replaced, the file is sound: later saves leave the backup alone, also
  // those of a store that read the damaged file before.
  store.setInt("Software\\TevH6 Support Tool", "Corp", 8);
  ASSERT_TRUE(store.save()) << store.lastError();
  // This store still remembers damage, but the file on disk is sound by now. Copying it again
  // would overwrite the only copy of the original bytes.
  ASSERT_TRUE(otherReader.save()) << otherReader.lastError();
  EXPECT_EQ(readFile(backup), text);
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{file.filename().string(), backup.filename().string()}));

  const std::string said = stderrText.take();
  // The notice ends with the single newline that is counted here, so two stores and several saves
  // together must produce one line.
  EXPECT_EQ(countOf(said, "\n"), 1u) << "one notice for one damaged file:\n" << said;
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  EXPECT_NE(said.find(backup.string()), std::string::npos) << said;
  for (std::size_t line : damaged().skipped)
    EXPECT_NE(said.find("line " + std::to_string(line) + ":"), std::string::npos) << said;
}

// Test names may hold letters, digits and underscores, so the file name is cut at its dot:
// "MissingClosingQuote" with "user.reg" gives "MissingClosingQuote_user".
INSTANTIATE_TEST_SUITE_P(Table, StoreDamagedFileTest,
                         ::testing::Combine(::testing::ValuesIn(kDamagedFiles),
                                            ::testing::Values(std::string("user.reg"), std::string("classes.reg"))),
                         [](const auto& info) {
                           const std::string& file = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + file.substr(0, file.find('.'));
                         });

TEST_F(StoreFileTest, ABackupThatCannotBeWrittenStopsTheSave) {
  writeFixture(file, kPorts);
  Store store(file);
  EXPECT_FALSE(store.load());
  store.setInt(kFileApp, "Corp", 1);
  {
    StderrCapture quiet;
    // The callback returns true to let a stage pass and false to make it fail. Here just writing
    // the backup fails, while the settings file itself could be written.
    atomicfile::ScopedFault fault([&](atomicfile::Stage stage, const std::filesystem::path& target) {
      return !(target == backupOf(file) && stage == atomicfile::Stage::Write);
    });
    EXPECT_FALSE(store.save());
  }
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find("copy"), std::string::npos) << store.lastError();
  // The change must stay pending, or the second save below would have nothing to prove.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(readFile(file), kPorts) << "without its copy the damaged file is not replaced";
  // The failed copy must not leave a partial backup either.
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"user.reg"});

  // The fault ended with its block, so the same store can now make the copy and save.
  ASSERT_TRUE(store.save()) << store.lastError();
  EXPECT_EQ(readFile(backupOf(file)), kPorts);
}

// The load succeeded here, so the store has no damage to remember. The backup can come about only
// if the save looks at the file as it is on disk at that moment.
TEST_F(StoreFileTest, AFileDamagedAfterLoadingIsCopiedBeforeItIsReplaced) {
  writeFixture(file, kOldText);
  Store store(file);
  ASSERT_TRUE(store.load()) << store.lastError();
  writeFixture(file, kPorts);  // another hand damages it meanwhile
  StderrCapture stderrText;
  ASSERT_TRUE(store.save()) << store.lastError();
  EXPECT_EQ(readFile(backupOf(file)), kPorts);
  const std::string said = stderrText.take();
  EXPECT_EQ(countOf(said, "\n"), 1u) << said;
  EXPECT_NE(said.find("line 3:"), std::string::npos) << said;
}

TEST_F(StoreFileTest, EmptyStoreIsSavedAsTheTopHeaderAndReadsBackClean) {
  Store store(file);
  // Creating and deleting a key leaves a store that was changed but holds nothing.
  store.createKey("Gone");
  store.deleteKey("Gone");
  ASSERT_TRUE(store.save()) << store.lastError();
  // An empty file is reported as damaged on loading, so an empty store has to be written as the
  // header of the top key.
  EXPECT_EQ(readFile(file), "[]\n") << "a file the store writes is never empty";
  Store reloaded(file);
  EXPECT_TRUE(reloaded.load()) << reloaded.lastError();
  EXPECT_EQ(dump(reloaded), Names{"[]"});
  ASSERT_TRUE(reloaded.save()) << reloaded.lastError();
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"user.reg"}) << "a sound file gets no backup";
}

TEST_F(StoreFileTest, ReadOnlyFileIsKeptAndReportedOnce) {
  // None of these modes has a write bit. The last one also has execute bits, which must not make a
  // difference.
  for (mode_t mode : {0444, 0400, 0555}) {
    // The trace shows the mode in decimal: 0444 appears as 292, 0400 as 256 and 0555 as 365.
    SCOPED_TRACE(mode);
    // A fresh folder in each pass gives each mode a file path of its own, so its notice is counted
    // separately.
    TempDir here;
    const std::filesystem::path readOnly = here / "user.reg";
    writeFixture(readOnly, kOldText);
    ASSERT_EQ(::chmod(readOnly.c_str(), mode), 0);
    StderrCapture stderrText;

    Store store(readOnly);
    ASSERT_TRUE(store.load()) << store.lastError();
    store.setInt(kFileApp, "MonNo", 999);
    EXPECT_FALSE(store.save());
    EXPECT_NE(store.lastError().find("read-only"), std::string::npos) << store.lastError();
    EXPECT_NE(store.lastError().find(readOnly.string()), std::string::npos) << store.lastError();
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(store.save()) << "asked again, the file is still refused";
    // A second store on the same path must be refused as well, without adding a notice: three
    // refused saves in this pass give one line.
    Store another(readOnly);
    ASSERT_TRUE(another.load());
    another.setInt(kFileApp, "Corp", 1);
    EXPECT_FALSE(another.save());

    EXPECT_EQ(readFile(readOnly), kOldText);
    struct stat st {};
    ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions, which the refused
    // saves must not have changed.
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(entriesOf(here.path()), std::set<std::string>{"user.reg"});
    const std::string said = stderrText.take();
    EXPECT_EQ(countOf(said, "\n"), 1u) << said;
    EXPECT_NE(said.find("read-only"), std::string::npos) << said;
    EXPECT_NE(said.find(readOnly.string()), std::string::npos) << said;
  }
}

// A writable file (644) whose folder lies on a read-only file system, or
// that this user may not write: the first save says the system's reason, the
// second that the file is read-only. The refusals are injected (as root the
// permissions would not refuse).
TEST_F(StoreFileTest, ASaveRefusedByTheSystemSaysTheSystemsReason) {
  struct Case {
    const char* name;
    int error;           // what access(2) and the creation of the temporary file give
    const char* reason;  // in lastError()
    bool readOnly;       // told as a read-only file
  };
  // The first two errors are passed on in the system's own words. A missing permission is told
  // like a read-only file instead, and lastSystemError() is then 0.
  const Case cases[] = {
      {"a read-only file system", EROFS, std::strerror(EROFS), false},
      {"no space left", ENOSPC, std::strerror(ENOSPC), false},
      {"no permission for the file", EACCES, "is read-only", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    const std::filesystem::path target = here / "user.reg";
    writeFixture(target, kOldText);
    // The mode is set explicitly so that the file's own permissions, whatever the umask, are not
    // what refuses the save.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    Store store(target);
    ASSERT_TRUE(store.load()) << store.lastError();
    store.setInt(kFileApp, "MonNo", 999);
    {
      StderrCapture quiet;
      // Both the access check and the creation of the temporary file fail with the same error, so
      // the save is refused whichever of them it reaches first.
      atomicfile::ScopedFault fault(
          [](atomicfile::Stage stage, const std::filesystem::path&) {
            return stage != atomicfile::Stage::Access && stage != atomicfile::Stage::CreateTemp;
          },
          c.error);
      EXPECT_FALSE(store.save());
    }
    EXPECT_NE(store.lastError().find(c.reason), std::string::npos) << store.lastError();
    // Checks both directions: the phrase must be there for a read-only file and must be absent for
    // the other errors, so a full disk is not mistaken for a protected file.
    EXPECT_EQ(store.lastError().find("is read-only") != std::string::npos, c.readOnly) << store.lastError();
    EXPECT_EQ(store.lastSystemError(), c.readOnly ? 0 : c.error);
    EXPECT_EQ(readFile(target), kOldText);
    EXPECT_EQ(entriesOf(here.path()), std::set<std::string>{"user.reg"});
  }
}

// Combines the two special cases: the file is damaged and may not be written. The refusal must
// come before the backup is made.
TEST_F(StoreFileTest, ReadOnlyDamagedFileGetsNoBackup) {
  writeFixture(file, kPorts);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  StderrCapture quiet;
  Store store(file);
  EXPECT_FALSE(store.load());
  store.setInt(kFileApp, "Corp", 1);
  EXPECT_FALSE(store.save());
  EXPECT_NE(store.lastError().find("read-only"), std::string::npos) << store.lastError();
  EXPECT_EQ(readFile(file), kPorts);
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"user.reg"}) << "a file that is kept needs no copy";
}

TEST_F(StoreFileTest, SaveThroughASymbolicLinkKeepsTheLinkAndUpdatesItsTarget) {
  // The settings folder links into a shared place, by a relative link.
  std::filesystem::create_directories(dir / "shared");
  std::filesystem::create_directories(dir / "config");
  writeFixture(dir / "shared" / "user.reg", kOldText);
  const std::filesystem::path link = dir / "config" / "user.reg";
  // A relative link is resolved from the folder that holds it, here config, and not from the
  // working directory.
  std::filesystem::create_symlink("../shared/user.reg", link);

  Store store(link);
  ASSERT_TRUE(store.load()) << store.lastError();
  EXPECT_EQ(store.intOr(kFileApp, "MonNo", 0), 310);
  store.setInt(kFileApp, "MonNo", 311);
  ASSERT_TRUE(store.save()) << store.lastError();

  // Renaming a temporary file onto the link's path would replace the link with a regular file and
  // leave the shared file outdated.
  ASSERT_TRUE(std::filesystem::is_symlink(link)) << "the link is kept";
  EXPECT_EQ(std::filesystem::read_symlink(link), "../shared/user.reg");
  EXPECT_EQ(readFile(dir / "shared" / "user.reg"), store.serialize());
  // Both folders are listed because a temporary file could be left beside the link or beside its
  // target.
  EXPECT_EQ(entriesOf(dir / "shared"), std::set<std::string>{"user.reg"});
  EXPECT_EQ(entriesOf(dir / "config"), std::set<std::string>{"user.reg"});
  Store reloaded(link);
  ASSERT_TRUE(reloaded.load());
  EXPECT_EQ(reloaded.intOr(kFileApp, "MonNo", 0), 311);
}

struct InterruptedSave {
  const char* name;
  atomicfile::Stage stage;
};
void PrintTo(const InterruptedSave& c, std::ostream* os) { *os << c.name; }

// StoreFileTest already derives from ::testing::Test. TestWithParam would bring in a second copy
// of that base, so just the parameter interface is added.
class StoreInterruptedSaveTest : public StoreFileTest, public ::testing::WithParamInterface<InterruptedSave> {};

TEST_P(StoreInterruptedSaveTest, KeepsTheOldFileAndLeavesNoTemp) {
  writeFixture(file, kOldText);
  Store store(file);
  ASSERT_TRUE(store.load());
  store.setInt(kFileApp, "MonNo", 999);
  // The large value makes the new text far longer than the old one, so a file that was partly
  // overwritten would differ clearly from kOldText.
  store.setString(kFileApp, "Big", std::string(100000, 'x'));
  {
    // Lets all stages pass except the one under test.
    atomicfile::ScopedFault fault([&](atomicfile::Stage stage, const std::filesystem::path&) {
      return stage != GetParam().stage;
    });
    EXPECT_FALSE(store.save());
  }
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();
  EXPECT_TRUE(store.dirty()) << "an unsaved change stays pending";
  EXPECT_EQ(readFile(file), kOldText);
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"user.reg"});

  // The store still holds the change, and a later save writes it.
  ASSERT_TRUE(store.save()) << store.lastError();
  Store reloaded(file);
  ASSERT_TRUE(reloaded.load());
  EXPECT_EQ(reloaded.intOr(kFileApp, "MonNo", 0), 999);
}

// Write fails before the new content is complete. Rename fails when it is complete but has not yet
// taken the place of the old file.
INSTANTIATE_TEST_SUITE_P(Stages, StoreInterruptedSaveTest,
                         ::testing::Values(InterruptedSave{"Write", atomicfile::Stage::Write},
                                           InterruptedSave{"Rename", atomicfile::Stage::Rename}),
                         [](const ::testing::TestParamInfo<InterruptedSave>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StoreFileTest, FolderWhereTheFileShouldBeFailsWithMessage) {
  // A folder at the file's path is an error, unlike a path where nothing exists, which loads as an
  // empty store.
  std::filesystem::create_directory(file);
  Store store(file);
  EXPECT_FALSE(store.load());
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();

  store.setInt(kFileApp, "Corp", 1);
  EXPECT_FALSE(store.save());
  EXPECT_NE(store.lastError().find("folder"), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(store.dirty());
}

TEST_F(StoreFileTest, FileWhereTheFolderShouldBeFailsWithMessage) {
  writeFixture(dir / "blocker", "a file, not a folder");
  // The parent of this path is a regular file, so the path can't exist. The load must still not
  // treat it as a missing file, which would count as success.
  Store store(dir / "blocker" / "user.reg");
  EXPECT_FALSE(store.load());
  EXPECT_FALSE(store.lastError().empty());

  store.setInt(kFileApp, "Corp", 1);
  EXPECT_FALSE(store.save());
  // The message has to name the part of the path that is in the way.
  EXPECT_NE(store.lastError().find((dir / "blocker").string()), std::string::npos) << store.lastError();
  EXPECT_EQ(readFile(dir / "blocker"), "a file, not a folder");
}

TEST_F(StoreFileTest, StoreWithoutFileRefusesLoadAndSave) {
  // Built without a path, the store can hold values but has nowhere to read or write them. Both
  // calls must fail with a message.
  Store store;
  store.setInt("K", "A", 1);
  EXPECT_FALSE(store.save());
  EXPECT_FALSE(store.lastError().empty());
  EXPECT_FALSE(store.load());
  EXPECT_FALSE(store.lastError().empty());
}

TEST_F(StoreFileTest, ClassTreeRegistrationShape) {
  // The class tree as a library's registration writes it: ProgID keys with
  // default values, and the server key with its named threading value.
  const std::string clsid = "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
  Store classes(dir / "classes.reg");
  classes.setString("TEV09PRO.Amp.1", "", "Amp Class");
  classes.setString("TEV09PRO.Amp.1\\CLSID", "", clsid);
  classes.setString("TEV09PRO.Amp\\CurVer", "", "TEV09PRO.Amp.1");
  classes.setString("CLSID\\" + clsid + "\\InprocServer32", "", "/usr/lib/tev/libTEV09PRO.so");
  classes.setString("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel", "Apartment");
  // This key holds no values, so it has to be created explicitly.
  classes.createKey("CLSID\\" + clsid + "\\Programmable");
  ASSERT_TRUE(classes.save()) << classes.lastError();

  Store loaded(dir / "classes.reg");
  ASSERT_TRUE(loaded.load()) << loaded.lastError();
  // Spelled in lower case on purpose: keys and value names are found whatever their case.
  const std::string server = "clsid\\" + clsid + "\\inprocserver32";
  EXPECT_EQ(loaded.stringOr(server, "threadingmodel", ""), "Apartment");
  EXPECT_EQ(loaded.stringOr("tev09pro.amp.1\\clsid", "", ""), clsid);
  EXPECT_TRUE(loaded.keyExists("CLSID\\" + clsid + "\\Programmable"));

  // Unregistration removes the class key with all under it; CLSID stays.
  EXPECT_TRUE(loaded.deleteKey("CLSID\\" + clsid));
  // Deleting a key takes its subkeys with it but leaves the parent, even when the parent is then
  // empty.
  EXPECT_TRUE(loaded.keyExists("CLSID"));
  EXPECT_TRUE(loaded.subKeys("CLSID").empty());
}

}  // namespace
}  // namespace tev::settings
