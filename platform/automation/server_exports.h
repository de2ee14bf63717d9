#pragma once
// The exports of a server library (the link control libTEV09PRO.so, its
// property page, ...), for a host that binds them itself with dlopen and
// dlsym instead of going through ClassRegistry and registerServerLibrary.
// Each has C linkage and its plain name; bind it by name and call it through
// the pointer type below:
//   HResult DllGetClassObject(const char* clsid, std::shared_ptr<ClassFactory>* factory)
//   HResult DllGetClassIdOfProgId(const char* progId, char clsid[kGuidTextSize])
//   HResult DllRegisterServer()      // into the class store, settings::classesFile()
//   HResult DllUnregisterServer()
//   HResult DllCanUnloadNow()        // S_OK: no object and no lock; else S_FALSE
// How a library makes them (server.h) is its own business.

#include <cstddef>
#include <memory>

#include "platform/automation/dispatch.h"
#include "platform/automation/hresult.h"

namespace tev::automation {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its NUL.
inline constexpr std::size_t kGuidTextSize = 39;

// Creates the objects of one class; handed out by DllGetClassObject.
class ClassFactory {
 public:
  virtual ~ClassFactory() = default;
  virtual HResult createInstance(std::shared_ptr<IDispatch>* object) = 0;
  // Keeps the library in use while locked (DllCanUnloadNow).
  virtual void lockServer(bool lock);
};

using DllGetClassObjectFn = HResult (*)(const char* clsid, std::shared_ptr<ClassFactory>* factory);
using DllGetClassIdOfProgIdFn = HResult (*)(const char* progId, char* clsid);
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();
using DllCanUnloadNowFn = HResult (*)();

}  // namespace tev::automation
