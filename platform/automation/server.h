#pragma once
// The server side of object creation: the helpers that implement the exports
// of a library that offers automation classes (server_exports.h: their names,
// types and the class factory) from one description of the library
// (ServerModule). A host that creates objects needs none of it.
//
// A library defines its exports with TEV_AUTOMATION_SERVER_EXPORTS(fn), where
// fn() returns its `const ServerModule&`. Link such a library with
// -Wl,--exclude-libs,ALL so that its copy of this layer stays its own.
//
// The class store is found through settings::classesFile() (TEV_CONFIG_DIR
// moves it, as tests do); registerServer()/unregisterServer() also take a
// store file of the caller's choice.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"
#include "platform/automation/module_path.h"
#include "platform/automation/registry_script.h"
#include "platform/automation/server_exports.h"
#include "platform/automation/type_desc.h"

namespace tev::automation {

// Counts the live objects of this module for DllCanUnloadNow: every object a
// server hands out derives from it.
class ModuleObject {
 public:
  ModuleObject();
  ModuleObject(const ModuleObject&);
  ModuleObject& operator=(const ModuleObject&) = default;
  ~ModuleObject();
};

// Live objects and locks of this module.
std::size_t moduleObjectCount();
std::size_t moduleLockCount();

struct ServerClass {
  Guid clsid;
  std::string progId;           // version-independent ("TevTestComp.Counter")
  std::string versionedProgId;  // ("TevTestComp.Counter.1"); may be empty
  std::function<std::shared_ptr<IDispatch>()> create;
};

// Classes that another library beside this one (in the same folder) serves,
// whose keys this library's registration writes and removes too while that
// file is there: its registry script, with %MODULE% the other library's path.
// The file is not loaded.
struct ServerCompanion {
  std::string file;  // "libTEV09PROAmpProp.so"
  std::string registryScript;
  Replacements replacements;
};

struct ServerModule {
  std::vector<ServerClass> classes;
  // Run on register and unregister; %MODULE% is the library's path, other
  // names come from `replacements`.
  std::string registryScript;
  Replacements replacements;
  // Registered too when set: TypeLib\{LIBID}\<version> and Interface\{IID}.
  std::shared_ptr<const TypeLibDesc> typeLib;
  std::vector<ServerCompanion> companions;
};

// The export implementations. `modulePath` is the library's own file.
HResult serverGetClassObject(const ServerModule& module, const char* clsid, std::shared_ptr<ClassFactory>* factory);
HResult serverClassIdOfProgId(const ServerModule& module, const char* progId, char* clsid);
HResult registerServer(const ServerModule& module, const std::filesystem::path& modulePath,
                       const std::filesystem::path& storeFile, std::string* error = nullptr);
HResult unregisterServer(const ServerModule& module, const std::filesystem::path& modulePath,
                         const std::filesystem::path& storeFile, std::string* error = nullptr);
HResult serverCanUnloadNow();
// The store file the exports use.
std::filesystem::path defaultClassStore();

// The registry script that registers a type library (used by
// registerServer; public for tests and tools).
std::string typeLibScript(const TypeLibDesc& lib);

}  // namespace tev::automation

#define TEV_AUTOMATION_SERVER_EXPORTS(moduleFunction)                                                                \
  extern "C" __attribute__((visibility("default"))) ::tev::automation::HResult DllGetClassObject(                    \
      const char* clsid, std::shared_ptr<::tev::automation::ClassFactory>* factory) {                              \
    return ::tev::automation::serverGetClassObject(moduleFunction(), clsid, factory);                               \
  }                                                                                                                  \
  extern "C" __attribute__((visibility("default"))) ::tev::automation::HResult DllGetClassIdOfProgId(                \
      const char* progId, char* clsid) {                                                                             \
    return ::tev::automation::serverClassIdOfProgId(moduleFunction(), progId, clsid);                               \
  }                                                                                                                  \
  extern "C" __attribute__((visibility("default"))) ::tev::automation::HResult DllRegisterServer() {                 \
    return ::tev::automation::registerServer(moduleFunction(), TEV_THIS_MODULE_PATH(),                               \
                                             ::tev::automation::defaultClassStore());                                \
  }                                                                                                                  \
  extern "C" __attribute__((visibility("default"))) ::tev::automation::HResult DllUnregisterServer() {               \
    return ::tev::automation::unregisterServer(moduleFunction(), TEV_THIS_MODULE_PATH(),                             \
                                               ::tev::automation::defaultClassStore());                              \
  }                                                                                                                  \
  extern "C" __attribute__((visibility("default"))) ::tev::automation::HResult DllCanUnloadNow() {                   \
    return ::tev::automation::serverCanUnloadNow();                                                                  \
  }
