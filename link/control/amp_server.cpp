// The library TEV09PRO as an automation server: the class Amp, its registry
// script and its type library, and the exports that serve and register them.

#include "link/control/amp_server.h"

#include <memory>

#include "link/control/amp.h"
#include "link/control/amp_prop_script.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/server.h"

namespace tev::link::control {

namespace {

// The keys of Amp under HKEY_CLASSES_ROOT. The status value 132497 (0x20591):
// recompose on resize, cannot link inside, inside-out, activate when visible,
// invisible at run time, set client site first.
const char* const kAmpScript = R"(
HKCR
{
  TEV09PRO.Amp.1 = s 'Amp Class'
  {
    CLSID = s '%CLSID%'
  }
  TEV09PRO.Amp = s 'Amp Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'TEV09PRO.Amp.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Amp Class'
    {
      ProgID = s 'TEV09PRO.Amp.1'
      VersionIndependentProgID = s 'TEV09PRO.Amp'
      ForceRemove 'Programmable'
      ForceRemove 'Control'
      ForceRemove 'Insertable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      ToolboxBitmap32 = s '%MODULE%, 102'
      MiscStatus = s '0'
      {
        '1' = s '132497'
      }
      TypeLib = s '%LIBID%'
      Version = s '1.0'
    }
  }
}
)";

}  // namespace

const automation::ServerModule& ampServerModule() {
  static const automation::ServerModule module{
      {{kClsidAmp, kAmpProgId, kAmpVersionedProgId, [] { return std::make_shared<Amp>(); }}},
      kAmpScript,
      {{"CLSID", kClsidAmp.toString()}, {"LIBID", kLibId.toString()}},
      std::shared_ptr<const automation::TypeLibDesc>(&typeLibrary(), [](const automation::TypeLibDesc*) {}),
      // Registering the control registers its property page, served by the
      // Qt library beside it.
      {ampPropCompanion()},
  };
  return module;
}

}  // namespace tev::link::control
