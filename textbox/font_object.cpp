/*
 * Converts between the plain FontDesc and automation font objects, matching properties by their
 * DISPIDs so that fonts made elsewhere can be read too.
 */
#include "textbox/font_object.h"

#include "platform/automation/dispatch_client.h"
#include "textbox/lumokit.h"

namespace tev::lumokit {

using namespace automation;

std::shared_ptr<PropertyObject> makeFontObject(const FontDesc& font) {
  return std::make_shared<PropertyObject>(std::vector<PropertyObject::Property>{
      {"Name", fontprop::Name, Variant(font.name)},
      {"Size", fontprop::Size, Variant(font.size)},
      {"Bold", fontprop::Bold, Variant(font.bold)},
      {"Italic", fontprop::Italic, Variant(font.italic)},
      {"Underline", fontprop::Underline, Variant(font.underline)},
      {"Strikethrough", fontprop::Strikethrough, Variant(font.strikethrough)},
      {"Weight", fontprop::Weight, Variant(font.weight)},
      {"Charset", fontprop::Charset, Variant(font.charset)},
  });
}

std::optional<FontDesc> readFont(const std::shared_ptr<IDispatch>& object) {
  if (!object) return std::nullopt;
  DispatchClient client(object);
  FontDesc font;
  // Without a name or a size there is no usable font, so the whole read fails.
  if (failed(client.get(fontprop::Name, &font.name)) || failed(client.get(fontprop::Size, &font.size))) {
    return std::nullopt;
  }
  // Results are ignored from here on: a property the object lacks does not make the read fail.
  client.get(fontprop::Bold, &font.bold);
  client.get(fontprop::Italic, &font.italic);
  client.get(fontprop::Underline, &font.underline);
  client.get(fontprop::Strikethrough, &font.strikethrough);
  // Must follow the read of Bold: an object that is bold but has no Weight gets 700.
  if (failed(client.get(fontprop::Weight, &font.weight))) font.weight = font.bold ? 700 : 400;
  client.get(fontprop::Charset, &font.charset);
  return font;
}

}  // namespace tev::lumokit
