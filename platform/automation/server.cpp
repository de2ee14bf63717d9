/*
 * Answers a host's requests to find, create, register and unload the classes of one library,
 * working from its ServerModule description. A class lookup hands out a FunctionFactory, which
 * makes objects through that class's create function. Registering and unregistering share one
 * path: scripts are parsed into a single key list, and one store update then writes or removes it.
 * The atomic counts of live objects and of locks are the shared state, and both must be zero
 * before unloading is agreed to.
 */
#include "platform/automation/server.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/settings/store.h"

namespace tev::automation {
namespace {

// This module's own counters: internal linkage, so every library that links
// this layer counts its own objects.
std::atomic<std::size_t> liveObjects{0};
// Shared by the module's factories, so a lock taken through one may be released through another.
std::atomic<std::size_t> serverLocks{0};

// Keeps its own copy of the create function, so it does not point back into the ServerClass it
// came from.
class FunctionFactory : public ClassFactory {
 public:
  explicit FunctionFactory(std::function<std::shared_ptr<IDispatch>()> create) : create_(std::move(create)) {}
  HResult createInstance(std::shared_ptr<IDispatch>* object) override {
    if (!object) return E_POINTER;
    // Cleared first, so a failed call leaves null rather than the caller's old object.
    object->reset();
    if (!create_) return CLASS_E_CLASSNOTAVAILABLE;
    try {
      *object = create_();
    } catch (const std::bad_alloc&) {
      // Must be caught before its base std::exception, or running out of memory would be reported
      // as E_FAIL.
      return E_OUTOFMEMORY;
    } catch (const std::exception&) {
      return E_FAIL;
    }
    // A create function may also fail by returning null; S_OK therefore means there is an object.
    return *object ? S_OK : E_FAIL;
  }

 private:
  std::function<std::shared_ptr<IDispatch>()> create_;
};

// The result points into module.classes and is valid only while that vector is unchanged. The
// first match wins.
const ServerClass* findClass(const ServerModule& module, const Guid& clsid) {
  for (const auto& c : module.classes) {
    if (c.clsid == clsid) return &c;
  }
  return nullptr;
}

// Quotes a text for a registry script: quotes doubled, percent signs escaped.
std::string scriptText(std::string_view text) {
  // For example, 50% o'clock becomes '50%% o''clock', so the percent sign cannot start a %NAME%
  // replacement.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "''";
    else if (c == '%') out += "%%";
    else out.push_back(c);
  }
  return out + "'";
}

// All parsing comes before the store is touched, so a bad script returns E_INVALIDARG with nothing
// written or removed. Only the last call looks at install.
HResult runServerScripts(const ServerModule& module, const std::filesystem::path& modulePath,
                         const std::filesystem::path& storeFile, std::string* error, bool install) {
  Replacements replacements = module.replacements;
  // Set after the copy, so the real path overrides a MODULE entry in the module's own
  // replacements.
  replacements["MODULE"] = modulePath.string();
  replacements["MODULEDIR"] = modulePath.parent_path().string();
  std::vector<ScriptKey> keys;
  std::vector<ScriptKey> libKeys;
  if (!module.registryScript.empty() && !parseRegistryScript(module.registryScript, replacements, keys, error)) {
    return E_INVALIDARG;
  }
  if (module.typeLib && !parseRegistryScript(typeLibScript(*module.typeLib), replacements, libKeys, error)) {
    return E_INVALIDARG;
  }
  keys.insert(keys.end(), libKeys.begin(), libKeys.end());
  for (const ServerCompanion& companion : module.companions) {
    const std::filesystem::path path = modulePath.parent_path() / companion.file;
    std::error_code missing;
    // With the error_code overload a failed file check does not throw; the companion is skipped
    // and the rest still goes ahead.
    if (!std::filesystem::is_regular_file(path, missing)) continue;
    // Starts from the companion's replacements, not the module's, so names defined by the module
    // do not reach this script.
    Replacements theirs = companion.replacements;
    theirs["MODULE"] = path.string();
    theirs["MODULEDIR"] = path.parent_path().string();
    std::vector<ScriptKey> companionKeys;
    if (!parseRegistryScript(companion.registryScript, theirs, companionKeys, error)) return E_INVALIDARG;
    keys.insert(keys.end(), companionKeys.begin(), companionKeys.end());
  }
  return updateStore(storeFile, keys, install, error);
}

}  // namespace

