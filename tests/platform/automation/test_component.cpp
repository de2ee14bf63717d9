// A small automation server for the tests: one class with properties,
// methods with in/out/retval parameters, events fired from a worker thread
// through the host's apartment, and persisted properties.

#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_table.h"
#include "platform/automation/persistence.h"
#include "platform/automation/property_object.h"
#include "platform/automation/server.h"
#include "platform/automation/site.h"
#include "tests/platform/automation/test_component.h"

namespace tev::testcomp {
namespace {

using namespace automation;
using namespace std::chrono_literals;

// Must be owned by a std::shared_ptr, because startTicking() calls weak_from_this() to give its
// worker a handle. value_ and name_ have no lock: the worker thread never reads them, and it
// reaches events_ only inside the callback it sends to the apartment.
class Counter : public DispatchObject<Counter>,
                public ConnectionPointContainer,
                public ObjectWithSite,
                public PersistPropertyBag,
                public ModuleObject,
                public std::enable_shared_from_this<Counter> {
 public:
  static const DispatchTable<Counter>& dispatchTable() {
    // Built once, on the first call. The strings are the member names in counterInterface(), so a
    // rename there must be repeated here.
    static const auto table = DispatchTable<Counter>(counterInterface())
                                  .getter("Value", &Counter::getValue)
                                  .setter("Value", &Counter::setValue)
                                  .getter("Name", &Counter::getName)
                                  .setter("Name", &Counter::setName)
                                  .method("Add", &Counter::add)
                                  .method("Describe", &Counter::describe)
                                  .method("Swap", &Counter::swap)
                                  .method("StartTicking", &Counter::startTicking)
                                  .method("TryChange", &Counter::tryChange);
    return table;
  }

  ~Counter() override {
    // Stop the worker without waiting on a message only this thread could run.
    worker_.request_stop();
    // A Counter that never started ticking has no thread, and join() on it would throw.
    if (worker_.joinable()) worker_.join();
  }

  std::shared_ptr<ConnectionPoint> findConnectionPoint(const Guid& iid) override {
    return iid == events_->iid() ? events_ : nullptr;
  }
  void setSite(std::shared_ptr<ClientSite> site) override { site_ = std::move(site); }

  HResult initNew() override {
    value_ = 0;
    name_ = u"counter";
    return S_OK;
  }
  HResult load(const PropertyBag& bag) override {
    Variant v;
    // A property missing from the bag leaves its field as it was; one that is present but does not
    // convert, such as a word for Value, fails the load.
    if (succeeded(bag.read("Value", v)) && failed(v.as(value_))) return E_INVALIDARG;
    if (succeeded(bag.read("Name", v)) && failed(v.as(name_))) return E_INVALIDARG;
    return S_OK;
  }
  HResult save(PropertyBag& bag, bool) override {
    bag.write("Value", Variant(value_));
    bag.write("Name", Variant(name_));
    return S_OK;
  }

  HResult getValue(std::int32_t* v) const {
    *v = value_;
    return S_OK;
  }
  HResult setValue(std::int32_t v) {
    value_ = v;
    return S_OK;
  }
  HResult getName(std::u16string* v) const {
    *v = name_;
    return S_OK;
  }
  HResult setName(const std::u16string& v) {
    name_ = v;
    return S_OK;
  }
  HResult add(std::int16_t delta, std::int32_t* total) {
    value_ += delta;
    *total = value_;
    return S_OK;
  }
  HResult describe(const std::u16string& prefix, std::u16string* text, bool* negative, std::int32_t* rc) {
    *text = prefix + name_;
    *negative = value_ < 0;
    *rc = 0;
    return S_OK;
  }
  // The old value of a is kept first because the next line overwrites it. Going into b it is cut
  // to 16 bits: a = 70000 and b = 5 end as a = 5 and b = 4464.
  HResult swap(std::int32_t* a, std::int16_t* b) {
    const std::int32_t old = *a;
    *a = *b;
    *b = static_cast<std::int16_t>(old);
    return S_OK;
  }

  // Fires Tick(0..count-1) from a worker thread; each event reaches the
  // sinks on the host's thread through its apartment.
  HResult startTicking(std::int32_t count, std::int32_t* rc) {
    const auto apartment = site_ ? site_->apartment() : nullptr;
    // Refusal is reported in rc, not in the HResult. worker_ stays joinable after its loop has
    // ended, so a Counter accepts only one start. A count of 0 is accepted and fires nothing.
    if (!apartment || count < 0 || worker_.joinable()) {
      *rc = -1;
      return S_OK;
    }
    // A shared_ptr captured here would keep the Counter alive for the whole loop, and its last
    // release could run the destructor on the worker, which would then join itself.
    std::weak_ptr<Counter> self = weak_from_this();
    worker_ = std::jthread([apartment, self, count](std::stop_token stop) {
      for (std::int32_t i = 0; i < count && !stop.stop_requested(); ++i) {
        // With count 3 the ticks carry final = 0, 0, 1. The cast makes the Variant an I2, the type
        // the event interface declares.
        const auto final = static_cast<std::int16_t>(i + 1 == count ? 1 : 0);
        apartment->send(
            [self, i, final] {
              // The Counter may be gone by the time the callback runs, and then the tick is
              // dropped. Otherwise the lock keeps it alive until fire() returns.
              if (const auto counter = self.lock()) counter->events_->fire(dispid::Tick, {Variant(i), Variant(final)});
            },
            5s, stop);
      }
    });
    *rc = 0;
    return S_OK;
  }

  // Asks the sinks first: one that sets the event's returnValue to False
  // vetoes the change.
  HResult tryChange(std::int32_t value, bool* accepted) {
    // returnValue starts as true, so a change that no sink objects to goes through. The object is
    // shared with the sinks, and their answer is read back from it after fire(). An answer that
    // does not convert to a Boolean also counts as consent, through valueOr(true).
    auto event = std::make_shared<PropertyObject>(
        std::vector<PropertyObject::Property>{{"value", 1, Variant(value)}, {"returnValue", 2, Variant(true)}});
    events_->fire(dispid::Changing, {Variant(event)});
    *accepted = event->value("returnValue").valueOr(true);
    if (*accepted) value_ = value;
    return S_OK;
  }

 private:
  // These defaults repeat what initNew() sets, so a Counter filled by load() alone starts from the
  // same state.
  std::int32_t value_ = 0;
  std::u16string name_ = u"counter";
  std::shared_ptr<ConnectionPoint> events_ = std::make_shared<ConnectionPoint>(kIidCounterEvents);
  std::shared_ptr<ClientSite> site_;
  // Declared last, so it is destroyed before the members above it.
  std::jthread worker_;
};

// serverModule() supplies the values for CLSID and LIBID; MODULE is not in its list. NoRemove
// keeps the shared CLSID key when the server is unregistered, while ForceRemove clears the class's
// own key before writing it again.
const char* const kScript = R"(
HKCR
{
  TevTestComp.Counter.1 = s 'Counter Class'
  {
    CLSID = s '%CLSID%'
  }
  TevTestComp.Counter = s 'Counter Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'TevTestComp.Counter.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Counter Class'
    {
      ProgID = s 'TevTestComp.Counter.1'
      VersionIndependentProgID = s 'TevTestComp.Counter'
      Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      TypeLib = s '%LIBID%'
      Version = s '1.0'
    }
  }
}
)";

// The module is built on the first call and shared by later ones. Its factory uses make_shared,
// which the Counter needs for weak_from_this().
const ServerModule& serverModule() {
  static const ServerModule module{
      {{kClsidCounter, kProgId, kVersionedProgId, [] { return std::make_shared<Counter>(); }}},
      kScript,
      {{"CLSID", kClsidCounter.toString()}, {"LIBID", kLibId.toString()}},
      std::make_shared<const TypeLibDesc>(typeLibrary()),
      {},
  };
  return module;
}

}  // namespace
}  // namespace tev::testcomp

TEV_AUTOMATION_SERVER_EXPORTS(tev::testcomp::serverModule)
