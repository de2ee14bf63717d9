#pragma once
// The description of the library TEV09PRO as an automation server: the class
// Amp (ProgIDs TEV09PRO.Amp and TEV09PRO.Amp.1), its registry script and the
// type library TEV09PROLib. The library's exports (DllGetClassObject,
// DllRegisterServer, ...) are made from it in amp_exports.cpp. Its
// registration also writes the keys of the property page AmpProp when the
// page's library libTEV09PROAmpProp.so sits beside it (amp_prop_script.h).

#include "platform/automation/server.h"

namespace tev::link::control {

const automation::ServerModule& ampServerModule();

}  // namespace tev::link::control
