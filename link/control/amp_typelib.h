#pragma once
// The contract of the link control TEV09PRO, included by the control and by
// its clients as a type library would be imported: the fixed identifiers, the
// ProgIDs, the DISPIDs and the type information of IAmp and _IAmpEvents, all
// expanded from the member table (amp_members.h) and the enumerations
// (amp_enums.h).

#include "link/control/amp_enums.h"
#include "link/control/amp_members.h"
#include "platform/automation/type_desc.h"

namespace tev::link::control {

using automation::DispId;
using automation::Guid;
using automation::guid;

// Chosen once; never change them (registrations and clients name them).
inline constexpr Guid kLibId = guid("{5CEA3103-AE00-40C2-9F68-1BC5C6B78BA0}");
inline constexpr Guid kIidAmp = guid("{A84D36DF-F725-4C74-868A-8DDC7F9E2DE2}");
inline constexpr Guid kIidAmpEvents = guid("{5B2C1F7A-0E4D-4A8B-9C63-2F1D7E0A9B41}");
inline constexpr Guid kClsidAmp = guid("{06F4491F-C779-4130-BA1C-9BAEA47B832A}");
inline constexpr Guid kClsidAmpProp = guid("{65097B43-62B3-43D4-B277-893B859F4818}");

inline constexpr const char* kAmpProgId = "TEV09PRO.Amp";
inline constexpr const char* kAmpVersionedProgId = "TEV09PRO.Amp.1";
inline constexpr const char* kAmpPropProgId = "TEV09PRO.AmpProp";
inline constexpr const char* kAmpPropVersionedProgId = "TEV09PRO.AmpProp.1";

// The DISPID of every IAmp member: dispid::OpenPort, dispid::CycleTime, ...
namespace dispid {
#define TEV_AMP_DISPID_METHOD(name, id) inline constexpr DispId name = id;
#define TEV_AMP_DISPID_PROPERTY(name, id, type) inline constexpr DispId name = id;
TEV_IAMP_MEMBERS(TEV_AMP_DISPID_METHOD, TEV_AMP_DISPID_PROPERTY)
#undef TEV_AMP_DISPID_PROPERTY
#undef TEV_AMP_DISPID_METHOD
}  // namespace dispid

// The DISPIDs of the events of _IAmpEvents.
namespace eventid {
#define TEV_AMP_EVENTID(name, id) inline constexpr DispId name = id;
TEV_IAMP_EVENTS(TEV_AMP_EVENTID)
#undef TEV_AMP_EVENTID
}  // namespace eventid

// IAmp, 194 members in interface order.
const automation::InterfaceDesc& ampInterface();
// _IAmpEvents.
const automation::InterfaceDesc& ampEventsInterface();
// The library TEV09PROLib with its types in the library's order.
const automation::TypeLibDesc& typeLibrary();

}  // namespace tev::link::control
