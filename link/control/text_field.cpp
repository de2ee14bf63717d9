/*
 * Converts between fixed-size byte fields and UTF-16 strings through the system's ANSI code page,
 * with a NUL ending the text only where the field has room for one.
 */
#include "link/control/text_field.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage/code_page.h"

namespace tev::link::control {

std::u16string decodeTextField(std::span<const std::uint8_t> field) {
  // Without a NUL, `end` is the field's end and the whole field is decoded.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  const std::string_view bytes(reinterpret_cast<const char*>(field.data()),
                               static_cast<std::size_t>(end - field.begin()));
  return codepage::decodeToUtf16(codepage::ansiCodePage(), bytes).text;
}

void encodeTextField(std::u16string_view text, std::span<std::uint8_t> field) {
  const codepage::BytesResult encoded = codepage::encodeFromUtf16(codepage::ansiCodePage(), text);
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  // Encoded text of 15 bytes in a 12-byte field gives n = 12 and no NUL; 5 bytes leave seven zeros
  // from the fill.
  const std::size_t n = std::min(field.size(), encoded.bytes.size());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(encoded.bytes.data()), n, field.begin());
}

}  // namespace tev::link::control
