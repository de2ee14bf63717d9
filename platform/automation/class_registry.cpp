/*
 * Turns a ProgID or a braced CLSID into a live object by way of the class store and a loaded
 * shared library. createObject() goes from name to CLSID to library path, then the library
 * supplies a factory and the factory an object. When the step from name to CLSID fails, a library
 * found by its file name takes the store's place, and both routes meet in createFromLibrary(). The
 * store is read afresh for each lookup, so creating a registered class by ProgID reads it twice.
 */
#include "platform/automation/class_registry.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/automation/module_path.h"
#include "platform/automation/server_exports.h"
#include "platform/automation/type_desc.h"
#include "platform/settings/store.h"

namespace tev::automation {
namespace {

// dlerror() reports the last failure of the calling thread; keep loads in
// one place so the message read belongs to the load that failed.
std::mutex loaderMutex;

void* loadLibrary(const std::filesystem::path& path, std::string& error) {
  std::lock_guard lock(loaderMutex);
  ::dlerror();
  // RTLD_NOW makes a library with unresolved functions fail here, with a reason to report, and not
  // at some later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = why ? why : "unknown error";
  }
  return handle;
}

void* findSymbol(void* handle, const char* name) {
  std::lock_guard lock(loaderMutex);
  return ::dlsym(handle, name);
}

bool loadStore(const std::filesystem::path& file, settings::Store& store, std::string* error) {
  store = settings::Store(file);
  // A store with some unreadable lines still serves the keys it could read.
  if (store.load() || !store.skippedLines().empty()) return true;
  if (error) *error = "cannot read the class store " + file.string() + ": " + store.lastError();
  return false;
}

}  // namespace

ClassRegistry::ClassRegistry(std::filesystem::path classesFile) : file_(std::move(classesFile)) {}

ClassRegistry::ClassRegistry() : ClassRegistry(settings::classesFile()) {}

void ClassRegistry::addSearchFolder(std::filesystem::path folder) { searchFolders_.push_back(std::move(folder)); }

// Without a dot, find() gives npos and substr() keeps the whole name, so "Lumokit" gives
// "libLumokit.so".
std::string ClassRegistry::fallbackLibraryName(std::string_view progId) {
  return "lib" + std::string(progId.substr(0, progId.find('.'))) + ".so";
}

// `clsid` is written only on success. E_FAIL means the store could not be read,
// REGDB_E_CLASSNOTREG that it has no usable entry for the name.
HResult ClassRegistry::classIdOf(std::string_view progId, Guid& clsid, std::string* error) const {
  settings::Store store;
  if (!loadStore(file_, store, error)) return E_FAIL;
  std::string key(progId);
  // Follow CurVer from a version-independent ProgID (a few steps at most, so
  // that a loop in a damaged store cannot hang us).
  for (int step = 0; step < 4; ++step) {
    // If "A.B" has the CurVer "A.B.2", key becomes "A.B.2", and the loop ends there when that key
    // has no CurVer of its own.
    const auto current = store.getString(key + "\\CurVer", "");
    if (!current || current->empty() || namesEqual(*current, key)) break;
    // A CurVer that points to a missing key is ignored, and the CLSID is looked up under the name
    // reached so far.
    if (!store.keyExists(*current)) break;
    key = *current;
  }
  // A backslash separates the levels of a store key, so a name holding one would reach into
  // another branch. Testing after the loop covers names taken from CurVer as well.
  if (key.empty() || key.find('\\') != std::string::npos) {
    if (error) *error = "\"" + std::string(progId) + "\" is not a ProgID";
    return REGDB_E_CLASSNOTREG;
  }
  const auto text = store.getString(key + "\\CLSID", "");
  if (!text) {
    if (error) *error = "class \"" + std::string(progId) + "\" is not registered in " + file_.string();
    return REGDB_E_CLASSNOTREG;
  }
  const auto id = Guid::parse(*text);
  if (!id) {
    if (error) *error = "class \"" + std::string(progId) + "\" has the malformed CLSID \"" + *text + "\"";
    return REGDB_E_CLASSNOTREG;
  }
  clsid = *id;
  return S_OK;
}

// Only the library path is required; a missing ThreadingModel or ProgID comes back as an empty
// string. On failure `info` is left as it was.
HResult ClassRegistry::classInfo(const Guid& clsid, ClassInfo& info, std::string* error) const {
  settings::Store store;
  if (!loadStore(file_, store, error)) return E_FAIL;
  const std::string key = "CLSID\\" + clsid.toString();
  const auto library = store.getString(key + "\\InprocServer32", "");
  if (!library || library->empty()) {
    if (error) *error = "class " + clsid.toString() + " is not registered in " + file_.string();
    return REGDB_E_CLASSNOTREG;
  }
  info.clsid = clsid;
  info.library = *library;
  info.threadingModel = store.stringOr(key + "\\InprocServer32", "ThreadingModel", "");
  info.progId = store.stringOr(key + "\\ProgID", "", "");
  return S_OK;
}

