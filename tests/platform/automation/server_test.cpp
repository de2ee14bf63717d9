// The whole path with the test component: registration into the class
// store, creation by ProgID or CLSID (or from beside the program when not
// registered), calls by name and by DISPID, and events fired from a worker
// thread that arrive on the creating thread.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/automation/class_registry.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_client.h"
#include "platform/automation/persistence.h"
#include "platform/automation/server.h"
#include "platform/automation/site.h"
#include "tests/platform/automation/test_component.h"
#include "tests/platform/settings/store_dump.h"
#include "tests/support/temp_dir.h"

namespace tev::automation {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The component's exports, from the same loaded copy the registry uses.
struct Component {
  void* handle = nullptr;
  DllRegisterServerFn registerServer = nullptr;
  DllUnregisterServerFn unregisterServer = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;

  // If loading fails, the exports stay null and SetUp reports it, because a constructor cannot use
  // the ASSERT macros.
  Component() {
    handle = ::dlopen(TEV_TEST_COMPONENT, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<DllUnregisterServerFn>(::dlsym(handle, "DllUnregisterServer"));
    canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
  }
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test runs in its own process; the library reads the variable too.
    ::setenv("TEV_CONFIG_DIR", dir.path().c_str(), 1);
    // The component was loaded while the fixture was being constructed, before the variable was
    // set, so the library has to look the variable up when an export is called. The constructor
    // returns right after a failed dlopen, so dlerror still has its message.
    ASSERT_NE(component.handle, nullptr) << ::dlerror();
    ASSERT_NE(component.registerServer, nullptr);
    ASSERT_NE(component.unregisterServer, nullptr);
    ASSERT_NE(component.canUnloadNow, nullptr);
  }

  // Opens the file anew on each call, so a test sees what the library has written since the last
  // look.
  settings::Store classes() {
    settings::Store s(settings::classesFile());
    EXPECT_TRUE(s.load()) << s.lastError();
    return s;
  }

  // Registration stores the library's resolved path, so the build's path is brought to the same
  // form before the two are compared.
  static std::string libraryPath() { return std::filesystem::weakly_canonical(TEV_TEST_COMPONENT).string(); }

