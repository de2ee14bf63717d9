#pragma once
// The IME mode of the text area's style and its IMEModeConstants value.

#include <cstdint>
#include <string>
#include <string_view>

#include "textbox/lumokit.h"

namespace tev::lumokit {

// "auto", "active", "inactive", "disabled" for 0 to 3; "" (no mode) otherwise.
std::string imeStyleOf(std::int32_t mode);
// The style text (any case) as a value: "active" 1, "inactive" 2,
// "disabled" 3, anything else 0.
IMEModeConstants imeModeOf(std::string_view style);

}  // namespace tev::lumokit
