#pragma once
// Style colour texts, as the colour properties take them: "#rgb",
// "#rrggbb", a colour name ("limegreen") or a system colour name
// ("buttonface"), in any case; "" means no colour of the style's own.

#include <QColor>
#include <QPalette>
#include <optional>
#include <string>
#include <string_view>

namespace tev::lumokit {

struct StyleColor {
  std::string text;  // lower case, blanks around it removed; "" for none
  QColor color;      // invalid for none
};

// Nothing when the text is no colour.
std::optional<StyleColor> parseStyleColor(std::string_view text, const QPalette& palette);

}  // namespace tev::lumokit
