/*
 * Reads a file into memory up to a byte limit and writes one through atomicfile, with the tests of
 * app_paths.h run first and failures handed back as nullopt or -1.
 */
#include "tool/services/text/data_files.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/atomicfile/atomic_file.h"
#include "tool/services/text/app_paths.h"

namespace tev::services {

std::optional<std::string> readDataFile(const std::filesystem::path& path, std::size_t limit) {
  if (boFileMissing(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in pieces, so that nothing is set aside for bytes the file does not hold.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string bytes;
  // A limit of 100000 takes pieces of 65536 and 34464 bytes; a limit of 0 reads nothing and gives
  // an empty string, not nullopt.
  while (bytes.size() < limit) {
    const std::size_t want = std::min(kPiece, limit - bytes.size());
    const std::size_t had = bytes.size();
    bytes.resize(had + want);
    in.read(bytes.data() + had, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in.gcount());
    bytes.resize(had + got);
    // A short piece is the end of the file or a read error; the bad() test below tells them apart.
    if (got < want) break;
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::int32_t writeDataFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes,
                               std::string* error) {
  if (boFolderMissing(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Tested again because create_directories can report no error while the folder still cannot be
    // entered.
    if (ec || boFolderMissing(folder)) {
      if (error) *error = "cannot create " + folder.string() + (ec ? ": " + ec.message() : std::string());
      return -1;
    }
  }
  const atomicfile::WriteResult written = atomicfile::writeFile(folder / name, bytes);
  if (!written) {
    if (error) *error = written.error;
    return -1;
  }
  return 0;
}

}  // namespace tev::services
