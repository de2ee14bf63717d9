/*
 * Checks that a registration script puts its keys into a store file, that unregistering takes them
 * out again, and that malformed scripts are refused with a reason. The fixture tests run the
 * script against a file in a temporary folder and read it back through a new Store, so they
 * compare what reached the disk. The table and number tests call the parser directly and need no
 * file.
 */
#include "platform/automation/registry_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/settings/store_dump.h"
#include "tests/support/temp_dir.h"

namespace tev::automation {
namespace {

using settings::dump;
using Lines = std::vector<std::string>;

// Inside quotes, a doubled quote or percent sign stands for one, so 'Quote''s 100%%' names the key
// Quote's 100%.
const char* const kScript = R"(
HKCR
{
  Demo.Thing.1 = s 'Thing Class'
  {
    CLSID = s '%CLSID%'
  }
  Demo.Thing = s 'Thing Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'Demo.Thing.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Thing Class'
    {
      Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      ToolboxBitmap32 = s '%MODULE%, 102'
      MiscStatus = s '0' { '1' = s '132497' }
      'Quote''s 100%%' = d '0x20591'
    }
  }
}
)";

// The apostrophe in the path must survive although the script places %MODULE% between single
// quotes: replaced text does not end the quoted text.
const Replacements kReplacements{{"CLSID", "{11111111-2222-3333-4444-555555555555}"},
                                 {"MODULE", "/opt/tev/lib it's/libDemo.so"}};

// A line with an empty name is the key's default value. The last entry comes from d '0x20591',
// which is 131072 + 1425 = 132497 and is stored as a number, unlike the same digits under
// MiscStatus, which stay text.
const Lines kRegistered{
    "[]",
    "[Demo.Thing.1]",
    "   = str Thing Class",
    "[Demo.Thing.1\\CLSID]",
    "   = str {11111111-2222-3333-4444-555555555555}",
    "[Demo.Thing]",
    "   = str Thing Class",
    "[Demo.Thing\\CLSID]",
    "   = str {11111111-2222-3333-4444-555555555555}",
    "[Demo.Thing\\CurVer]",
    "   = str Demo.Thing.1",
    "[CLSID]",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}]",
    "   = str Thing Class",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}\\Programmable]",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32]",
    "   = str /opt/tev/lib it's/libDemo.so",
    "  ThreadingModel = str Apartment",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}\\ToolboxBitmap32]",
    "   = str /opt/tev/lib it's/libDemo.so, 102",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}\\MiscStatus]",
    "   = str 0",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}\\MiscStatus\\1]",
    "   = str 132497",
    "[CLSID\\{11111111-2222-3333-4444-555555555555}\\Quote's 100%]",
    "   = int 132497",
};

class RegistryScriptTest : public ::testing::Test {
 protected:
  tev::testing::TempDir dir;
  // Built from dir, so it has to be declared after it.
  std::filesystem::path store = dir / "classes.reg";

  settings::Store load() {
    settings::Store s(store);
    // ASSERT_TRUE cannot be used here, since it needs a function that returns void.
    EXPECT_TRUE(s.load()) << s.lastError();
    return s;
  }
};

TEST_F(RegistryScriptTest, RegisterWritesExactlyTheScriptsKeys) {
  std::string error;
  ASSERT_EQ(registerScript(kScript, kReplacements, store, &error), S_OK) << error;
  EXPECT_EQ(dump(load()), kRegistered);
}

TEST_F(RegistryScriptTest, RegisteringTwiceLeavesOneSet) {
  ASSERT_EQ(registerScript(kScript, kReplacements, store), S_OK);
  // A stale value under the class key goes with the forced re-registration.
  settings::Store s = load();
  s.setString("CLSID\\{11111111-2222-3333-4444-555555555555}\\Stale", "", "old");
  ASSERT_TRUE(s.save());
  ASSERT_EQ(registerScript(kScript, kReplacements, store), S_OK);
  EXPECT_EQ(dump(load()), kRegistered);
}

