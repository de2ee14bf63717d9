// The module libTEV09PROAmpProp.so: its own exports write and remove the keys
// of TEV09PRO.AmpProp with its own path, and the class registry creates the
// page by that ProgID.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "link/ampprop/property_page.h"
#include "link/control/amp_client.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/persistence.h"
#include "tests/platform/automation/server_library.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::link::ampprop {
namespace {

using automation::S_OK;
using Lines = std::vector<std::string>;

// Each test gets its own fixture, and the members are built in declaration order: the directory
// exists first, TEV_CONFIG_DIR then points into it, and only then is lib constructed. They are
// torn down in reverse, so lib goes before the variable and the directory do.
class AmpPropModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt allows one application object per process, so an existing one is kept. The new one is not
    // deleted and lives until the process ends.
    if (!QApplication::instance()) {
      // QApplication keeps a reference to argc and uses argv for as long as it lives, so both have
      // to outlast this function.
      static int argc = 1;
      static char name[] = "tev_ampprop_server_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  // A fatal failure in SetUp makes gtest skip the test body, so no test calls into a module that
  // did not load.
  void SetUp() override { ASSERT_TRUE(lib.complete()) << ::dlerror(); }

  tev::testing::TempDir dir;
  tev::testing::ScopedEnv configDir{"TEV_CONFIG_DIR", dir.path().string()};
  automation::ServerLibrary lib{TEV_AMPPROP_MODULE};
};

TEST_F(AmpPropModule, RegistersItsOwnKeysOnceAndUnregisteringLeavesTheClsidKey) {
  // The path is compared as text with the InprocServer32 value, so links and dot segments have to
  // be resolved first.
  const std::string module = std::filesystem::weakly_canonical(TEV_AMPPROP_MODULE).string();
  const std::string clsid = control::kClsidAmpProp.toString();
  // The whole dump is compared, order included, so an extra, missing or moved key fails the test.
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
  // The second registration has to find its keys and end with the same dump, without adding
  // duplicates.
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

// As a design environment does it: the control names its page by class id,
// the page is created by that id and opens on the control.
TEST_F(AmpPropModule, TheControlNamesThisPageWhichOpensOnIt) {
  ASSERT_EQ(lib.registerServer(), S_OK);
  automation::ClassRegistry registry;
  const automation::CreateResult amp = registry.createObject(control::kAmpProgId);  // beside the program
  ASSERT_TRUE(amp) << amp.error;
  const auto named = automation::query<automation::SpecifyPropertyPages>(amp.object);
  ASSERT_NE(named, nullptr);
  const std::vector<automation::Guid> pages = named->propertyPages();
  // The list must hold exactly this one id. The assertion also guards pages.front() below against
  // an empty list.
  ASSERT_EQ(pages, std::vector<automation::Guid>{control::kClsidAmpProp});

  const automation::CreateResult created = registry.createObject(pages.front().toString());
  ASSERT_TRUE(created) << created.error;
  const auto page = automation::query<PropertyPage>(created.object);
  ASSERT_NE(page, nullptr);
  // 20 differs from the control's default of 10, so the text found in the edit must have been read
  // from this control.
  ASSERT_EQ(control::AmpClient(amp.object).put_CycleTime(20), S_OK);
  QWidget frame;
  ASSERT_EQ(page->setObjects({amp.object}), S_OK);
  ASSERT_EQ(page->activate(&frame, QRect(0, 0, 200, 100)), S_OK);
  const auto* edit = frame.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "20");
  // The frame is declared after the page and is destroyed before it, so the page is deactivated
  // while its parent widget still exists.
  EXPECT_EQ(page->deactivate(), S_OK);
}

}  // namespace
}  // namespace tev::link::ampprop
