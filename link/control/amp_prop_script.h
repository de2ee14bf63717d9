#pragma once
// The registration of the property page AmpProp: its keys, written by its own
// library libTEV09PROAmpProp.so and, when that library sits beside it, by the
// control's (registering the control registers its page). The control stays
// free of Qt: it writes the page's keys but never loads the page's library.

#include "platform/automation/server.h"

namespace tev::link::control {

inline constexpr const char* kAmpPropModuleFile = "libTEV09PROAmpProp.so";

// The keys of AmpProp under HKEY_CLASSES_ROOT; %CLSID% as ampPropReplacements() says.
extern const char* const kAmpPropScript;
automation::Replacements ampPropReplacements();

// The page as a companion of the control's library.
automation::ServerCompanion ampPropCompanion();

}  // namespace tev::link::control