TEST_F(RegistryScriptTest, UnregisterRemovesWhatTheScriptMadeAndNothingElse) {
  settings::Store before(store);
  before.setString("CLSID\\{99999999-2222-3333-4444-555555555555}", "", "Someone else");
  before.setString("Demo.Thing", "Owner", "kept");  // a value the script did not make
  ASSERT_TRUE(before.save());
  ASSERT_EQ(registerScript(kScript, kReplacements, store), S_OK);
  ASSERT_EQ(unregisterScript(kScript, kReplacements, store), S_OK);
  // Demo.Thing loses its default value and subkeys but stays because of Owner. CLSID is marked
  // NoRemove and also holds a foreign class, which must be left alone.
  EXPECT_EQ(dump(load()), (Lines{
                              "[]",
                              "[CLSID]",
                              "[CLSID\\{99999999-2222-3333-4444-555555555555}]",
                              "   = str Someone else",
                              "[Demo.Thing]",
                              "  Owner = str kept",
                          }));
  // Unregistering what is not there changes nothing.
  ASSERT_EQ(unregisterScript(kScript, kReplacements, store), S_OK);
  EXPECT_EQ(load().keyExists("CLSID"), true);
}

TEST_F(RegistryScriptTest, ADamagedStoreKeepsItsReadableKeysAndABackup) {
  // One readable section is followed by a header without its closing bracket.
  const std::string damaged = "[Other]\n\"Keep\"=\"yes\"\n[unterminated\n\"x\"=";
  tev::testing::writeFixture(store, damaged);
  std::string error;
  ASSERT_EQ(registerScript(kScript, kReplacements, store, &error), S_OK) << error;
  const settings::Store after = load();
  EXPECT_TRUE(after.keyExists("Demo.Thing\\CurVer"));
  EXPECT_EQ(after.getString("Other", "Keep"), "yes");
  // This Store is not loaded; it only supplies the backup's path. The backup must equal the
  // damaged text exactly.
  EXPECT_EQ(tev::testing::readFile(settings::Store(store).backupFile()), damaged);
}

TEST_F(RegistryScriptTest, AStoreThatCannotBeWrittenIsReported) {
  std::filesystem::create_directory(store);  // a folder where the file should be
  std::string error;
  EXPECT_EQ(registerScript(kScript, kReplacements, store, &error), E_FAIL);
  EXPECT_FALSE(error.empty());
}

// The message is a part to look for in the error, so rows may leave out the line number.
struct BadScript {
  const char* name;
  const char* text;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const BadScript& s, std::ostream* os) { *os << s.name; }

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRefusedWithTheLineAndReason) {
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_FALSE(parseRegistryScript(GetParam().text, kReplacements, keys, &error));
  // No keys may be handed out after a failure, even when some were read before it, as with A in
  // TrailingText.
  EXPECT_TRUE(keys.empty());
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

const BadScript kBadScripts[] = {
    {"OtherRoot", "HKLM { A }", "line 1: the script must start with HKCR"},
    {"UnclosedBlock", "HKCR {\n A {\n B\n", "line 4: \"}\" expected before the end"},
    {"UnknownName", "HKCR {\n A = s '%NOPE%'\n}", "line 2: nothing to replace %NOPE% with"},
    {"LonePercent", "HKCR { A = s '50%' }", "a lone %"},
    {"BadNumber", "HKCR {\n\n A = d 'x1'\n}", "line 3: \"x1\" is not a 32-bit number"},
    {"NumberTooLarge", "HKCR { A = d 4294967296 }", "is not a 32-bit number"},
    {"NoType", "HKCR { A = 'text' }", "a value type (s or d) expected"},
    {"ValueAtTop", "HKCR { val X = s 'y' }", "a named value outside a key"},
    {"UnclosedQuote", "HKCR {\n A = s 'abc\n}", "line 2: a quoted text is not closed"},
    {"TrailingText", "HKCR { A } B", "text after the end of the script"},
};

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, BadScripts, ::testing::ValuesIn(kBadScripts),
                         [](const ::testing::TestParamInfo<BadScript>& info) { return info.param.name; });

TEST(RegistryScript, NumbersTakeDecimalHexAndNegativeForms) {
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(parseRegistryScript("HKCR { K { val A = d 10 val B = d '0xFFFFFFFF' val C = d -5 } }", {}, keys, &error))
      << error;
  // The root HKCR gives no entry of its own; the three values all belong to K.
  ASSERT_EQ(keys.size(), 1u);
  ASSERT_EQ(keys[0].values.size(), 3u);
  EXPECT_EQ(std::get<std::int32_t>(keys[0].values[0].second), 10);
  // Hex 0xFFFFFFFF is accepted as a 32-bit pattern, which reads as -1 in a signed number.
  EXPECT_EQ(std::get<std::int32_t>(keys[0].values[1].second), -1);
  EXPECT_EQ(std::get<std::int32_t>(keys[0].values[2].second), -5);
}

}  // namespace
}  // namespace tev::automation
