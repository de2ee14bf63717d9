/*
 * Translates text-area events into their Automation form: the event's name, the DISPIDs under
 * which the control fires it and holds its handler, and the property object handed to handlers.
 * That object carries the state: handlers can change it, and the functions at the end reset or
 * read it. They find its properties by name, so those strings must match the ones in
 * makeEventObject.
 */
#include "textbox/text_area_event.h"

namespace tev::lumokit {

using namespace automation;

namespace {
constexpr std::int32_t kKeyF5 = 116;
}

const char* areaEventName(AreaEvent kind) {
  switch (kind) {
    case AreaEvent::change: return "change";
    case AreaEvent::click: return "click";
    case AreaEvent::dblclick: return "dblclick";
    case AreaEvent::keypress: return "keypress";
    case AreaEvent::keydown: return "keydown";
    case AreaEvent::keyup: return "keyup";
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new enumerator is left out.
  return "";
}

DispId controlEventOf(AreaEvent kind) {
  switch (kind) {
    case AreaEvent::change: return dispid::Change;
    case AreaEvent::click: return dispid::Click;
    case AreaEvent::dblclick: return dispid::DblClick;
    case AreaEvent::keypress: return dispid::KeyPress;
    case AreaEvent::keydown: return dispid::KeyDown;
    case AreaEvent::keyup: return dispid::KeyUp;
  }
  return DISPID_UNKNOWN;
}

DispId handlerPropertyOf(AreaEvent kind) {
  switch (kind) {
    case AreaEvent::change: return dispid::onchange;
    case AreaEvent::click: return dispid::onclick;
    case AreaEvent::dblclick: return dispid::ondblclick;
    case AreaEvent::keypress: return dispid::onkeypress;
    case AreaEvent::keydown: return dispid::onkeydown;
    case AreaEvent::keyup: return dispid::onkeyup;
  }
  return DISPID_UNKNOWN;
}

std::shared_ptr<PropertyObject> makeEventObject(const AreaEventInit& init) {
  return std::make_shared<PropertyObject>(std::vector<PropertyObject::Property>{
      {"type", eventobj::type, Variant::fromUtf8(areaEventName(init.kind))},
      {"keyCode", eventobj::keyCode, Variant(init.keyCode)},
      {"returnValue", eventobj::returnValue, Variant()},
      {"cancelBubble", eventobj::cancelBubble, Variant(false)},
      {"shiftKey", eventobj::shiftKey, Variant(init.shiftKey)},
      {"ctrlKey", eventobj::ctrlKey, Variant(init.ctrlKey)},
      {"altKey", eventobj::altKey, Variant(init.altKey)},
      {"button", eventobj::button, Variant(init.button)},
      {"clientX", eventobj::clientX, Variant(init.clientX)},
      {"clientY", eventobj::clientY, Variant(init.clientY)},
      {"srcElement", eventobj::srcElement, Variant(init.srcElement)},
  });
}

// Resets the answer, so that what an earlier handler left in a shared event object does not carry
// over to the next one. keyCode is left alone, so a changed key code stays.
void prepareForHandler(PropertyObject& event) {
  event.set("returnValue", Variant(true));
  event.set("cancelBubble", Variant(false));
}

void applyKeyDownRule(PropertyObject& event) {
  // Meant for keydown objects only: there 116 is the virtual-key code of F5, but in a keypress
  // object keyCode is a character code and 116 is the letter "t".
  if (keyCodeOf(event) != kKeyF5) return;
  event.set("keyCode", Variant(std::int32_t{0}));
  event.set("returnValue", Variant(false));
}

// The fallback is false, which means cancel, so the True set by prepareForHandler is what lets the
// default action go on when a handler leaves the property alone.
bool returnValueOf(const PropertyObject& event) { return event.value("returnValue").valueOr(false); }

std::int32_t keyCodeOf(const PropertyObject& event) { return event.value("keyCode").i4Or(0); }

}  // namespace tev::lumokit
