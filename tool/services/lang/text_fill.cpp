/*
 * Puts caller values into numbered marks of table texts and joins lists of names. The two csGet
 * functions look a text up by id and run it through fillText; listedNames makes one string that
 * can serve as such a value.
 */
#include "tool/services/lang/text_fill.h"

#include <cstdint>
#include <vector>

#include "tool/services/lang/language.h"

namespace tev::services {

std::string fillText(std::string_view text, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> parts(values);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '%' at the very end is copied as it is; this test also keeps text[i + 1] in range.
    if (c != '%' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const char next = text[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < parts.size()) {
      out += parts[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      // Only the '%' is copied here and the next pass copies the character after it, so "%7" with
      // two values stays "%7".
      out += c;
    }
  }
  return out;
}

std::string csGetMsgTextFilled(std::int32_t id, std::initializer_list<std::string_view> values) {
  return fillText(csGetMsgText(id), values);
}

std::string csGetLangTextFilled(std::int32_t id, std::initializer_list<std::string_view> values) {
  return fillText(csGetLangText(id), values);
}

std::string listedNames(const std::vector<std::string>& names) {
  // Without the tables (a tool run on no data set) the names still part.
  std::string separator = csGetLangText(kTextListSeparator);
  if (separator.empty()) separator = ", ";
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? separator : std::string()) + names[i];
  return text;
}

}  // namespace tev::services
