#pragma once
// The test component's contract, included by the component and by its
// clients, as a type library would be imported: identifiers, DISPIDs and the
// member tables.

#include <string>

#include "platform/automation/type_desc.h"

namespace tev::testcomp {

using automation::DispId;
using automation::Guid;
using automation::guid;

inline constexpr Guid kLibId = guid("{4E2B9C61-7A0D-4F38-B1C5-2D6E8F90A1B3}");
inline constexpr Guid kIidCounter = guid("{9A1C3E5F-2B4D-4C6E-8F10-A2B4C6D8E0F1}");
inline constexpr Guid kIidCounterEvents = guid("{C3D5E7F9-1A2B-4C3D-9E4F-5061728394A5}");
inline constexpr Guid kClsidCounter = guid("{5F6E7D8C-9BAA-4BCC-8DDE-EF0011223344}");

inline constexpr const char* kProgId = "TevTestComp.Counter";
inline constexpr const char* kVersionedProgId = "TevTestComp.Counter.1";

namespace dispid {
inline constexpr DispId Value = 1;
inline constexpr DispId Name = 2;
inline constexpr DispId Add = 10;
inline constexpr DispId Describe = 11;
inline constexpr DispId Swap = 12;
inline constexpr DispId StartTicking = 20;
inline constexpr DispId TryChange = 21;
// Events.
inline constexpr DispId Tick = 1;
inline constexpr DispId Changing = 2;
}  // namespace dispid

// Tick's `final`: 1 with the last tick, 0 before.
automation::InterfaceDesc counterInterface();
automation::InterfaceDesc counterEventsInterface();
automation::TypeLibDesc typeLibrary();

}  // namespace tev::testcomp
