#include "link/control/amp_typelib.h"

#include <memory>
#include <string>

namespace tev::link::control {

namespace {

using automation::EnumDesc;
using automation::InterfaceBuilder;
using automation::InterfaceKind;
using automation::VarType;

// Member help strings, as the library has always carried them.
constexpr const char* kMethodHelp = "ﾒｿｯﾄﾞ ";
constexpr const char* kPropertyHelp = "ﾌﾟﾛﾊﾟﾃｨ ";

#define TEV_AMP_DESC_IN(name, type, enumeration) ::tev::automation::in(#name, VarType::type, #enumeration)
#define TEV_AMP_DESC_OUT(name, type, enumeration) ::tev::automation::out(#name, VarType::type, #enumeration)
#define TEV_AMP_DESC_RET(name, type, enumeration) ::tev::automation::retval(#name, VarType::type, #enumeration)
#define TEV_AMP_DESC_METHOD(name, id)                                                               \
  .method(#name, id, {TEV_IAMP_PARAMS_##name(TEV_AMP_DESC_IN, TEV_AMP_DESC_OUT, TEV_AMP_DESC_RET)}, \
          std::string(kMethodHelp) + #name)
#define TEV_AMP_DESC_PROPERTY(name, id, type) \
  .property(#name, id, VarType::type, {}, std::string(kPropertyHelp) + #name)

automation::InterfaceDesc buildAmpInterface() {
  return InterfaceBuilder("IAmp", kIidAmp, "IAmp Interface")
      TEV_IAMP_MEMBERS(TEV_AMP_DESC_METHOD, TEV_AMP_DESC_PROPERTY)
          .build();
}

automation::InterfaceDesc buildAmpEventsInterface() {
  return InterfaceBuilder("_IAmpEvents", kIidAmpEvents, "_IAmpEvents Interface", InterfaceKind::DispatchOnly)
      TEV_IAMP_EVENTS(TEV_AMP_DESC_METHOD)
          .build();
}

#define TEV_AMP_ENUM_ITEM(name, value) {#name, value},
#define TEV_AMP_ENUM_DESC(name)                           \
  EnumDesc {                                              \
#name, {TEV_AMP_ITEMS_##name(TEV_AMP_ENUM_ITEM) }, {} \
  }

automation::TypeLibDesc buildTypeLibrary() {
  automation::TypeLibDesc lib;
  lib.name = "TEV09PROLib";
  lib.libid = kLibId;
  lib.majorVersion = 1;
  lib.minorVersion = 0;
  lib.help = "HALVERON TevH6-Link ActiveX Control(PRO)";
  lib.types.emplace_back(ampEventsInterface());
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(CHANNEL));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(KEY_CODE));
  lib.types.emplace_back(automation::CoClassDesc{"Amp", kClsidAmp, "Amp Class", "IAmp", "_IAmpEvents"});
  lib.types.emplace_back(ampInterface());
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(PORT));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(RET_CODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(COMMUNICATION_MODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(COMMAND_TYPE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(COMMAND_CODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(OPERATOR_CODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(DATA_EXP));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(AUTH_MODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(JOG_DIR));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(IO_DIR));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(IO_MODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(CHANNEL_MODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(TRIGGER_MODE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(TRIGGER_EDGE));
  lib.types.emplace_back(TEV_AMP_ENUM_DESC(TRIGGER_STYLE));
  lib.types.emplace_back(automation::CoClassDesc{"AmpProp", kClsidAmpProp, "AmpProp Class", "IUnknown", ""});
  return lib;
}

}  // namespace

const automation::InterfaceDesc& ampInterface() {
  static const automation::InterfaceDesc desc = buildAmpInterface();
  return desc;
}

const automation::InterfaceDesc& ampEventsInterface() {
  static const automation::InterfaceDesc desc = buildAmpEventsInterface();
  return desc;
}

const automation::TypeLibDesc& typeLibrary() {
  static const automation::TypeLibDesc lib = buildTypeLibrary();
  return lib;
}

}  // namespace tev::link::control
