#pragma once
// Small binary files of the program's data folders (settings kept between
// runs): a bounded whole-file read and a write that creates the folder and
// never loses the old file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tev::services {

// The first `limit` bytes of a file (all of it when shorter); nullopt when the
// file is missing (a folder counts as missing) or cannot be read.
std::optional<std::string> readDataFile(const std::filesystem::path& path, std::size_t limit);

// Writes `bytes` as file `name` in `folder`, creating the folder (and the
// folders above it) when it is missing. The old file stays as it was unless the
// new one is complete. 0, or -1 with the reason in `error` when given.
std::int32_t writeDataFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes,
                           std::string* error = nullptr);

}  // namespace tev::services
