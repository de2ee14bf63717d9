// A host that binds the link control's exports itself, built from the
// installed headers alone: it loads the control, binds its five exports by
// name, asks for the class of its ProgID, creates the control through the
// class factory, reads its CycleTime through the client proxy, and sees the
// library unloadable once the control is gone.
// Usage: export_binding_host <path of libTEV09PRO.so>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "link/control/amp_client.h"
#include "link/control/amp_typelib.h"
#include "link/frame/link_types.h"
#include "platform/automation/server_exports.h"

namespace automation = tev::automation;
namespace control = tev::link::control;

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "export binding host: %s\n", what);
  return 1;
}

template <typename Fn>
Fn bind(void* library, const char* name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: export_binding_host <control library>");
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return fail(dlerror());

  const auto getClassObject = bind<automation::DllGetClassObjectFn>(library, "DllGetClassObject");
  const auto classIdOfProgId = bind<automation::DllGetClassIdOfProgIdFn>(library, "DllGetClassIdOfProgId");
  const auto registerServer = bind<automation::DllRegisterServerFn>(library, "DllRegisterServer");
  const auto unregisterServer = bind<automation::DllUnregisterServerFn>(library, "DllUnregisterServer");
  const auto canUnloadNow = bind<automation::DllCanUnloadNowFn>(library, "DllCanUnloadNow");
  if (!getClassObject || !classIdOfProgId || !registerServer || !unregisterServer || !canUnloadNow) {
    return fail("an export is missing");
  }

  char clsid[automation::kGuidTextSize] = {};
  if (automation::failed(classIdOfProgId(control::kAmpProgId, clsid))) return fail("no class for TEV09PRO.Amp");
  if (clsid != control::kClsidAmp.toString()) return fail("the ProgID names another class");

  std::shared_ptr<automation::ClassFactory> factory;
  if (automation::failed(getClassObject(clsid, &factory)) || !factory) return fail("no class factory");
  {
    std::shared_ptr<automation::IDispatch> object;
    if (automation::failed(factory->createInstance(&object)) || !object) return fail("no control created");
    control::AmpClient amp(object);
    std::int32_t cycle = 0;
    if (automation::failed(amp.get_CycleTime(&cycle)) || !tev::link::validCycleTime(cycle)) {
      return fail("the control's CycleTime cannot be read");
    }
    if (canUnloadNow() != automation::S_FALSE) return fail("the library is unloadable while its control lives");
    std::printf("bound the five exports; the control created by its class factory has CycleTime %d ms\n",
                static_cast<int>(cycle));
  }
  factory.reset();
  if (canUnloadNow() != automation::S_OK) return fail("the library is still in use after its control went");
  return 0;
}
