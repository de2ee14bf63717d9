/*
 * Writes the bytes as hex in stored order, high digit first.
 */
#include "platform/automation/guid.h"

namespace tev::automation {

std::string Guid::toString() const {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text = "{";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Counts bytes, not characters: the dashes fall after 8, 12, 16 and 20 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(hex[bytes[i] >> 4]);
    text.push_back(hex[bytes[i] & 0x0F]);
  }
  text.push_back('}');
  return text;
}

}  // namespace tev::automation
