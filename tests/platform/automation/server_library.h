#pragma once
// For tests of a library that serves automation classes: the library loaded
// as the class registry loads it, its exports, and the class store they write.

#include <dlfcn.h>

#include <string>
#include <vector>

#include "platform/automation/server.h"
#include "platform/settings/store.h"
#include "tests/platform/settings/store_dump.h"

namespace tev::automation {

struct ServerLibrary {
  explicit ServerLibrary(const char* path) : handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle) return;
    registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<DllUnregisterServerFn>(::dlsym(handle, "DllUnregisterServer"));
    canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
  }
  bool complete() const { return handle && registerServer && unregisterServer && canUnloadNow; }

  void* handle = nullptr;
  DllRegisterServerFn registerServer = nullptr;
  DllUnregisterServerFn unregisterServer = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};

// The whole class store (settings::classesFile()), key by key; empty lines
// list when it cannot be read.
inline std::vector<std::string> classStoreDump() {
  settings::Store store(settings::classesFile());
  if (!store.load()) return {"cannot read the class store: " + store.lastError()};
  return settings::dump(store);
}

}  // namespace tev::automation
