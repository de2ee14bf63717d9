#pragma once
// Why a file could not be written, in the user's language, from the result of
// the atomic write (platform/atomicfile): the file and the system's own
// reason ("No space left on device", "Read-only file system"), or that the
// file is read-only, has no name, or a folder of that name is in the way.
// The save commands show it under their "could not be written" message.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/atomicfile/atomic_file.h"

namespace tev::services {

inline constexpr std::int32_t kTextFileReadOnly = 7730;  // "The file "%1" is read-only."
inline constexpr std::int32_t kTextWriteNoName = 7731;   // "Cannot write "%1": no file name given."
inline constexpr std::int32_t kTextWriteFolder = 7732;   // "... a folder of that name is in the way."
inline constexpr std::int32_t kTextWriteFailed = 7733;   // "The file "%1" could not be written (%2)."

// The reason of a failed write of `target`.
std::string writeFailureText(const atomicfile::WriteResult& written, const std::filesystem::path& target);

}  // namespace tev::services
