// The library libTEV09PRO.so: its exports write and remove the keys of Amp
// and of its type library in the class store, and the class registry creates
// the control by ProgID, registered or found beside the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/control/amp_client.h"
#include "link/control/amp_typelib.h"
#include "link/frame/link_types.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/persistence.h"
#include "platform/automation/site.h"
#include "tests/platform/automation/server_library.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::link::control {
namespace {

using automation::S_OK;
using Lines = std::vector<std::string>;

// Gives each test a config directory of its own, so the class store it dumps holds just what that
// test wrote, and opens the library whose exports the tests call.
class AmpRegistration : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests call the exports without
  // checking the library again.
  void SetUp() override { ASSERT_TRUE(lib.complete()) << ::dlerror(); }

  // Resolves links and relative parts, because the result is compared as text with the module path
  // that registration writes.
  static std::string libraryPath() { return std::filesystem::weakly_canonical(TEV_AMP_LIBRARY).string(); }

  // Declaration order matters: configDir reads dir.path(), and the variable is set before lib is
  // constructed.
  tev::testing::TempDir dir;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", dir.path().string()};
  automation::ServerLibrary lib{TEV_AMP_LIBRARY};
};

// The expected dump in its exact order, since it is compared as one vector. A bracketed line opens
// a key, "   = " gives its default value and a name before the equals sign marks a named value.
Lines ampKeys(const std::string& module) {
  const std::string clsid = "CLSID\\" + kClsidAmp.toString();
  return {
      "[TEV09PRO.Amp.1]",
      "   = str Amp Class",
      "[TEV09PRO.Amp.1\\CLSID]",
      "   = str " + kClsidAmp.toString(),
      "[TEV09PRO.Amp]",
      "   = str Amp Class",
      "[TEV09PRO.Amp\\CLSID]",
      "   = str " + kClsidAmp.toString(),
      "[TEV09PRO.Amp\\CurVer]",
      "   = str TEV09PRO.Amp.1",
      "[CLSID]",
      "[" + clsid + "]",
      "   = str Amp Class",
      "[" + clsid + "\\ProgID]",
      "   = str TEV09PRO.Amp.1",
      "[" + clsid + "\\VersionIndependentProgID]",
      "   = str TEV09PRO.Amp",
      "[" + clsid + "\\Programmable]",
      "[" + clsid + "\\Control]",
      "[" + clsid + "\\Insertable]",
      "[" + clsid + "\\InprocServer32]",
      "   = str " + module,
      "  ThreadingModel = str Apartment",
      "[" + clsid + "\\ToolboxBitmap32]",
      "   = str " + module + ", 102",
      "[" + clsid + "\\MiscStatus]",
      "   = str 0",
      "[" + clsid + "\\MiscStatus\\1]",
      "   = str 132497",
      "[" + clsid + "\\TypeLib]",
      "   = str " + kLibId.toString(),
      "[" + clsid + "\\Version]",
      "   = str 1.0",
  };
}

// Of a dump, the keys under `prefix` (a key name), with their values.
Lines keysUnder(const Lines& dump, const std::string& prefix) {
  Lines out;
  bool in = false;
  for (const std::string& line : dump) {
    // Only a header line changes `in`; value lines keep the state of the key above them. The
    // closing bracket or backslash after the prefix stops at a whole key name: "TEV09PRO.Amp"
    // takes "[TEV09PRO.Amp\CLSID]" but neither "[TEV09PRO.Amp.1]" nor "[TEV09PRO.AmpProp]".
    if (line.starts_with("[")) in = line.starts_with("[" + prefix + "]") || line.starts_with("[" + prefix + "\\");
    if (in) out.push_back(line);
  }
  return out;
}

