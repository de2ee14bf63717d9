// The module libTEV09PROAmpProp.so: its own exports write and remove the keys
// of TEV09PRO.AmpProp with its own path, and the class registry creates the
// page by that ProgID.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "link/ampprop/property_page.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/class_registry.h"
#include "tests/platform/automation/server_library.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::link::ampprop {
namespace {

using automation::S_OK;
using Lines = std::vector<std::string>;

class AmpPropModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "tev_ampprop_server_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  void SetUp() override { ASSERT_TRUE(lib.complete()) << ::dlerror(); }

  tev::testing::TempDir dir;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", dir.path().string()};
  automation::ServerLibrary lib{TEV_AMPPROP_MODULE};
};

TEST_F(AmpPropModule, RegistersItsOwnKeysOnceAndUnregisteringLeavesTheClsidKey) {
  const std::string module = std::filesystem::weakly_canonical(TEV_AMPPROP_MODULE).string();
  const std::string clsid = control::kClsidAmpProp.toString();
  const Lines expected{
      "[]",
      "[TEV09PRO.AmpProp.1]",
      "   = str AmpProp Class",
      "[TEV09PRO.AmpProp.1\\CLSID]",
      "   = str " + clsid,
      "[TEV09PRO.AmpProp]",
      "   = str AmpProp Class",
      "[TEV09PRO.AmpProp\\CLSID]",
      "   = str " + clsid,
      "[TEV09PRO.AmpProp\\CurVer]",
      "   = str TEV09PRO.AmpProp.1",
      "[CLSID]",
      "[CLSID\\" + clsid + "]",
      "   = str AmpProp Class",
      "[CLSID\\" + clsid + "\\Programmable]",
      "[CLSID\\" + clsid + "\\InprocServer32]",
      "   = str " + module,
      "  ThreadingModel = str Apartment",
  };
  ASSERT_EQ(lib.registerServer(), S_OK);
  ASSERT_EQ(lib.registerServer(), S_OK);
  EXPECT_EQ(automation::classStoreDump(), expected);
  ASSERT_EQ(lib.unregisterServer(), S_OK);
  EXPECT_EQ(automation::classStoreDump(), (Lines{"[]", "[CLSID]"}));
}

TEST_F(AmpPropModule, TheRegisteredPageIsCreatedByProgIdWithItsPageCapability) {
  ASSERT_EQ(lib.registerServer(), S_OK);
  const automation::CreateResult created = automation::ClassRegistry().createObject(control::kAmpPropProgId);
  ASSERT_TRUE(created) << created.error;
  const auto page = automation::query<PropertyPage>(created.object);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pageInfo().title, "TevH6-Link Control(PRO) Property");
  EXPECT_FALSE(page->isPageDirty());
}

}  // namespace
}  // namespace tev::link::ampprop