void ClassFactory::lockServer(bool lock) {
  if (lock) {
    ++serverLocks;
    return;
  }
  // Stops at zero, so a surplus unlock cannot wrap the unsigned count. A failed exchange reloads
  // n: if two threads unlock at 1, one stores 0 and the other then sees 0 and leaves.
  std::size_t n = serverLocks.load();
  while (n > 0 && !serverLocks.compare_exchange_weak(n, n - 1)) {
  }
}

ModuleObject::ModuleObject() { ++liveObjects; }
// A copy is one more object whose destructor will count down, so it has to count up too.
ModuleObject::ModuleObject(const ModuleObject&) { ++liveObjects; }
ModuleObject::~ModuleObject() { --liveObjects; }

std::size_t moduleObjectCount() { return liveObjects.load(); }
std::size_t moduleLockCount() { return serverLocks.load(); }

HResult serverGetClassObject(const ServerModule& module, const char* clsid, std::shared_ptr<ClassFactory>* factory) {
  if (!clsid || !factory) return E_POINTER;
  factory->reset();
  const auto id = Guid::parse(clsid);
  if (!id) return E_INVALIDARG;
  const ServerClass* c = findClass(module, *id);
  if (!c) return CLASS_E_CLASSNOTAVAILABLE;
  *factory = std::make_shared<FunctionFactory>(c->create);
  return S_OK;
}

// The caller's clsid buffer must hold kGuidTextSize bytes: 38 characters and the NUL.
HResult serverClassIdOfProgId(const ServerModule& module, const char* progId, char* clsid) {
  if (!progId || !clsid) return E_POINTER;
  for (const auto& c : module.classes) {
    // Without the empty check, an empty progId would match a class that has no versioned name.
    if (namesEqual(c.progId, progId) || (!c.versionedProgId.empty() && namesEqual(c.versionedProgId, progId))) {
      const std::string text = c.clsid.toString();
      std::memcpy(clsid, text.c_str(), kGuidTextSize);
      return S_OK;
    }
  }
  clsid[0] = '\0';
  return REGDB_E_CLASSNOTREG;
}

HResult registerServer(const ServerModule& module, const std::filesystem::path& modulePath,
                       const std::filesystem::path& storeFile, std::string* error) {
  return runServerScripts(module, modulePath, storeFile, error, true);
}

HResult unregisterServer(const ServerModule& module, const std::filesystem::path& modulePath,
                         const std::filesystem::path& storeFile, std::string* error) {
  return runServerScripts(module, modulePath, storeFile, error, false);
}

HResult serverCanUnloadNow() { return liveObjects.load() == 0 && serverLocks.load() == 0 ? S_OK : S_FALSE; }

std::filesystem::path defaultClassStore() { return settings::classesFile(); }

// %MODULE% and %MODULEDIR% stay as placeholders for the parser to fill in, so they are written
// directly; scriptText would double their percent signs.
std::string typeLibScript(const TypeLibDesc& lib) {
  const std::string libid = lib.libid.toString();
  const std::string version = std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion);
  std::string s = "HKCR\n{\n";
  s += "  NoRemove TypeLib\n  {\n";
  s += "    " + scriptText(libid) + "\n    {\n";
  s += "      ForceRemove " + scriptText(version) + " = s " + scriptText(lib.help.empty() ? lib.name : lib.help) + "\n";
  s += "      {\n";
  s += "        0 { linux = s '%MODULE%' }\n";
  s += "        FLAGS = s '0'\n";
  s += "        HELPDIR = s '%MODULEDIR%'\n";
  s += "      }\n    }\n  }\n";
  s += "  NoRemove Interface\n  {\n";
  for (const auto& type : lib.types) {
    const auto* itf = std::get_if<InterfaceDesc>(&type);
    // Only interfaces get keys here; enumerations and coclasses are passed over.
    if (!itf) continue;
    s += "    ForceRemove " + scriptText(itf->iid.toString()) + " = s " + scriptText(itf->name) + "\n";
    s += "    {\n      TypeLib = s " + scriptText(libid) + " { val Version = s " + scriptText(version) + " }\n    }\n";
  }
  s += "  }\n}\n";
  return s;
}

}  // namespace tev::automation
