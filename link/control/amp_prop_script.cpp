/*
 * Supplies the registry script, its replacements and the companion record that joins both to the
 * page's library name, for whoever registers the page.
 */
#include "link/control/amp_prop_script.h"

#include "link/control/amp_typelib.h"

namespace tev::link::control {

// The ProgIDs are spelled out here, so they must stay equal to kAmpPropProgId and
// kAmpPropVersionedProgId.
const char* const kAmpPropScript = R"(
HKCR
{
  TEV09PRO.AmpProp.1 = s 'AmpProp Class'
  {
    CLSID = s '%CLSID%'
  }
  TEV09PRO.AmpProp = s 'AmpProp Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'TEV09PRO.AmpProp.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'AmpProp Class'
    {
      Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

automation::Replacements ampPropReplacements() { return {{"CLSID", kClsidAmpProp.toString()}}; }

automation::ServerCompanion ampPropCompanion() { return {kAmpPropModuleFile, kAmpPropScript, ampPropReplacements()}; }

}  // namespace tev::link::control
