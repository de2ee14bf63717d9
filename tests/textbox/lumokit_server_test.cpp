// The Lumokit library as the tool uses it: registered into the class store,
// created by ProgID (or from beside the program), called by DISPID through
// the automation layer, its widget placed on a window, its events received.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdlib.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>

#include "platform/automation/class_registry.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_client.h"
#include "platform/automation/persistence.h"
#include "platform/automation/server.h"
#include "platform/automation/site.h"
#include "platform/settings/store.h"
#include "tests/platform/settings/store_dump.h"
#include "tests/support/temp_dir.h"
#include "textbox/lumokit.h"

namespace tev::lumokit {
namespace {

using namespace automation;
using Lines = std::vector<std::string>;

// Loads the library as the object is constructed. RTLD_LOCAL keeps its symbols out of the global
// lookup, so the entry points are reached through find().
struct Library {
  void* handle = ::dlopen(TEV_LUMOKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  template <class Fn>
  Fn find(const char* name) const {
    // Fn is itself a pointer type. The result is null when the library did not load or has no such
    // symbol, which SetUp checks for.
    return handle ? reinterpret_cast<Fn>(::dlsym(handle, name)) : nullptr;
  }
};

class LumokitServer : public ::testing::Test {
 protected:
  // Each test gets its own config folder through the environment, replacing the value an earlier
  // test left. This has to come before any call that opens the class store.
  void SetUp() override {
    ::setenv("TEV_CONFIG_DIR", dir.path().c_str(), 1);
    // The load already ran while the fixture was constructed; dlerror() gives its reason.
    ASSERT_NE(library.handle, nullptr) << ::dlerror();
    registerServer = library.find<DllRegisterServerFn>("DllRegisterServer");
    unregisterServer = library.find<DllUnregisterServerFn>("DllUnregisterServer");
    canUnloadNow = library.find<DllCanUnloadNowFn>("DllCanUnloadNow");
    ASSERT_TRUE(registerServer && unregisterServer && canUnloadNow);
  }
  // Objects released with deleteLater() wait for an event loop, and none runs here. Delivering the
  // deletions now keeps them from spilling into the next test.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  static std::string libraryPath() { return std::filesystem::weakly_canonical(TEV_LUMOKIT_LIBRARY).string(); }
  // Loads the file anew on each call, so it shows what registration saved. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  Lines classes() const {
    settings::Store store(settings::classesFile());
    EXPECT_TRUE(store.load()) << store.lastError();
    return settings::dump(store);
  }

