#pragma once
// Internal to the codepage library: conversion of stateless multibyte
// charsets through the C library's iconv. Descriptors are not thread-safe, so
// each thread keeps its own, opened on first use and closed when the thread
// ends.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::codepage::detail {

// How many bytes at `pos` make up one undecodable character: a lead byte and a
// byte from the page's trail range are one (unassigned) character; a lead byte
// followed by anything else is a lone byte, so that an ASCII character after it
// survives. Returns at least 1 and never more than bytes.size() - pos.
using InvalidLength = std::size_t (*)(std::string_view bytes, std::size_t pos);

// Appends the UTF-16 of `bytes` in `charset` to `out`, adding one U+FFFD per
// invalid or truncated sequence to `out` and to `invalid`. Returns false, with
// nothing appended, when the charset cannot be opened.
bool iconvDecode(const char* charset, InvalidLength invalidLength, std::string_view bytes, std::u16string& out,
                 std::size_t& invalid);

// Appends the bytes of `codePoints` in `charset` to `out`; each code point the
// charset cannot hold (and kInvalidInput) becomes '?' and is counted in
// `unmappable`. Returns false, with nothing appended, when the charset cannot
// be opened.
bool iconvEncode(const char* charset, std::u32string_view codePoints, std::string& out, std::size_t& unmappable);

// Whether the charset can be opened for both directions.
bool iconvAvailable(const char* charset);

}  // namespace tev::codepage::detail
