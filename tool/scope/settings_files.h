#pragma once
// WAVESET.DAT and TRIGGER.DAT on disk: the folder they live in (read and
// written with the data-file helpers of tool/services/text/data_files.h).

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tool/services/text/data_files.h"

namespace tev::scope {

inline constexpr std::string_view kWaveSetFileName = "WAVESET.DAT";
inline constexpr std::string_view kTriggerSetFileName = "TRIGGER.DAT";

// The data folder's \DAT\ of drive family `family`.
std::filesystem::path scopeSettingsFolder(std::int32_t family);

}  // namespace tev::scope