TEST_F(AmpRegistration, RegisteringTwiceLeavesOneSetOfKeysWithTheLibrarysPath) {
  ASSERT_EQ(lib.registerServer(), S_OK);
  ASSERT_EQ(lib.registerServer(), S_OK);
  const Lines dump = automation::classStoreDump();
  // Amp's own keys (the property page's follow when its library is beside).
  Lines amp;
  // The order of this list has to match the order of the blocks in ampKeys.
  for (const std::string& key : Lines{"TEV09PRO.Amp.1", "TEV09PRO.Amp", "CLSID", "CLSID\\" + kClsidAmp.toString()}) {
    // Filtering by "CLSID" would take in the whole subtree, with Amp's class key repeated by the
    // next entry and other classes mixed in, so only the bare header stands here.
    const Lines part = key == "CLSID" ? Lines{"[CLSID]"} : keysUnder(dump, key);
    amp.insert(amp.end(), part.begin(), part.end());
  }
  EXPECT_EQ(amp, ampKeys(libraryPath()));
  // The type library and both interfaces.
  const std::string libid = kLibId.toString();
  EXPECT_EQ(keysUnder(dump, "TypeLib\\" + libid + "\\1.0").front(), "[TypeLib\\" + libid + "\\1.0]");
  // Element 0 is the key's header, element 1 its default value.
  EXPECT_EQ(keysUnder(dump, "TypeLib\\" + libid + "\\1.0")[1], "   = str HALVERON TevH6-Link ActiveX Control(PRO)");
  EXPECT_EQ(keysUnder(dump, "Interface\\" + kIidAmp.toString())[1], "   = str IAmp");
  EXPECT_EQ(keysUnder(dump, "Interface\\" + kIidAmpEvents.toString())[1], "   = str _IAmpEvents");
}

TEST_F(AmpRegistration, UnregisteringRemovesTheKeysAndLeavesTheClsidKey) {
  ASSERT_EQ(lib.registerServer(), S_OK);
  ASSERT_EQ(lib.unregisterServer(), S_OK);
  // The parent keys stay behind empty; "[]" is the root of the store.
  EXPECT_EQ(automation::classStoreDump(), (Lines{"[]", "[CLSID]", "[TypeLib]", "[Interface]"}));
  // Unregistering what is not there changes nothing.
  ASSERT_EQ(lib.unregisterServer(), S_OK);
  EXPECT_EQ(automation::classStoreDump(), (Lines{"[]", "[CLSID]", "[TypeLib]", "[Interface]"}));
}

TEST_F(AmpRegistration, OtherClassesInTheStoreStayWhenAmpIsUnregistered) {
  settings::Store s(settings::classesFile());
  s.setString("CLSID\\{AAAAAAAA-1111-2222-3333-444444444444}", "", "Other Class");
  // Saved before the library registers, so both exports work on a store that already holds a
  // foreign class.
  ASSERT_TRUE(s.save());
  ASSERT_EQ(lib.registerServer(), S_OK);
  ASSERT_EQ(lib.unregisterServer(), S_OK);
  EXPECT_EQ(automation::classStoreDump(), (Lines{"[]", "[CLSID]", "[CLSID\\{AAAAAAAA-1111-2222-3333-444444444444}]",
                                                 "   = str Other Class", "[TypeLib]", "[Interface]"}));
}

// Has no bare "[CLSID]" line, unlike ampKeys, because the caller gathers only the page's own keys.
// `module` is the path of the page's library, not of the control.
Lines ampPropKeys(const std::string& module) {
  const std::string clsid = "CLSID\\" + kClsidAmpProp.toString();
  return {
      "[TEV09PRO.AmpProp.1]",
      "   = str AmpProp Class",
      "[TEV09PRO.AmpProp.1\\CLSID]",
      "   = str " + kClsidAmpProp.toString(),
      "[TEV09PRO.AmpProp]",
      "   = str AmpProp Class",
      "[TEV09PRO.AmpProp\\CLSID]",
      "   = str " + kClsidAmpProp.toString(),
      "[TEV09PRO.AmpProp\\CurVer]",
      "   = str TEV09PRO.AmpProp.1",
      "[" + clsid + "]",
      "   = str AmpProp Class",
      "[" + clsid + "\\Programmable]",
      "[" + clsid + "\\InprocServer32]",
      "   = str " + module,
      "  ThreadingModel = str Apartment",
  };
}

