#pragma once
// Text fields of the drive's frames (12 or 24 bytes in the system's ANSI code
// page, not necessarily NUL-terminated) and the strings the control hands to
// its callers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tev::link::control {

// The bytes up to the first NUL (at most the whole field), decoded from the
// ANSI code page.
std::u16string decodeTextField(std::span<const std::uint8_t> field);

// `text` in the ANSI code page, cut after field.size() bytes and padded with
// zero bytes.
void encodeTextField(std::u16string_view text, std::span<std::uint8_t> field);

}  // namespace tev::link::control
