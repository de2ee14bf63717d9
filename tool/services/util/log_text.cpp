/*
 * Builds the fixed-width columns of log lines, counting UTF-8 characters by their lead bytes.
 */
#include "tool/services/util/log_text.h"

namespace tev::services {
namespace {

constexpr std::size_t kLogNameWidth = 15;

bool isLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string fittedText(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isLeadByte(text[i])) {
      // Stopping only at the next lead byte keeps the last character's continuation bytes.
      if (chars == width) break;
      ++chars;
    }
    out += text[i];
  }
  out.append(width - chars, ' ');
  return out;
}

std::string rightColumn(std::string_view digits, std::size_t width, std::size_t gap) {
  // With width 3 and gap 1, "12" gets one blank; "123" also gets one and takes 4 places.
  const std::size_t blanks = digits.size() + gap > width ? gap : width - digits.size();
  return std::string(blanks, ' ').append(digits);
}

std::string writeLogHead(std::int32_t number, std::string_view name) {
  return "#" + rightColumn(std::to_string(number), 3) + "  " + fittedText(name, kLogNameWidth) + "    ";
}

}  // namespace tev::services
