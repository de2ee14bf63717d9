#pragma once
// Font objects: what the control's Font property hands out and takes. Any
// dispatch object with the font properties (fontprop DISPIDs) will do as a
// font; the control makes its own as property objects.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/dispatch.h"
#include "platform/automation/property_object.h"

namespace tev::lumokit {

struct FontDesc {
  std::u16string name;
  double size = 9.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::int16_t weight = 400;
  std::int16_t charset = 0;

  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// A new font object with these values.
std::shared_ptr<automation::PropertyObject> makeFontObject(const FontDesc& font);
// The values of a font object: its Name and Size are needed, the others
// default when it lacks them. Nothing for null or an object without them.
std::optional<FontDesc> readFont(const std::shared_ptr<automation::IDispatch>& object);

}  // namespace tev::lumokit