// Registering the control registers its property page when the page's
// library sits beside it (the control writes the keys; it never loads that
// library); unregistering removes them again.
TEST(AmpPropRegistration, FollowsThePagesLibraryBesideTheControl) {
  tev::testing::TempDir dir;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", (dir.path() / "config").string()};
  // Both passes share one store. The page's keys are written in the first, so the second also
  // shows that none of them linger.
  for (const bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "page beside" : "no page");
    const std::filesystem::path folder = dir.path() / (beside ? "with" : "without");
    std::filesystem::create_directories(folder);
    const std::filesystem::path control = folder / "libTEV09PRO.so";
    // A copy in a folder of its own lets the test decide what lies beside the control.
    std::filesystem::copy_file(TEV_AMP_LIBRARY, control);
    const std::filesystem::path page = folder / "libTEV09PROAmpProp.so";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // registration looks for it. Its text is no loadable library.
    if (beside) std::ofstream(page) << "not loaded by the control";
    automation::ServerLibrary copy(control.c_str());
    ASSERT_TRUE(copy.complete()) << ::dlerror();

    ASSERT_EQ(copy.registerServer(), S_OK);
    const Lines dump = automation::classStoreDump();
    Lines pageKeys;
    for (const std::string& key : Lines{"TEV09PRO.AmpProp.1", "TEV09PRO.AmpProp", "CLSID\\" + kClsidAmpProp.toString()}) {
      const Lines part = keysUnder(dump, key);
      pageKeys.insert(pageKeys.end(), part.begin(), part.end());
    }
    EXPECT_EQ(pageKeys, beside ? ampPropKeys(page.string()) : Lines{});
    // A missing page must not keep the control itself from being registered.
    EXPECT_FALSE(keysUnder(dump, "TEV09PRO.Amp").empty());
    ASSERT_EQ(copy.unregisterServer(), S_OK);
    EXPECT_EQ(automation::classStoreDump(), (Lines{"[]", "[CLSID]", "[TypeLib]", "[Interface]"}));
  }
}

// The parameter tells whether the library is registered first; with false the store stays empty
// and the ProgID has to be resolved without it.
class AmpCreation : public AmpRegistration, public ::testing::WithParamInterface<bool> {};

TEST_P(AmpCreation, CreatesTheControlByProgIdAndCallsItByDispid) {
  const bool registered = GetParam();
  if (registered) {
    ASSERT_EQ(lib.registerServer(), S_OK);
  }
  automation::ClassRegistry registry;
  for (const char* progId : {kAmpProgId, kAmpVersionedProgId}) {
    const automation::CreateResult created = registry.createObject(progId);
    ASSERT_TRUE(created) << created.error;
    EXPECT_EQ(created.object->typeInfo()->iid, kIidAmp);
    EXPECT_NE(automation::query<automation::PersistPropertyBag>(created.object), nullptr);
    EXPECT_NE(automation::query<automation::ObjectWithSite>(created.object), nullptr);
    AmpClient amp(created.object);
    // Starts at a value other than the expected 10, so the check fails if the call writes nothing.
    std::int32_t cycle = 0;
    ASSERT_EQ(amp.get_CycleTime(&cycle), S_OK);
    EXPECT_EQ(cycle, 10);
    // S_OK says that the call itself went through, while rc carries the control's own answer.
    // Starting from RET_OK shows that RET_NG was really written.
    std::int32_t rc = RET_OK;
    ASSERT_EQ(amp.OpenCh(0, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG);
    automation::ConnectionPoint::Cookie cookie = 0;
    EXPECT_EQ(amp.advise(std::make_shared<AmpEventSink>(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
  }
}

// Bool() yields false and true; the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(Store, AmpCreation, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "registered" : "beside_the_program"; });

}  // namespace
}  // namespace tev::link::control
