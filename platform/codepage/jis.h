#pragma once
// Internal to the codepage library: ISO-2022-JP with half-width katakana
// (Windows 50221), carried over the 932 table so that both pages map every
// JIS X 0208 character alike. The forms read and written are listed in
// code_page.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::codepage::detail {

// Append to `out`; return false (nothing appended) when the 932 table is not
// available on this system.
bool decodeJis(std::string_view bytes, std::u16string& out, std::size_t& invalid);
bool encodeJis(std::u32string_view codePoints, std::string& out, std::size_t& unmappable);

}  // namespace tev::codepage::detail
