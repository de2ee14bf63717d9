/*
 * Builds the descriptions of Lumokit's interfaces and gathers them into one type library value.
 * Each interface function runs an InterfaceBuilder chain and returns a fresh description by value,
 * with ids taken from lumokit.h, so the functions share no state and can be called in any order.
 * typeLibrary() calls them and ties the results together by name: a coclass refers to its
 * interfaces by strings that must match the names given to the builders.
 */
#include "textbox/lumokit.h"

namespace tev::lumokit {

using namespace automation;

// Font and the handler properties hold objects, so they are declared with propertyRef and take no
// VarType. BackColor is declared as a BStr but ForeColor as a Variant; callers see these types, so
// neither can be changed to match the other without changing the contract.
InterfaceDesc lumoRichTextBoxInterface() {
  return InterfaceBuilder("_LumoRichTextBox", kIidLumoRichTextBox, "LumoRichTextBox: a Unicode text box")
      .property("Text", dispid::Text, VarType::BStr, {}, "The whole text")
      .propertyRef("Font", dispid::Font, "The control's font (the text area shows a monospace font)")
      .property("BackColor", dispid::BackColor, VarType::BStr, {}, "Background colour as a style colour text")
      .property("ForeColor", dispid::ForeColor, VarType::Variant, {}, "Text colour as a style colour text")
      .property("Enabled", dispid::Enabled, VarType::Bool, {}, "False disables the text area")
      .property("Locked", dispid::Locked, VarType::Bool, {}, "True makes the text read-only")
      .property("IMEMode", dispid::IMEMode, VarType::I4, "IMEModeConstants", "Input method mode")
      .method("ScrollTop", dispid::ScrollTop, {}, "Scrolls to the first line")
      .method("ScrollLast", dispid::ScrollLast, {}, "Scrolls to the end of the text")
      .propertyRef("onclick", dispid::onclick, "Handler object of the click event")
      .propertyRef("ondblclick", dispid::ondblclick, "Handler object of the double-click event")
      .propertyRef("onkeypress", dispid::onkeypress, "Handler object of the key-press event")
      .propertyRef("onkeydown", dispid::onkeydown, "Handler object of the key-down event")
      .propertyRef("onkeyup", dispid::onkeyup, "Handler object of the key-up event")
      .propertyRef("onchange", dispid::onchange, "Handler object of the change event")
      .build();
}

InterfaceDesc lumoRichTextBoxEventsInterface() {
  // Makes a new one-element parameter list at each call, so the events share one signature: a
  // single dispatch object named EventObject.
  const auto eventObject = [] { return std::vector<ParamDesc>{in("EventObject", VarType::Dispatch)}; };
  return InterfaceBuilder("__LumoRichTextBox", kDiidLumoRichTextBoxEvents, "Events of LumoRichTextBox",
                          InterfaceKind::DispatchOnly)
      .method("Click", dispid::Click, eventObject())
      .method("DblClick", dispid::DblClick, eventObject())
      .method("KeyPress", dispid::KeyPress, eventObject())
      .method("KeyDown", dispid::KeyDown, eventObject())
      .method("KeyUp", dispid::KeyUp, eventObject())
      .method("Change", dispid::Change, eventObject())
      .build();
}

InterfaceDesc lumoRichTextBoxEventInterface() {
  // CallBackEvent has DISPID 0, which Automation reserves for an object's default member, so a
  // caller that invokes the handler object itself, without naming a member, reaches this method.
  return InterfaceBuilder("_LumoRichTextBoxEvent", kIidLumoRichTextBoxEvent, "Handler object of a text-area event")
      .propertyRef("srcElement", dispid::srcElement, "The element whose event the object handles")
      .method("CallBackEvent", dispid::CallBackEvent, {retval("result", VarType::Bool)},
              "Called when the event fires; False cancels the default action")
      .hidden()
      .build();
}

InterfaceDesc lumoRichTextBoxEventEventsInterface() {
  return InterfaceBuilder("__LumoRichTextBoxEvent", kDiidLumoRichTextBoxEventEvents, "Events of LumoRichTextBoxEvent",
                          InterfaceKind::DispatchOnly)
      .method("OnEvent", dispid::OnEvent, {in("e", VarType::Dispatch)})
      .build();
}

// The members are declared with propertyGet, so the description offers no way to set them: a
// script reads the element's state here and changes it through the control's Text, Locked and
// Enabled.
InterfaceDesc textAreaElementInterface() {
  return InterfaceBuilder("TextAreaElement", kIidTextAreaElement, "The text area of a LumoRichTextBox",
                          InterfaceKind::DispatchOnly)
      .propertyGet("value", dispid::elementValue, VarType::BStr)
      .propertyGet("readOnly", dispid::elementReadOnly, VarType::Bool)
      .propertyGet("disabled", dispid::elementDisabled, VarType::Bool)
      .build();
}

TypeLibDesc typeLibrary() {
  TypeLibDesc lib;
  lib.name = "Lumokit";
  lib.libid = kLibId;
  lib.help = "Lumokit Unicode text box";
  // These values repeat the IMEModeConstants enum of lumokit.h by hand and must stay equal to it.
  // The enum's name must also stay the one that the IMEMode property gives as its type.
  lib.types.emplace_back(EnumDesc{"IMEModeConstants", {{"auto", 0}, {"active", 1}, {"inactive", 2}, {"Disabled", 3}}, {}});
  lib.types.emplace_back(lumoRichTextBoxEventInterface());
  lib.types.emplace_back(lumoRichTextBoxEventEventsInterface());
  // The coclass names its own interface first and its events interface second. The names differ by
  // one leading underscore, so they are easy to swap.
  lib.types.emplace_back(CoClassDesc{"LumoRichTextBoxEvent", kClsidLumoRichTextBoxEvent, "Handler object of a text-area event",
                                     "_LumoRichTextBoxEvent", "__LumoRichTextBoxEvent"});
  lib.types.emplace_back(lumoRichTextBoxInterface());
  lib.types.emplace_back(lumoRichTextBoxEventsInterface());
  lib.types.emplace_back(CoClassDesc{"LumoRichTextBox", kClsidLumoRichTextBox, "Unicode text box",
                                     "_LumoRichTextBox", "__LumoRichTextBox"});
  return lib;
}

}  // namespace tev::lumokit
