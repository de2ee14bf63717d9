#pragma once
// UTF-8 <-> UTF-16 for the automation layer's strings. Never fails: an
// ill-formed sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace tev::automation::detail {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace tev::automation::detail
