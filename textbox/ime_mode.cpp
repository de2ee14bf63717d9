/*
 * Translates the IME mode between its number and its style text, in two independent mappings.
 */
#include "textbox/ime_mode.h"

#include "platform/automation/type_desc.h"

namespace tev::lumokit {

std::string imeStyleOf(std::int32_t mode) {
  switch (mode) {
    case 0: return "auto";
    case 1: return "active";
    case 2: return "inactive";
    case 3: return "disabled";
    default: return "";
  }
}

IMEModeConstants imeModeOf(std::string_view style) {
  using automation::namesEqual;
  if (namesEqual(style, "active")) return IMEModeConstants::active;
  if (namesEqual(style, "inactive")) return IMEModeConstants::inactive;
  if (namesEqual(style, "disabled")) return IMEModeConstants::Disabled;
  // "auto" has no test of its own and ends here, together with unknown texts.
  return IMEModeConstants::auto_;
}

}  // namespace tev::lumokit
