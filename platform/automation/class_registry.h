#pragma once
// Creating objects by ProgID or CLSID through the class store (the
// HKEY_CLASSES_ROOT tree in settings::classesFile(), written by the
// libraries' DllRegisterServer).
//
// Resolution:
//  - ProgID -> CLSID: the key <ProgID>\CLSID; a version-independent ProgID
//    with a CurVer key is followed to its current version first.
//  - CLSID -> library: CLSID\{...}\InprocServer32 (default value: the path;
//    value ThreadingModel).
//  - The library is loaded (dlopen, RTLD_NOW | RTLD_LOCAL; it is never
//    unloaded, since objects it handed out may live anywhere) and asked for
//    the class factory through DllGetClassObject.
//
// Fallback for a fresh build that was never registered: when a ProgID is not
// in the store (or the store cannot be read), the library lib<first part of the ProgID>.so is looked for
// beside the running program, then in the added search folders
// ("TEV09PRO.Amp" -> libTEV09PRO.so, "Lumokit.LumoRichTextBox" ->
// libLumokit.so), and asked for the class through DllGetClassIdOfProgId.
//
// Errors come back as an HResult with a message naming the ProgID or CLSID
// and the library tried. The created object belongs to the calling thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"

namespace tev::automation {

struct ClassInfo {
  Guid clsid;
  std::filesystem::path library;
  std::string threadingModel;
  std::string progId;  // the class's ProgID key, when it has one
};

struct CreateResult {
  HResult hr = E_FAIL;
  std::shared_ptr<IDispatch> object;
  std::string error;  // empty on success
  explicit operator bool() const { return succeeded(hr) && object; }
};

class ClassRegistry {
 public:
  // Reads `classesFile` at every lookup, so registrations made meanwhile are
  // seen.
  explicit ClassRegistry(std::filesystem::path classesFile);
  // Over settings::classesFile().
  ClassRegistry();

  // A folder searched, after the program's own folder, by the fallback.
  void addSearchFolder(std::filesystem::path folder);

  HResult classIdOf(std::string_view progId, Guid& clsid, std::string* error = nullptr) const;
  HResult classInfo(const Guid& clsid, ClassInfo& info, std::string* error = nullptr) const;

  // `what` is a ProgID or a CLSID in braces.
  CreateResult createObject(std::string_view what) const;

  // The fallback's library name for a ProgID: "lib" + the text before the
  // first dot + ".so".
  static std::string fallbackLibraryName(std::string_view progId);

 private:
  CreateResult createFromLibrary(const std::filesystem::path& library, const Guid& clsid,
                                 const std::string& what) const;
  CreateResult createByFallback(std::string_view progId, const std::string& why) const;

  std::filesystem::path file_;
  std::vector<std::filesystem::path> searchFolders_;
};

// What a host's installer does for a server library: loads the library at
// `library` and runs its DllRegisterServer (its classes into the class store
// of settings::classesFile(), which the library finds as the host does) or
// its DllUnregisterServer. The failure's message names the library.
HResult registerServerLibrary(const std::filesystem::path& library, std::string* error = nullptr);
HResult unregisterServerLibrary(const std::filesystem::path& library, std::string* error = nullptr);

}  // namespace tev::automation
