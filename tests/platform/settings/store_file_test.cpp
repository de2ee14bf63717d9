#include <gtest/gtest.h>

#include <set>
#include <string>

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

const std::string kApp = "Software\\TevH6 Support Tool";
const std::string kOldText = "[Software\\TevH6 Support Tool]\n\"MonNo\"=dword:00000136\n";

class StoreFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir / "user.reg";
};

TEST_F(StoreFileTest, MissingFileIsAnEmptyStore) {
  Store store(file);
  store.setInt("Stale", "A", 1);
  EXPECT_TRUE(store.load());
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(dump(store), Names{"[]"});
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.intOr(kApp, "MonNo", 300), 300);
  EXPECT_FALSE(std::filesystem::exists(file)) << "loading must not create the file";
}

TEST_F(StoreFileTest, SaveCreatesFoldersAndLoadReadsItBack) {
  const std::filesystem::path nested = dir / "a" / "b" / "user.reg";
  Store store(nested);
  store.setInt(kApp, "Corp", 1);
  store.setInt(kApp, "Kind", INT32_MIN);
  store.setString(kApp, "Note", "日本語 \"quoted\"\n\\end");
  store.setInt(kApp + "\\OscilloB", "Width", 9000);
  store.createKey(kApp + "\\Empty");
  ASSERT_TRUE(store.save()) << store.lastError();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(readFile(nested), store.serialize());
  EXPECT_EQ(entriesOf(nested.parent_path()), std::set<std::string>{"user.reg"});

  Store loaded(nested);
  ASSERT_TRUE(loaded.load()) << loaded.lastError();
  EXPECT_EQ(dump(loaded), dump(store));
  EXPECT_FALSE(loaded.dirty());
}

TEST_F(StoreFileTest, SaveReplacesAndLoadReplacesContent) {
  writeFixture(file, kOldText);
  Store store(file);
  store.setInt("Unsaved", "X", 1);
  ASSERT_TRUE(store.load());
  EXPECT_FALSE(store.keyExists("Unsaved"));
  EXPECT_EQ(store.intOr(kApp, "MonNo", 0), 310);

  store.deleteValue(kApp, "MonNo");
  store.setInt(kApp, "ComNo", 5);
  ASSERT_TRUE(store.save()) << store.lastError();
  EXPECT_EQ(readFile(file), "[Software]\n\n[Software\\TevH6 Support Tool]\n\"ComNo\"=dword:00000005\n");
}

struct DamagedFile {
  const char* name;
  std::string text;
  int line;
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

const DamagedFile kDamagedFiles[] = {
    {"BadHeader", "[Software\\TevH6 Support Tool\n\"MonNo\"=dword:00000136\n", 1},
    {"BadDword", "[Software\\TevH6 Support Tool]\n\"Corp\"=dword:00000000\n\"MonNo\"=dword:xyz\n", 3},
    {"UnterminatedString", "[Software\\TevH6 Support Tool]\n\"MonNo\"=dword:00000136\n\"Name\"=\"abc\n", 3},
    {"ValueBeforeAnyKey", "\"MonNo\"=dword:00000136\n[Software\\TevH6 Support Tool]\n", 1},
    {"BinaryJunk", std::string("\0\x13\xff\xfe[\x80\x81\n\x01\x02", 10), 1},
};

class StoreDamagedFileTest : public StoreFileTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(StoreDamagedFileTest, GivesDefaultsAndDiagnosticAndLeavesTheFile) {
  writeFixture(file, GetParam().text);
  Store store(file);
  EXPECT_FALSE(store.load());
  const std::string& error = store.lastError();
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("line " + std::to_string(GetParam().line)), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(dump(store), Names{"[]"});
  EXPECT_EQ(store.intOr(kApp, "MonNo", 300), 300);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(readFile(file), GetParam().text) << "loading must leave the damaged file as it is";

  // Only the next save replaces it.
  store.setInt(kApp, "MonNo", 301);
  ASSERT_TRUE(store.save()) << store.lastError();
  EXPECT_EQ(store.lastError(), "");
  Store reloaded(file);
  ASSERT_TRUE(reloaded.load()) << reloaded.lastError();
  EXPECT_EQ(reloaded.intOr(kApp, "MonNo", 0), 301);
}

INSTANTIATE_TEST_SUITE_P(Table, StoreDamagedFileTest, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

struct InterruptedSave {
  const char* name;
  atomicfile::Stage stage;
};
void PrintTo(const InterruptedSave& c, std::ostream* os) { *os << c.name; }

class StoreInterruptedSaveTest : public StoreFileTest, public ::testing::WithParamInterface<InterruptedSave> {};

TEST_P(StoreInterruptedSaveTest, KeepsTheOldFileAndLeavesNoTemp) {
  writeFixture(file, kOldText);
  Store store(file);
  ASSERT_TRUE(store.load());
  store.setInt(kApp, "MonNo", 999);
  store.setString(kApp, "Big", std::string(100000, 'x'));
  {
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
  EXPECT_EQ(reloaded.intOr(kApp, "MonNo", 0), 999);
}

INSTANTIATE_TEST_SUITE_P(Stages, StoreInterruptedSaveTest,
                         ::testing::Values(InterruptedSave{"Write", atomicfile::Stage::Write},
                                           InterruptedSave{"Rename", atomicfile::Stage::Rename}),
                         [](const ::testing::TestParamInfo<InterruptedSave>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StoreFileTest, FolderWhereTheFileShouldBeFailsWithMessage) {
  std::filesystem::create_directory(file);
  Store store(file);
  EXPECT_FALSE(store.load());
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();

  store.setInt(kApp, "Corp", 1);
  EXPECT_FALSE(store.save());
  EXPECT_NE(store.lastError().find("folder"), std::string::npos) << store.lastError();
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(store.dirty());
}

TEST_F(StoreFileTest, FileWhereTheFolderShouldBeFailsWithMessage) {
  writeFixture(dir / "blocker", "a file, not a folder");
  Store store(dir / "blocker" / "user.reg");
  EXPECT_FALSE(store.load());
  EXPECT_FALSE(store.lastError().empty());

  store.setInt(kApp, "Corp", 1);
  EXPECT_FALSE(store.save());
  EXPECT_NE(store.lastError().find((dir / "blocker").string()), std::string::npos) << store.lastError();
  EXPECT_EQ(readFile(dir / "blocker"), "a file, not a folder");
}

TEST_F(StoreFileTest, StoreWithoutFileRefusesLoadAndSave) {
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
  classes.createKey("CLSID\\" + clsid + "\\Programmable");
  ASSERT_TRUE(classes.save()) << classes.lastError();

  Store loaded(dir / "classes.reg");
  ASSERT_TRUE(loaded.load()) << loaded.lastError();
  const std::string server = "clsid\\" + clsid + "\\inprocserver32";
  EXPECT_EQ(loaded.stringOr(server, "threadingmodel", ""), "Apartment");
  EXPECT_EQ(loaded.stringOr("tev09pro.amp.1\\clsid", "", ""), clsid);
  EXPECT_TRUE(loaded.keyExists("CLSID\\" + clsid + "\\Programmable"));

  // Unregistration removes the class key with all under it; CLSID stays.
  EXPECT_TRUE(loaded.deleteKey("CLSID\\" + clsid));
  EXPECT_TRUE(loaded.keyExists("CLSID"));
  EXPECT_TRUE(loaded.subKeys("CLSID").empty());
}

}  // namespace
}  // namespace tev::settings
