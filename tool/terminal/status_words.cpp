/*
 * Cuts one field out of the status words and formats its number.
 */
#include "tool/terminal/status_words.h"

#include "tool/services/util/str_number.h"

namespace tev::terminal {

std::uint32_t fieldValue(const StatusField& field, const StatusWords& words) {
  const std::int32_t width = field.highBit - field.lowBit + 1;
  // Shifting 1u by 32 is undefined, hence the constant; bits 23 to 20 give width 4 and mask 0xF.
  const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
  return (words.word(field.word) >> field.lowBit) & mask;
}

std::string fieldText(std::uint32_t value) { return services::strSingle(static_cast<float>(value)); }

}  // namespace tev::terminal
