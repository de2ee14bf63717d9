#pragma once
// Events of the text area: their kinds, the event object a handler gets, and
// the rules the control applies after its host has seen an event.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/automation/property_object.h"
#include "textbox/lumokit.h"

namespace tev::lumokit {

// In the order in which the page build connects them.
enum class AreaEvent : std::uint8_t { change, click, dblclick, keypress, keydown, keyup };
inline constexpr std::array<AreaEvent, 6> kAreaEvents{AreaEvent::change,  AreaEvent::click,   AreaEvent::dblclick,
                                                      AreaEvent::keypress, AreaEvent::keydown, AreaEvent::keyup};

// "change", "click", ...: the event object's type and the handler property's
// name without "on".
const char* areaEventName(AreaEvent kind);
// The control's event raised for it (dispid::Change, ...).
DispId controlEventOf(AreaEvent kind);
// The control's handler-object property for it (dispid::onchange, ...).
DispId handlerPropertyOf(AreaEvent kind);

struct AreaEventInit {
  AreaEvent kind = AreaEvent::change;
  std::int32_t keyCode = 0;
  bool shiftKey = false;
  bool ctrlKey = false;
  bool altKey = false;
  std::int32_t button = 0;
  std::int32_t clientX = 0;
  std::int32_t clientY = 0;
  std::shared_ptr<automation::IDispatch> srcElement;
};

// A new event object (names and DISPIDs in lumokit.h). Its return value
// starts empty and takes a value of any type.
std::shared_ptr<automation::PropertyObject> makeEventObject(const AreaEventInit& init);

// What a handler object does before its host sees the event: return value
// True, bubble cancel False.
void prepareForHandler(automation::PropertyObject& event);
// After KeyDown: F5 (116) becomes key code 0 with return value False, so that
// the key does nothing.
void applyKeyDownRule(automation::PropertyObject& event);
// The return value as a Boolean: True lets the default action run. A value
// that is missing or does not convert counts as False.
bool returnValueOf(const automation::PropertyObject& event);
std::int32_t keyCodeOf(const automation::PropertyObject& event);

}  // namespace tev::lumokit
