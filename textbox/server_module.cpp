// The library's exports: the class factory of LumoRichTextBox, creation by
// ProgID, and the registration of the control class and its type library.

#include "platform/automation/server.h"
#include "textbox/lumo_rich_text_box.h"
#include "textbox/lumokit.h"

namespace tev::lumokit {
namespace {

using namespace automation;

// MiscStatus 131473: set the client site first, activate when visible,
// inside-out, cannot link inside, recompose on resize.
const char* const kScript = R"(
HKCR
{
  Lumokit.LumoRichTextBox.1 = s 'LumoRichTextBox Control'
  {
    CLSID = s '%CLSID%'
  }
  Lumokit.LumoRichTextBox = s 'LumoRichTextBox Control'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'Lumokit.LumoRichTextBox.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'LumoRichTextBox Control'
    {
      ProgID = s 'Lumokit.LumoRichTextBox.1'
      VersionIndependentProgID = s 'Lumokit.LumoRichTextBox'
      Control
      Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      MiscStatus = s '0'
      {
        1 = s '131473'
      }
      TypeLib = s '%LIBID%'
      Version = s '1.0'
    }
  }
}
)";

const ServerModule& serverModule() {
  static const ServerModule module{
      {{kClsidLumoRichTextBox, kProgId, kVersionedProgId, [] { return LumoRichTextBox::create(); }}},
      kScript,
      {{"CLSID", kClsidLumoRichTextBox.toString()}, {"LIBID", kLibId.toString()}},
      std::make_shared<const TypeLibDesc>(typeLibrary()),
      {},
  };
  return module;
}

}  // namespace
}  // namespace tev::lumokit

TEV_AUTOMATION_SERVER_EXPORTS(tev::lumokit::serverModule)
