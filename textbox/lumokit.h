#pragma once
// The Lumokit library's contract, included by the control and by its hosts
// as a type library would be imported: identifiers, ProgIDs, DISPIDs, the
// member tables of its interfaces and the capability a C++ host uses to place
// the control. No Qt in here: a host's Qt-free code may include it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/type_desc.h"

class QWidget;

namespace tev::lumokit {

using automation::DispId;
using automation::Guid;
using automation::guid;

// Chosen once; never change them.
inline constexpr Guid kLibId = guid("{0494C830-9C24-4715-8702-3D1C844A67CC}");
inline constexpr Guid kIidLumoRichTextBox = guid("{9668CBF1-55E4-4F7D-B70E-1E3917DEE31A}");
inline constexpr Guid kDiidLumoRichTextBoxEvents = guid("{14B1F081-E351-4D08-93D9-21FC135120AD}");
inline constexpr Guid kClsidLumoRichTextBox = guid("{80A40198-1669-4A32-A5E4-FF3542C34C89}");
inline constexpr Guid kIidLumoRichTextBoxEvent = guid("{DBB5A4FE-DE47-4D1E-9644-CE6C517C1841}");
inline constexpr Guid kDiidLumoRichTextBoxEventEvents = guid("{470AFEBE-3324-4290-B452-3034443E7797}");
inline constexpr Guid kClsidLumoRichTextBoxEvent = guid("{86403463-EA94-47E7-BC82-36D663230CD3}");
inline constexpr Guid kIidTextAreaElement = guid("{DD4881C4-DD78-49AB-B147-6738453AFFE8}");

inline constexpr const char* kProgId = "Lumokit.LumoRichTextBox";
inline constexpr const char* kVersionedProgId = "Lumokit.LumoRichTextBox.1";

// IMEModeConstants; the C++ name of `auto` carries an underscore.
enum class IMEModeConstants : std::int32_t { auto_ = 0, active = 1, inactive = 2, Disabled = 3 };

namespace dispid {
// _LumoRichTextBox
inline constexpr DispId Text = -517;
inline constexpr DispId Font = 0x68030002;
inline constexpr DispId BackColor = -501;
inline constexpr DispId ForeColor = -513;
inline constexpr DispId Enabled = 0x68030001;
inline constexpr DispId Locked = 0x68030000;
inline constexpr DispId IMEMode = 0x68030003;
inline constexpr DispId ScrollTop = 0x60030013;
inline constexpr DispId ScrollLast = 0x60030014;
inline constexpr DispId onclick = 0x40030003;
inline constexpr DispId ondblclick = 0x40030004;
inline constexpr DispId onkeypress = 0x40030005;
inline constexpr DispId onkeydown = 0x40030006;
inline constexpr DispId onkeyup = 0x40030007;
inline constexpr DispId onchange = 0x40030008;
// __LumoRichTextBox (events; each passes EventObject)
inline constexpr DispId Click = 1;
inline constexpr DispId DblClick = 2;
inline constexpr DispId KeyPress = 3;
inline constexpr DispId KeyDown = 4;
inline constexpr DispId KeyUp = 5;
inline constexpr DispId Change = 6;
// _LumoRichTextBoxEvent and its event
inline constexpr DispId srcElement = 0x40030000;
inline constexpr DispId CallBackEvent = 0;
inline constexpr DispId OnEvent = 1;
// The text area element (srcElement)
inline constexpr DispId elementValue = 1;
inline constexpr DispId elementReadOnly = 2;
inline constexpr DispId elementDisabled = 3;
}  // namespace dispid

// The event object of a text-area event (EventObject), a property object; its
// names and DISPIDs:
//   type (BSTR: "click", "dblclick", "keypress", "keydown", "keyup", "change"),
//   keyCode (I4: the virtual-key code for keydown/keyup, the character code
//     for keypress), returnValue (any: False cancels the default action),
//   cancelBubble (Bool), shiftKey, ctrlKey, altKey (Bool), button (I4: 1
//   left, 2 right, 4 middle), clientX, clientY (I4, pixels in the text area),
//   srcElement (the text area element).
namespace eventobj {
inline constexpr DispId type = 1;
inline constexpr DispId keyCode = 2;
inline constexpr DispId returnValue = 3;
inline constexpr DispId cancelBubble = 4;
inline constexpr DispId shiftKey = 5;
inline constexpr DispId ctrlKey = 6;
inline constexpr DispId altKey = 7;
inline constexpr DispId button = 8;
inline constexpr DispId clientX = 9;
inline constexpr DispId clientY = 10;
inline constexpr DispId srcElement = 11;
}  // namespace eventobj

// A font object (Font) is any dispatch object with these properties; the
// control hands out and takes such objects.
namespace fontprop {
inline constexpr DispId Name = 0;
inline constexpr DispId Size = 2;  // points (R8)
inline constexpr DispId Bold = 3;
inline constexpr DispId Italic = 4;
inline constexpr DispId Underline = 5;
inline constexpr DispId Strikethrough = 6;
inline constexpr DispId Weight = 7;   // I2, 400 normal, 700 bold
inline constexpr DispId Charset = 8;  // I2
}  // namespace fontprop

automation::InterfaceDesc lumoRichTextBoxInterface();
automation::InterfaceDesc lumoRichTextBoxEventsInterface();
automation::InterfaceDesc lumoRichTextBoxEventInterface();
automation::InterfaceDesc lumoRichTextBoxEventEventsInterface();
automation::InterfaceDesc textAreaElementInterface();
automation::TypeLibDesc typeLibrary();

// The capability of a created LumoRichTextBox for C++ hosts (reach it with
// automation::query<TextBoxControl>(object)); every member of the control
// stays reachable by DISPID as well.
class TextBoxControl {
 public:
  virtual ~TextBoxControl() = default;
  // The control's widget, for the host to parent, place and show. The host
  // does not own it: it lives until its parent deletes it or the object is
  // released, whichever comes first. Null once its parent has deleted it.
  virtual QWidget* widget() = 0;
  // Whether the property of that name was marked changed since the last
  // save that cleared the marks.
  virtual bool propertyChanged(std::string_view name) const = 0;
  // The text kept for building the page.
  virtual std::u16string pageText() const = 0;
};

}  // namespace tev::lumokit
