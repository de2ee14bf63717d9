/*
 * Describes the test component as data: its two interfaces, its return code enum and its class.
 * counterInterface() is used twice, by the component's dispatch table and by typeLibrary(), so
 * both follow one definition. The descriptions refer to each other by name strings, which have to
 * agree.
 */
#include "tests/platform/automation/test_component.h"

namespace tev::testcomp {

using namespace automation;

InterfaceDesc counterInterface() {
  return InterfaceBuilder("ICounter", kIidCounter, "ICounter Interface")
      .property("Value", dispid::Value, VarType::I4, {}, "property Value")
      .property("Name", dispid::Name, VarType::BStr, {}, "property Name")
      .method("Add", dispid::Add, {in("delta", VarType::I2), retval("total", VarType::I4)}, "method Add")
      .method("Describe", dispid::Describe,
              {in("prefix", VarType::BStr), out("text", VarType::BStr), out("negative", VarType::Bool),
               retval("rc", VarType::I4, "COUNTER_RC")},
              "method Describe")
      .method("Swap", dispid::Swap, {inOut("a", VarType::I4), inOut("b", VarType::I2)}, "method Swap")
      .method("StartTicking", dispid::StartTicking,
              {in("count", VarType::I4), retval("rc", VarType::I4, "COUNTER_RC")}, "method StartTicking")
      .method("TryChange", dispid::TryChange, {in("value", VarType::I4), retval("accepted", VarType::Bool)},
              "method TryChange")
      .build();
}

InterfaceDesc counterEventsInterface() {
  // Tick and Changing reuse the numbers 1 and 2 of Value and Name; they do not clash because
  // DISPIDs are scoped to their interface.
  return InterfaceBuilder("_ICounterEvents", kIidCounterEvents, "_ICounterEvents Interface",
                          InterfaceKind::DispatchOnly)
      .method("Tick", dispid::Tick, {in("index", VarType::I4), in("final", VarType::I2)}, "method Tick")
      .method("Changing", dispid::Changing, {in("event", VarType::Dispatch)}, "method Changing")
      .build();
}

TypeLibDesc typeLibrary() {
  TypeLibDesc lib;
  lib.name = "TevTestCompLib";
  lib.libid = kLibId;
  lib.help = "Test component library";
  lib.types.emplace_back(counterEventsInterface());
  // This is the enum that the rc results of Describe and StartTicking name as their type;
  // startTicking() stores 0 or -1 accordingly.
  lib.types.emplace_back(EnumDesc{"COUNTER_RC", {{"COUNTER_OK", 0}, {"COUNTER_NG", -1}}, {}});
  // The last two strings must match the names given to the InterfaceBuilder calls above.
  lib.types.emplace_back(CoClassDesc{"Counter", kClsidCounter, "Counter Class", "ICounter", "_ICounterEvents"});
  lib.types.emplace_back(counterInterface());
  return lib;
}

}  // namespace tev::testcomp
