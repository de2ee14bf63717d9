#pragma once
// Internal to the codepage library: UTF-7 (RFC 2152), written out here because
// its handling of broken input must match the other decoders (replace, count,
// carry on), which the C library's converter does not do.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::codepage::detail {

// Appends the UTF-16 code units of `bytes` to `out` (lone surrogates are left
// for the caller to replace); counts invalid bytes and broken base64 runs.
void decodeUtf7(std::string_view bytes, std::u16string& out, std::size_t& invalid);

// Appends the UTF-7 of `codePoints` to `out`; kInvalidInput is written as
// U+FFFD and counted in `unmappable`.
void encodeUtf7(std::u32string_view codePoints, std::string& out, std::size_t& unmappable);

}  // namespace tev::codepage::detail