// `what` serves only the messages; the class is chosen by `clsid` alone.
CreateResult ClassRegistry::createFromLibrary(const std::filesystem::path& library, const Guid& clsid,
                                              const std::string& what) const {
  CreateResult result;
  std::string why;
  void* handle = loadLibrary(library, why);
  if (!handle) {
    result.hr = CLASS_E_CLASSNOTAVAILABLE;
    result.error = "cannot load " + library.string() + " for " + what + ": " + why;
    return result;
  }
  const auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(findSymbol(handle, "DllGetClassObject"));
  if (!getClassObject) {
    result.hr = CLASS_E_CLASSNOTAVAILABLE;
    result.error = library.string() + " has no DllGetClassObject (asked for " + what + ")";
    return result;
  }
  std::shared_ptr<ClassFactory> factory;
  result.hr = getClassObject(clsid.toString().c_str(), &factory);
  if (failed(result.hr) || !factory) {
    // A success code without a factory is turned into a failure, so that `hr` does not claim a
    // class that was not delivered.
    if (succeeded(result.hr)) result.hr = CLASS_E_CLASSNOTAVAILABLE;
    result.error = library.string() + " offers no class " + clsid.toString() + " (asked for " + what + "): " +
                   hresultName(result.hr);
    return result;
  }
  result.hr = factory->createInstance(&result.object);
  if (failed(result.hr) || !result.object) {
    if (succeeded(result.hr)) result.hr = E_FAIL;
    // An object handed over together with a failure code is let go, so a failed result holds none.
    result.object.reset();
    result.error = "creating " + what + " from " + library.string() + " failed: " + hresultName(result.hr);
  }
  return result;
}

CreateResult ClassRegistry::createByFallback(std::string_view progId, const std::string& why) const {
  const std::string name = fallbackLibraryName(progId);
  std::vector<std::filesystem::path> folders;
  if (auto exe = executableFolder(); !exe.empty()) folders.push_back(exe);
  folders.insert(folders.end(), searchFolders_.begin(), searchFolders_.end());
  std::string tried;
  for (const auto& folder : folders) {
    const std::filesystem::path candidate = folder / name;
    tried += (tried.empty() ? "" : ", ") + folder.string();
    std::error_code ec;
    // The first folder that has the file decides: if that library fails to load or does not know
    // the ProgID, later folders are not tried. Passing `ec` lets a folder that cannot be examined
    // be skipped without an exception.
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    CreateResult result;
    std::string loadError;
    void* handle = loadLibrary(candidate, loadError);
    if (!handle) {
      result.hr = CLASS_E_CLASSNOTAVAILABLE;
      result.error = "cannot load " + candidate.string() + " for \"" + std::string(progId) + "\": " + loadError;
      return result;
    }
    const auto classIdOf = reinterpret_cast<DllGetClassIdOfProgIdFn>(findSymbol(handle, "DllGetClassIdOfProgId"));
    char text[kGuidTextSize] = {};
    const std::string progIdText(progId);
    // A missing export is given a failure code, so the one test below handles it together with a
    // refusal.
    const HResult hr = classIdOf ? classIdOf(progIdText.c_str(), text) : CLASS_E_CLASSNOTAVAILABLE;
    // The library fills the buffer; ending it by force keeps the text bounded for parse() even
    // when no terminator was written.
    text[kGuidTextSize - 1] = '\0';
    const auto clsid = Guid::parse(text);
    if (failed(hr) || !clsid) {
      result.hr = REGDB_E_CLASSNOTREG;
      result.error = "class \"" + progIdText + "\" is not registered, and " + candidate.string() +
                     (classIdOf ? " does not offer it" : " has no DllGetClassIdOfProgId");
      return result;
    }
    return createFromLibrary(candidate, *clsid, "\"" + progIdText + "\"");
  }
  CreateResult result;
  result.hr = REGDB_E_CLASSNOTREG;
  result.error = why + ", and no " + name + " was found in " + (tried.empty() ? std::string("any folder") : tried);
  return result;
}

CreateResult ClassRegistry::createObject(std::string_view what) const {
  CreateResult result;
  const std::string text(what);
  if (text.empty()) {
    result.hr = REGDB_E_CLASSNOTREG;
    result.error = "no class named";
    return result;
  }
  Guid clsid;
  // Text that parses as a GUID but does not start with a brace is looked up as a ProgID. front()
  // relies on the empty check above.
  if (const auto id = Guid::parse(what); id && what.front() == '{') {
    clsid = *id;
  } else {
    std::string why;
    result.hr = classIdOf(what, clsid, &why);
    // Not registered, or the store cannot be read: a library beside the
    // program may still serve the class.
    if (failed(result.hr)) return createByFallback(what, why);
  }
  ClassInfo info;
  std::string why;
  // There is no fallback from here on: a ProgID whose CLSID is known but has no library in the
  // store ends with this error.
  result.hr = classInfo(clsid, info, &why);
  if (failed(result.hr)) {
    result.error = text == clsid.toString() ? why : why + " (for \"" + text + "\")";
    return result;
  }
  return createFromLibrary(info.library, clsid, text.front() == '{' ? text : "\"" + text + "\"");
}

namespace {

// `error` is written only on failure, so the HResult tells the outcome: E_FAIL when the library
// cannot be loaded or lacks the export, otherwise the export's own code.
HResult runRegistrationExport(const std::filesystem::path& library, const char* name, std::string* error) {
  std::string why;
  void* handle = loadLibrary(library, why);
  if (!handle) {
    if (error) *error = "cannot load " + library.string() + ": " + why;
    return E_FAIL;
  }
  // Both exports have the same shape.
  const auto run = reinterpret_cast<DllRegisterServerFn>(findSymbol(handle, name));
  if (!run) {
    if (error) *error = library.string() + " has no " + name;
    return E_FAIL;
  }
  const HResult hr = run();
  if (failed(hr) && error) *error = std::string(name) + " of " + library.string() + " failed (" + hresultName(hr) + ")";
  return hr;
}

}  // namespace

HResult registerServerLibrary(const std::filesystem::path& library, std::string* error) {
  return runRegistrationExport(library, "DllRegisterServer", error);
}

HResult unregisterServerLibrary(const std::filesystem::path& library, std::string* error) {
  return runRegistrationExport(library, "DllUnregisterServer", error);
}

}  // namespace tev::automation