  tev::testing::TempDir dir;
  Component component;
};

// Builds the dump expected after registration. Order counts, since the tests compare whole lists.
// The library argument must be in the form libraryPath() returns, because it appears as the server
// path and the type library path, and its folder as HELPDIR.
Lines registeredKeys(const std::string& library) {
  const std::string clsid = "CLSID\\" + testcomp::kClsidCounter.toString();
  const std::string libid = testcomp::kLibId.toString();
  return {
      "[]",
      "[TevTestComp.Counter.1]",
      "   = str Counter Class",
      "[TevTestComp.Counter.1\\CLSID]",
      "   = str " + testcomp::kClsidCounter.toString(),
      "[TevTestComp.Counter]",
      "   = str Counter Class",
      "[TevTestComp.Counter\\CLSID]",
      "   = str " + testcomp::kClsidCounter.toString(),
      "[TevTestComp.Counter\\CurVer]",
      "   = str TevTestComp.Counter.1",
      "[CLSID]",
      "[" + clsid + "]",
      "   = str Counter Class",
      "[" + clsid + "\\ProgID]",
      "   = str TevTestComp.Counter.1",
      "[" + clsid + "\\VersionIndependentProgID]",
      "   = str TevTestComp.Counter",
      "[" + clsid + "\\Programmable]",
      "[" + clsid + "\\InprocServer32]",
      "   = str " + library,
      "  ThreadingModel = str Apartment",
      "[" + clsid + "\\TypeLib]",
      "   = str " + libid,
      "[" + clsid + "\\Version]",
      "   = str 1.0",
      "[TypeLib]",
      "[TypeLib\\" + libid + "]",
      "[TypeLib\\" + libid + "\\1.0]",
      "   = str Test component library",
      "[TypeLib\\" + libid + "\\1.0\\0]",
      "[TypeLib\\" + libid + "\\1.0\\0\\linux]",
      "   = str " + library,
      "[TypeLib\\" + libid + "\\1.0\\FLAGS]",
      "   = str 0",
      "[TypeLib\\" + libid + "\\1.0\\HELPDIR]",
      "   = str " + std::filesystem::path(library).parent_path().string(),
      "[Interface]",
      "[Interface\\" + testcomp::kIidCounterEvents.toString() + "]",
      "   = str _ICounterEvents",
      "[Interface\\" + testcomp::kIidCounterEvents.toString() + "\\TypeLib]",
      "   = str " + libid,
      "  Version = str 1.0",
      "[Interface\\" + testcomp::kIidCounter.toString() + "]",
      "   = str ICounter",
      "[Interface\\" + testcomp::kIidCounter.toString() + "\\TypeLib]",
      "   = str " + libid,
      "  Version = str 1.0",
  };
}

TEST_F(ServerTest, RegisterWritesTheClassWithItsOwnPathOnceAndUnregisterRemovesIt) {
  ASSERT_EQ(component.registerServer(), S_OK);
  EXPECT_EQ(settings::dump(classes()), registeredKeys(libraryPath()));
  ASSERT_EQ(component.registerServer(), S_OK);
  // The second registration must neither add nor duplicate a key, so the same dump is expected
  // again.
  EXPECT_EQ(settings::dump(classes()), registeredKeys(libraryPath()));

  ASSERT_EQ(component.unregisterServer(), S_OK);
  // The three shared parent keys stay behind, now empty, while everything belonging to this
  // component is gone.
  EXPECT_EQ(settings::dump(classes()), (Lines{"[]", "[CLSID]", "[TypeLib]", "[Interface]"}));
}

// A host's installer registers a library by its file, as the library's own
// exports do; a file that is no server library is refused by name.
TEST_F(ServerTest, ALibraryIsRegisteredAndRemovedByItsFile) {
  std::string error;
  ASSERT_EQ(registerServerLibrary(TEV_TEST_COMPONENT, &error), S_OK) << error;
  // The dump matches the one the library's own export produces, with the resolved path rather than
  // the one passed in.
  EXPECT_EQ(settings::dump(classes()), registeredKeys(libraryPath()));
  ASSERT_EQ(unregisterServerLibrary(TEV_TEST_COMPONENT, &error), S_OK) << error;
  EXPECT_EQ(settings::dump(classes()), (Lines{"[]", "[CLSID]", "[TypeLib]", "[Interface]"}));

  // The folder exists but the file does not, so the failure comes from loading and the message has
  // to name the path.
  const std::filesystem::path missing = dir.path() / "libMissing.so";
  EXPECT_EQ(registerServerLibrary(missing, &error), E_FAIL);
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
}

TEST_F(ServerTest, ResolvesProgIdsThroughCurVerToTheLibrary) {
  ASSERT_EQ(component.registerServer(), S_OK);
  ClassRegistry registry;
  Guid clsid;
  // The lower-case spelling shows that ProgIDs are matched without regard to case.
  EXPECT_EQ(registry.classIdOf("tevtestcomp.counter", clsid), S_OK);
  EXPECT_EQ(clsid, testcomp::kClsidCounter);
  EXPECT_EQ(registry.classIdOf("TevTestComp.Counter.1", clsid), S_OK);
  EXPECT_EQ(clsid, testcomp::kClsidCounter);
  ClassInfo info;
  ASSERT_EQ(registry.classInfo(clsid, info), S_OK);
  EXPECT_EQ(info.library.string(), libraryPath());
  EXPECT_EQ(info.threadingModel, "Apartment");
  // The class reports its versioned ProgID, whichever name was used to find it.
  EXPECT_EQ(info.progId, "TevTestComp.Counter.1");
}

TEST_F(ServerTest, CreatesByProgIdVersionedProgIdAndClsid) {
  ASSERT_EQ(component.registerServer(), S_OK);
  ClassRegistry registry;
  for (const std::string& what : {std::string(testcomp::kProgId), std::string(testcomp::kVersionedProgId),
                                 testcomp::kClsidCounter.toString()}) {
    const CreateResult created = registry.createObject(what);
    ASSERT_TRUE(created) << what << ": " << created.error;
    EXPECT_TRUE(created.error.empty());
    // The object's own type description tells that the right class was made, not just some object.
    EXPECT_EQ(created.object->typeInfo()->iid, testcomp::kIidCounter) << what;
  }
}

TEST_F(ServerTest, CreatesAnUnregisteredClassFromBesideTheProgram) {
  // Nothing is registered: the store does not even exist.
  ClassRegistry registry;
  // With no store to consult, the name itself leads to the library: the part before the first dot,
  // TevTestComp, gives libTevTestComp.so.
  const CreateResult created = registry.createObject(testcomp::kProgId);
  ASSERT_TRUE(created) << created.error;
  // Only the part before the first dot is used and its case is kept, so TEV09PRO.Amp.1 gives
  // libTEV09PRO.so without the version.
  EXPECT_EQ(ClassRegistry::fallbackLibraryName("Lumokit.LumoRichTextBox"), "libLumokit.so");
  EXPECT_EQ(ClassRegistry::fallbackLibraryName("TEV09PRO.Amp.1"), "libTEV09PRO.so");
}

TEST_F(ServerTest, ADamagedStoreStillLetsTheFallbackServe) {
  // A header without its closing bracket makes the file damaged, yet creation must still reach the
  // library beside the program.
  tev::testing::writeFixture(settings::classesFile(), "[broken\n");
  const CreateResult created = ClassRegistry().createObject(testcomp::kProgId);
  ASSERT_TRUE(created) << created.error;
  const CreateResult unknown = ClassRegistry().createObject("NoSuch.Thing");
  // The damaged store must not change the answer for an unknown name: it is still reported as not
  // registered.
  EXPECT_EQ(unknown.hr, REGDB_E_CLASSNOTREG);
}

TEST_F(ServerTest, AnUnknownClassIsNotRegisteredWithAMessage) {
  ASSERT_EQ(component.registerServer(), S_OK);
  ClassRegistry registry;
  // The folder is empty at this point, but it must be listed in the error among the places
  // searched.
  registry.addSearchFolder(dir.path());
  const CreateResult byName = registry.createObject("NoSuch.Thing");
  EXPECT_EQ(byName.hr, REGDB_E_CLASSNOTREG);
  EXPECT_EQ(byName.object, nullptr);
  // The message must carry three things: the name asked for, the library file looked for and the
  // folders searched.
  EXPECT_NE(byName.error.find("\"NoSuch.Thing\" is not registered"), std::string::npos) << byName.error;
  EXPECT_NE(byName.error.find("no libNoSuch.so was found in"), std::string::npos) << byName.error;
  EXPECT_NE(byName.error.find(dir.path().string()), std::string::npos) << byName.error;

  // A CLSID has no library name in it, so the message can only identify the class by the CLSID.
  const CreateResult byClsid = registry.createObject("{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(byClsid.hr, REGDB_E_CLASSNOTREG);
  EXPECT_NE(byClsid.error.find("{00000000-1111-2222-3333-444444444444}"), std::string::npos) << byClsid.error;

  // A library found in a search folder that does not offer the class.
  std::filesystem::copy_file(TEV_TEST_COMPONENT, dir / "libTevAlias.so");
  // The name leads to libTevAlias.so, a copy of the component that loads but knows its class under
  // another ProgID. Finding a file is therefore not enough; the library must also offer the class.
  const CreateResult alias = registry.createObject("TevAlias.Counter");
  EXPECT_EQ(alias.hr, REGDB_E_CLASSNOTREG);
  EXPECT_NE(alias.error.find((dir / "libTevAlias.so").string() + " does not offer it"), std::string::npos)
      << alias.error;
}

TEST_F(ServerTest, ARegisteredLibraryThatIsGoneIsReported) {
  settings::Store s(settings::classesFile());
  // These entries form the chain that creation follows: the ProgID gives the CLSID, and the
  // CLSID's InprocServer32 gives a library file that does not exist.
  s.setString("Gone.Thing\\CLSID", "", "{AAAAAAAA-1111-2222-3333-444444444444}");
  s.setString("CLSID\\{AAAAAAAA-1111-2222-3333-444444444444}\\InprocServer32", "", (dir / "libGone.so").string());
  ASSERT_TRUE(s.save());
  const CreateResult created = ClassRegistry().createObject("Gone.Thing");
  // This differs from REGDB_E_CLASSNOTREG on purpose of the caller: the class is registered, but
  // its library cannot supply it.
  EXPECT_EQ(created.hr, CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_NE(created.error.find((dir / "libGone.so").string()), std::string::npos) << created.error;
  EXPECT_NE(created.error.find("Gone.Thing"), std::string::npos) << created.error;
}

// Collects the component's events with the thread they arrived on.
class EventLog {
 public:
  std::shared_ptr<IDispatch> sink() {
    // The sink writes through a pointer to this log, so the log has to outlive the connection; the
    // test unadvises before it ends.
    return std::make_shared<FunctionSink>([this](DispId dispid, std::span<Variant> args) {
      if (dispid == testcomp::dispid::Tick) {
        // The fallback of -1 is neither a valid index nor a valid final flag, so an argument of
        // the wrong type shows up in the checks.
        ticks.push_back({args[0].i4Or(-1), args[1].i4Or(-1), std::this_thread::get_id()});
      } else if (dispid == testcomp::dispid::Changing) {
        // An argument that holds no object becomes an empty pointer here.
        DispatchClient event(args[0].valueOr(std::shared_ptr<IDispatch>()));
        std::int32_t value = 0;
        event.get("value", &value);
        // Setting returnValue to false is how a sink turns the change down; values of zero and
        // above are left to go through.
        if (value < 0) event.put("returnValue", Variant(false));
      }
      return S_OK;
    });
  }

  // The final field is 1 for the last tick of a run and 0 for the ones before it; the waiting loop
  // relies on it to know when to stop.
  struct Tick {
    std::int32_t index;
    std::int32_t final;
    std::thread::id thread;
  };
  std::vector<Tick> ticks;
};

TEST_F(ServerTest, TheWholePathCallsAndReceivesEventsOnTheCreatingThread) {
  ASSERT_EQ(component.registerServer(), S_OK);
  CreateResult created = ClassRegistry().createObject(testcomp::kProgId);
  ASSERT_TRUE(created) << created.error;
  // The component must not be unloaded while its object exists. The same call at the end of the
  // test expects S_OK, once every reference is gone.
  EXPECT_EQ(component.canUnloadNow(), S_FALSE);

  // Capabilities are reached across the library boundary.
  auto withSite = query<ObjectWithSite>(created.object);
  auto container = query<ConnectionPointContainer>(created.object);
  ASSERT_NE(withSite, nullptr);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(query<PersistPropertyBag>(created.object) != nullptr, true);
  // The apartment is made on this thread and handed over through the site. That gives the
  // component the way back for events raised on its worker thread.
  const auto apartment = Apartment::create();
  withSite->setSite(std::make_shared<SimpleClientSite>(apartment));
  auto point = container->findConnectionPoint(testcomp::kIidCounterEvents);
  ASSERT_NE(point, nullptr);
  // ICounter is the interface for calls, not a source of events, so it has no connection point.
  EXPECT_EQ(container->findConnectionPoint(testcomp::kIidCounter), nullptr);
  EventLog log;
  ConnectionPoint::Cookie cookie = 0;
  ASSERT_EQ(point->advise(log.sink(), &cookie), S_OK);

  // By name and by DISPID.
  DispatchClient counter(created.object);
  ASSERT_EQ(counter.put("Value", Variant(40)), S_OK);
  std::int32_t total = 0;
  // The name is given in lower case and still matches. Value is 40, so adding 2 returns 42.
  ASSERT_EQ(counter.method("add", &total, std::int16_t{2}), S_OK);
  EXPECT_EQ(total, 42);
  // The DISPID reaches the same method as the name did: 42 - 50 = -8.
  ASSERT_EQ(counter.method(testcomp::dispid::Add, &total, std::int16_t{-50}), S_OK);
  EXPECT_EQ(total, -8);
  std::string text;
  bool negative = false;
  std::int32_t rc = -1;
  // The return value goes to rc, and the pointers passed as arguments receive the results. The
  // flag comes back true because the value is -8 by now.
  ASSERT_EQ(counter.method("Describe", &rc, "name: ", &text, &negative), S_OK) << counter.lastMessage();
  EXPECT_EQ(text, "name: counter");
  EXPECT_TRUE(negative);
  EXPECT_EQ(rc, 0);
  std::int32_t a = 7;
  std::int32_t wide = 70000;
  EXPECT_EQ(counter.method("Swap", nullptr, &a, &wide), DISP_E_OVERFLOW);  // b is an I2
  // The index counts from 0, so 1 means the second argument, the 70000 that does not fit an I2.
  // The call fails as a whole, and both variables keep their values.
  EXPECT_EQ(counter.lastError().argIndex, 1);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(wide, 70000);
  std::int16_t b = 5;
  // With b as a real I2 the swap succeeds: 7 and 5 change places.
  ASSERT_EQ(counter.method("Swap", nullptr, &a, &b), S_OK);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);

  // Events fired by a worker thread arrive here, in order.
  ASSERT_EQ(counter.method("StartTicking", &rc, 5), S_OK);
  ASSERT_EQ(rc, 0);
  // The deadline keeps a lost event from hanging the test; the count check after the loop then
  // fails instead.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while ((log.ticks.empty() || log.ticks.back().final != 1) && std::chrono::steady_clock::now() < deadline) {
    // Events from the worker run only while this thread pumps, so sleeping here would leave the
    // log empty.
    apartment->waitAndPump(100ms);
  }
  ASSERT_EQ(log.ticks.size(), 5u);
  for (std::size_t i = 0; i < log.ticks.size(); ++i) {
    EXPECT_EQ(log.ticks[i].index, static_cast<std::int32_t>(i));
    EXPECT_EQ(log.ticks[i].final, i == 4 ? 1 : 0);
    // Although a worker raised the tick, the handler must have run on the thread that created the
    // object.
    EXPECT_EQ(log.ticks[i].thread, std::this_thread::get_id());
  }

  // An event object whose return value the sink changes.
  bool accepted = false;
  // The sink sees a negative value and sets returnValue to false, so the component reports the
  // change as not accepted.
  ASSERT_EQ(counter.method("TryChange", &accepted, -3), S_OK);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(counter.method("TryChange", &accepted, 3), S_OK);
  EXPECT_TRUE(accepted);
  Variant value;
  counter.get(testcomp::dispid::Value, value);
  // Only the accepted change, 3, is left as the value.
  EXPECT_EQ(value, Variant(3));

  EXPECT_EQ(point->unadvise(cookie), S_OK);
  // The client holds a reference to the object, so it is replaced by an empty one. It and the
  // pointers below must all be let go before the library can report that it may be unloaded.
  counter = DispatchClient();
  withSite.reset();
  container.reset();
  point.reset();
  created.object.reset();
  EXPECT_EQ(component.canUnloadNow(), S_OK);
}

TEST_F(ServerTest, PersistedPropertiesRoundTrip) {
  ClassRegistry registry;
  CreateResult first = registry.createObject(testcomp::kProgId);
  ASSERT_TRUE(first) << first.error;
  // Text outside ASCII checks that the characters survive the trip through the bag as well as the
  // number does.
  DispatchClient(first.object).put("Name", Variant(u"\u30AB\u30A6\u30F3\u30BF"));
  DispatchClient(first.object).put("Value", Variant(12));
  // The bag is the only link between the two objects, so whatever the second one shows must have
  // come through it.
  MemoryPropertyBag bag;
  ASSERT_EQ(query<PersistPropertyBag>(first.object)->save(bag, true), S_OK);

  CreateResult second = registry.createObject(testcomp::kProgId);
  ASSERT_TRUE(second) << second.error;
  auto persist = query<PersistPropertyBag>(second.object);
  ASSERT_EQ(persist->initNew(), S_OK);
  // Loading comes after initNew, so the saved values must win over the state of a new object.
  ASSERT_EQ(persist->load(bag), S_OK);
  Variant name;
  Variant value;
  DispatchClient client(second.object);
  client.get("Name", name);
  client.get("Value", value);
  EXPECT_EQ(name, Variant(u"\u30AB\u30A6\u30F3\u30BF"));
  EXPECT_EQ(value, Variant(12));
}

TEST(TestComponentTypes, TheTypeLibraryIsConsistentAndInLibraryOrder) {
  const TypeLibDesc lib = testcomp::typeLibrary();
  EXPECT_TRUE(lib.check().empty());
  std::vector<std::string> names;
  for (const auto& t : lib.types) names.push_back(typeName(t));
  // The order matters further down, where types[2] is taken as the class Counter and types[3] as
  // the interface ICounter.
  EXPECT_EQ(names, (std::vector<std::string>{"_ICounterEvents", "COUNTER_RC", "Counter", "ICounter"}));
  // Enum names are found without regard to case.
  ASSERT_NE(lib.findEnum("counter_rc"), nullptr);
  EXPECT_EQ(lib.findEnum("COUNTER_RC")->find("COUNTER_NG")->value, -1);
  EXPECT_EQ(lib.findInterface(testcomp::kIidCounter)->name, "ICounter");
  EXPECT_EQ(lib.findCoClass("Counter")->defaultSource, "_ICounterEvents");

  // The faults go into a copy, each in a different kind of type: a parameter of an interface
  // method and the default interface of a class.
  TypeLibDesc broken = lib;
  // Member 4 is Add and its first parameter is delta, as the expected message shows. std::get
  // throws if the type at that index is of another kind.
  std::get<InterfaceDesc>(broken.types[3]).members[4].params[0].typeName = "NO_SUCH_ENUM";
  std::get<CoClassDesc>(broken.types[2]).defaultInterface = "IMissing";
  const auto problems = broken.check();
  // The check must collect both problems rather than stop at the first; the size is asserted
  // because the lines below index into the list.
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  // Reported in library order: the class comes before the interface.
  EXPECT_EQ(problems[0], "Counter: unknown default interface IMissing");
  EXPECT_EQ(problems[1], "ICounter.Add: parameter delta has the unknown type NO_SUCH_ENUM");
}

}  // namespace
}  // namespace tev::automation
