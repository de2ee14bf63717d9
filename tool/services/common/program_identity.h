#pragma once
// The program's title and the settings key named after it.

#include <string_view>

namespace tev::services {

// The program's title: the name of its settings key and the title of its
// system message boxes.
inline constexpr std::string_view kProgramTitle = "TevH6 Support Tool";
// The settings key in the current user's tree: "Software\" and the title.
inline constexpr std::string_view kSettingsKey = "Software\\TevH6 Support Tool";

}  // namespace tev::services
