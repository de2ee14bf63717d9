#pragma once
// Texts with variable parts: a text of the language tables names its parts
// "%1" to "%9", which fillText replaces by the given values in one pass (a
// value is never searched again, so a value holding "%2" stays as it is).
// "%%" stands for one "%"; a mark without a value is left as it stands.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tev::services {

std::string fillText(std::string_view text, std::initializer_list<std::string_view> values);

// The message (MSG) and user-interface (LANG) text of `id` in the current
// language with its parts filled.
std::string csGetMsgTextFilled(std::int32_t id, std::initializer_list<std::string_view> values);
std::string csGetLangTextFilled(std::int32_t id, std::initializer_list<std::string_view> values);

// Names listed for a text's part in the current language: "a, b, c" in
// English, "a、b、c" in Japanese (the separator is text 7778).
std::string listedNames(const std::vector<std::string>& names);
inline constexpr std::int32_t kTextListSeparator = 7778;

}  // namespace tev::services