  tev::testing::TempDir dir;
  Library library;
  DllRegisterServerFn registerServer = nullptr;
  DllUnregisterServerFn unregisterServer = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};

bool contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(LumokitServer, RegistersTheControlClassAndUnregistersIt) {
  ASSERT_EQ(registerServer(), S_OK);
  const Lines keys = classes();
  const std::string clsid = "CLSID\\" + kClsidLumoRichTextBox.toString();
  // A default value has an empty name, which is why its dump lines begin with three spaces before
  // the equals sign. Each line is matched whole but sought anywhere in the dump.
  for (const std::string& line :
       {std::string("[Lumokit.LumoRichTextBox\\CLSID]"), "   = str " + kClsidLumoRichTextBox.toString(),
        std::string("[Lumokit.LumoRichTextBox\\CurVer]"), std::string("   = str Lumokit.LumoRichTextBox.1"),
        std::string("[Lumokit.LumoRichTextBox.1\\CLSID]"), "[" + clsid + "]", "[" + clsid + "\\Control]",
        "[" + clsid + "\\Programmable]", "[" + clsid + "\\InprocServer32]", "   = str " + libraryPath(),
        std::string("  ThreadingModel = str Apartment"), "[" + clsid + "\\MiscStatus\\1]", std::string("   = str 131473"),
        "[" + clsid + "\\TypeLib]", "   = str " + kLibId.toString(), "[TypeLib\\" + kLibId.toString() + "\\1.0]",
        "[Interface\\" + kIidLumoRichTextBox.toString() + "]", "[Interface\\" + kDiidLumoRichTextBoxEvents.toString() + "]"}) {
    EXPECT_TRUE(contains(keys, line)) << line;
  }
  ASSERT_EQ(unregisterServer(), S_OK);
  // Unregistering removes the class's own keys and both ProgIDs, but the shared top-level keys
  // stay, now empty.
  EXPECT_EQ(classes(), (Lines{"[]", "[CLSID]", "[TypeLib]", "[Interface]"}));
}

// What the tool does with a created control: site, new instance, text by
// DISPID, events, the widget on its window.
void useAsTheToolDoes(const std::shared_ptr<IDispatch>& object) {
  auto site = std::make_shared<SimpleClientSite>(
      Apartment::create(), std::map<DispId, Variant>{{DISPID_AMBIENT_DISPLAYNAME, Variant(u"txtTerm")}});
  const auto withSite = query<ObjectWithSite>(object);
  ASSERT_TRUE(withSite);
  // The site goes in before initNew, so its ambient display name is there for the new instance;
  // the first read of Text below expects that name, txtTerm.
  withSite->setSite(site);
  const auto persist = query<PersistPropertyBag>(object);
  ASSERT_TRUE(persist);
  ASSERT_EQ(persist->initNew(), S_OK);

  DispatchClient box(object);
  std::u16string text;
  ASSERT_EQ(box.get(dispid::Text, &text), S_OK);
  EXPECT_EQ(text, u"txtTerm");
  const auto [hr, id] = box.idOf("text");
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(id, dispid::Text);
  ASSERT_EQ(box.put(dispid::Text, Variant(u"応答 OK\r\n")), S_OK);
  ASSERT_EQ(box.put(dispid::Locked, Variant(true)), S_OK);
  ASSERT_EQ(box.put(dispid::Enabled, Variant(true)), S_OK);
  ASSERT_EQ(box.method(dispid::ScrollLast, nullptr), S_OK);
  ASSERT_EQ(box.get(dispid::Text, &text), S_OK);
  EXPECT_EQ(text, u"応答 OK\r\n");
  EXPECT_EQ(box.put(dispid::Text, Variant(std::int32_t{5})), S_OK) << "a number converts to its text";
  // ScrollLast is a method, so asking for it as a property must fail even though the id exists.
  EXPECT_EQ(box.invoke(dispid::ScrollLast, InvokeKind::PropertyGet, {}), DISP_E_MEMBERNOTFOUND);

  std::vector<std::int32_t> keyCodes;
  auto sink = std::make_shared<FunctionSink>([&](DispId event, std::span<Variant> args) {
    std::int32_t code = 0;
    // KeyDown passes an object, not a number: the code is read from its keyCode property. valueOr
    // supplies a null object if the argument holds another kind.
    if (event == dispid::KeyDown) DispatchClient(args[0].valueOr(std::shared_ptr<IDispatch>())).get("keyCode", &code);
    if (event == dispid::KeyDown) keyCodes.push_back(code);
    return S_OK;
  });
  const auto container = query<ConnectionPointContainer>(object);
  ASSERT_TRUE(container);
  ConnectionPoint::Cookie cookie = 0;
  // The sink must be connected before the key clicks below, or their events would go unrecorded.
  ASSERT_EQ(container->findConnectionPoint(kDiidLumoRichTextBoxEvents)->advise(sink, &cookie), S_OK);

  const auto control = query<TextBoxControl>(object);
  ASSERT_TRUE(control);
  QWidget window;
  QWidget* w = control->widget();
  ASSERT_NE(w, nullptr);
  w->setParent(&window);
  w->setGeometry(0, 0, 320, 240);
  window.show();
  auto* editor = w->findChild<QPlainTextEdit*>();
  ASSERT_NE(editor, nullptr);
  // The text was set before the widget was placed on a window, and the number 5 arrives as its
  // text.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("5"));
  QTest::keyClick(editor, Qt::Key_Up);
  QTest::keyClick(editor, Qt::Key_Down);
  // The event carries Windows virtual-key codes, 38 for Up and 40 for Down, not Qt's key values.
  EXPECT_EQ(keyCodes, (std::vector<std::int32_t>{38, 40}));
  // A QWidget deletes its children, so the control's widget is taken back before the local window
  // is destroyed.
  w->setParent(nullptr);
}

TEST_F(LumokitServer, CreatedByProgIdOnceRegistered) {
  ASSERT_EQ(registerServer(), S_OK);
  ClassRegistry registry;
  // The plain ProgID, the versioned one and the class id must all lead to the same class, seen by
  // its interface id.
  for (const std::string& what : {std::string(kProgId), std::string(kVersionedProgId), kClsidLumoRichTextBox.toString()}) {
    const CreateResult created = registry.createObject(what);
    ASSERT_TRUE(created) << what << ": " << created.error;
    EXPECT_EQ(created.object->typeInfo()->iid, kIidLumoRichTextBox);
  }
  const CreateResult created = registry.createObject(kProgId);
  ASSERT_TRUE(created) << created.error;
  useAsTheToolDoes(created.object);
}

TEST_F(LumokitServer, CreatedFromBesideTheProgramWithoutRegistration) {
  // Nothing was registered in this test's fresh config folder, so creation has to find the library
  // beside the program.
  const CreateResult created = ClassRegistry().createObject(kProgId);
  ASSERT_TRUE(created) << created.error;
  useAsTheToolDoes(created.object);
}

TEST_F(LumokitServer, TheLibraryIsInUseWhileAControlLives) {
  // Not const, so that the test can drop the object itself below.
  auto created = ClassRegistry().createObject(kProgId);
  ASSERT_TRUE(created) << created.error;
  // The registry loads its own handle of the same library file.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // Releases the test's only reference; the library must report itself free at once, without an
  // event loop running.
  created.object.reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace tev::lumokit
