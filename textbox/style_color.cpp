/*
 * Turns a colour text into a QColor, keeping the normalised text beside it. The text is trimmed
 * and lowered once, then tried as a hex form, as a system colour looked up in the caller's
 * palette, and last as a name Qt knows. An empty text succeeds with an invalid colour, whereas an
 * unusable one gives nullopt, so callers must tell the two apart.
 */
#include "textbox/style_color.h"

#include <array>
#include <utility>

namespace tev::lumokit {
namespace {

// Maps a lower-case name to a palette entry. The group matters as well as the role: "graytext" and
// "windowtext" both use the Text role, but the first takes it from the Disabled group.
struct SystemColor {
  const char* name;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The system colour names of style sheets, drawn from the widget palette.
constexpr std::array<SystemColor, 27> kSystemColors{{
    {"activeborder", QPalette::Active, QPalette::Window},
    {"activecaption", QPalette::Active, QPalette::Highlight},
    {"appworkspace", QPalette::Active, QPalette::Mid},
    {"background", QPalette::Active, QPalette::Window},
    {"buttonface", QPalette::Active, QPalette::Button},
    {"buttonhighlight", QPalette::Active, QPalette::Light},
    {"buttonshadow", QPalette::Active, QPalette::Mid},
    {"buttontext", QPalette::Active, QPalette::ButtonText},
    {"captiontext", QPalette::Active, QPalette::HighlightedText},
    {"graytext", QPalette::Disabled, QPalette::Text},
    {"highlight", QPalette::Active, QPalette::Highlight},
    {"highlighttext", QPalette::Active, QPalette::HighlightedText},
    {"inactiveborder", QPalette::Inactive, QPalette::Window},
    {"inactivecaption", QPalette::Inactive, QPalette::Highlight},
    {"inactivecaptiontext", QPalette::Inactive, QPalette::HighlightedText},
    {"infobackground", QPalette::Active, QPalette::ToolTipBase},
    {"infotext", QPalette::Active, QPalette::ToolTipText},
    {"menu", QPalette::Active, QPalette::Window},
    {"menutext", QPalette::Active, QPalette::WindowText},
    {"scrollbar", QPalette::Active, QPalette::Button},
    {"threeddarkshadow", QPalette::Active, QPalette::Shadow},
    {"threedface", QPalette::Active, QPalette::Button},
    {"threedhighlight", QPalette::Active, QPalette::Light},
    {"threedlightshadow", QPalette::Active, QPalette::Midlight},
    {"threedshadow", QPalette::Active, QPalette::Dark},
    {"window", QPalette::Active, QPalette::Base},
    {"windowtext", QPalette::Active, QPalette::Text},
}};

// Capitals are not accepted here because the text has already been lowered.
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string trimmedLower(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string out(text);
  // Lowers ASCII letters only, whatever the locale; other bytes pass through and are refused by
  // the later checks.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::optional<StyleColor> parseStyleColor(std::string_view text, const QPalette& palette) {
  StyleColor result{trimmedLower(text), QColor()};
  // An alias of the text inside result, so the successful returns all carry the normalised text.
  const std::string& t = result.text;
  if (t.empty()) return result;
  if (t.front() == '#') {
    // QColor also reads longer hex forms, such as one with alpha, so the length is checked first.
    // " #FA0 " becomes "#fa0", has size 4 and gives red 255, green 170, blue 0; "#ffaa0" has size
    // 6 and is refused.
    if (t.size() != 4 && t.size() != 7) return std::nullopt;
    for (std::size_t i = 1; i < t.size(); ++i) {
      if (!isHex(t[i])) return std::nullopt;
    }
    result.color = QColor(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
    return result;
  }
  for (const auto& system : kSystemColors) {
    if (t == system.name) {
      // The colour is copied from the palette as it is now; after a palette change the text has to
      // be parsed again.
      result.color = palette.color(system.group, system.role);
      return result;
    }
  }
  // Qt ignores spaces inside colour names, so without this check "light blue" would pass as
  // "lightblue".
  for (char c : t) {
    if (c < 'a' || c > 'z') return std::nullopt;
  }
  const QString name = QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
  // Checked before the conversion because QColor would turn an unknown name into an invalid
  // colour, which here means "none".
  if (!QColor::isValidColorName(name)) return std::nullopt;
  result.color = QColor(name);
  return result;
}

}  // namespace tev::lumokit
