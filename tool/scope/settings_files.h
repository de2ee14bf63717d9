#pragma once
// WAVESET.DAT and TRIGGER.DAT on disk: the folder they live in, a bounded
// whole-file read and a write that creates the folder and never loses the old
// file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tev::scope {

inline constexpr std::string_view kWaveSetFileName = "WAVESET.DAT";
inline constexpr std::string_view kTriggerSetFileName = "TRIGGER.DAT";

// The data folder's \DAT\ of drive family `family`.
std::filesystem::path scopeSettingsFolder(std::int32_t family);

// The first `limit` bytes of a file (all of it when shorter); nullopt when the
// file is missing (a folder counts as missing) or cannot be read.
std::optional<std::string> readSettingsFile(const std::filesystem::path& path, std::size_t limit);

// Writes `bytes` as file `name` in `folder`, creating the folder (and the
// folders above it) when it is missing. The old file stays as it was unless the
// new one is complete. 0, or -1 with the reason in `error` when given.
std::int32_t writeSettingsFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes,
                               std::string* error = nullptr);

}  // namespace tev::scope
