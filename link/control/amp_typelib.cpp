/*
 * Turns the member table and the enumerations into run-time descriptions of both interfaces and
 * the whole type library. Macros expand the table twice at compile time: first into one parameter
 * array per method or event, then into member rows that point at those arrays. buildInterface
 * walks the rows and feeds an InterfaceBuilder. Each public accessor builds its description on
 * first use and keeps it; the library's is assembled from the two interface accessors, the
 * enumerations and the two classes.
 */
#include "link/control/amp_typelib.h"

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tev::link::control {

namespace {

using automation::EnumDesc;
using automation::InterfaceBuilder;
using automation::InterfaceKind;
using automation::VarType;

// Member help strings, as the library has always carried them.
constexpr const char* kMethodHelp = "ﾒｿｯﾄﾞ ";
constexpr const char* kPropertyHelp = "ﾌﾟﾛﾊﾟﾃｨ ";

// The member table is expanded into plain constant rows and the interface is
// built from them in a loop: one chained builder expression of every member
// takes the optimiser minutes to compile.
struct ParamRow {
  const char* name;
  automation::ParamDir dir;
  VarType type;
  const char* enumeration;
};

struct MemberRow {
  const char* name;
  automation::DispId dispid;
  bool property;
  VarType propertyType;
  const ParamRow* params;  // params[0] is a placeholder, so an empty list stays a valid array
  // Counts the placeholder too: a method with two parameters has 3 here, a property 0.
  std::size_t paramCount;
};

#define TEV_AMP_ROW_IN(name, type, enumeration) ParamRow{#name, automation::ParamDir::In, VarType::type, #enumeration}
#define TEV_AMP_ROW_OUT(name, type, enumeration) ParamRow{#name, automation::ParamDir::Out, VarType::type, #enumeration}
#define TEV_AMP_ROW_RET(name, type, enumeration) \
  ParamRow{#name, automation::ParamDir::RetVal, VarType::type, #enumeration}
// A method without parameters leaves just ParamRow{} and a trailing comma, which is legal. Methods
// and events share this scope, so an event named like a method would define the same array twice.
#define TEV_AMP_PARAM_ROWS(name, id) \
  constexpr ParamRow kParams_##name[] = {ParamRow{}, TEV_IAMP_PARAMS_##name(TEV_AMP_ROW_IN, TEV_AMP_ROW_OUT, TEV_AMP_ROW_RET)};
// Properties carry just a type, so they get no array and their rows hold a null params.
#define TEV_AMP_NO_ROWS(name, id, type)
TEV_IAMP_MEMBERS(TEV_AMP_PARAM_ROWS, TEV_AMP_NO_ROWS)
TEV_IAMP_EVENTS(TEV_AMP_PARAM_ROWS)

#define TEV_AMP_METHOD_ROW(name, id) \
  MemberRow{#name, id, false, VarType::Empty, kParams_##name, std::size(kParams_##name)},
#define TEV_AMP_PROPERTY_ROW(name, id, type) MemberRow{#name, id, true, VarType::type, nullptr, 0},
constexpr MemberRow kMembers[] = {TEV_IAMP_MEMBERS(TEV_AMP_METHOD_ROW, TEV_AMP_PROPERTY_ROW)};
constexpr MemberRow kEvents[] = {TEV_IAMP_EVENTS(TEV_AMP_METHOD_ROW)};

automation::InterfaceDesc buildInterface(InterfaceBuilder builder, std::span<const MemberRow> rows) {
  for (const MemberRow& row : rows) {
    if (row.property) {
      builder.property(row.name, row.dispid, row.propertyType, {}, std::string(kPropertyHelp) + row.name);
      continue;
    }
    std::vector<automation::ParamDesc> params;
    // Starts at 1 to skip the placeholder: a paramCount of 3 pushes params[1] and params[2], and 1
    // leaves the list empty.
    for (std::size_t i = 1; i < row.paramCount; ++i) {
      const ParamRow& p = row.params[i];
      params.push_back({p.name, p.type, p.enumeration, p.dir});
    }
    builder.method(row.name, row.dispid, std::move(params), std::string(kMethodHelp) + row.name);
  }
  return builder.build();
}

automation::InterfaceDesc buildAmpInterface() {
  return buildInterface(InterfaceBuilder("IAmp", kIidAmp, "IAmp Interface"), kMembers);
}

automation::InterfaceDesc buildAmpEventsInterface() {
  return buildInterface(
      InterfaceBuilder("_IAmpEvents", kIidAmpEvents, "_IAmpEvents Interface", InterfaceKind::DispatchOnly), kEvents);
}

#define TEV_AMP_ENUM_ITEM(name, value) {#name, value},
#define TEV_AMP_ENUM_DESC(name)                           \
  EnumDesc {                                              \
#name, {TEV_AMP_ITEMS_##name(TEV_AMP_ENUM_ITEM) }, {} \
  }

// The order of the emplace_back calls is the order of types in the library; a new enumeration
// stays out of it until it gets a line here.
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
  // Names its interfaces as strings, which must equal the names given to InterfaceBuilder above.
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

// The local static is built once on the first call, even with concurrent callers, so other static
// initialisers can use it whatever the link order.
const automation::InterfaceDesc& ampInterface() {
  static const automation::InterfaceDesc desc = buildAmpInterface();
  return desc;
}

const automation::InterfaceDesc& ampEventsInterface() {
  static const automation::InterfaceDesc desc = buildAmpEventsInterface();
  return desc;
}

// Building calls the two interface accessors; they must not call back here, as that would re-enter
// this static's initialisation.
const automation::TypeLibDesc& typeLibrary() {
  static const automation::TypeLibDesc lib = buildTypeLibrary();
  return lib;
}

}  // namespace tev::link::control
