#include "tool/services/text/app_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tool/services/common/drive_globals.h"

namespace tev::services {
namespace {

std::filesystem::path& folderOverride() {
  static std::filesystem::path folder;
  return folder;
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

// The folder as text without a trailing separator.
std::string folderText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::filesystem::path programFolder() {
  if (!folderOverride().empty()) return folderOverride();
  if (const char* env = std::getenv("TEV_DATA_DIR"); env && *env) return std::filesystem::path(env);
  return executableFolder();
}

void setProgramFolder(std::filesystem::path folder) { folderOverride() = std::move(folder); }

std::string_view familyFolder(std::int32_t family) {
  switch (family) {
    case 1: return "\\L6";
    case 2: return "\\N6";
    default: return "\\J6";
  }
}

std::string nativeSubPath(std::string_view subPath) {
  std::string out(subPath);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string dataPath(std::int32_t family, std::string_view subPath) {
  return folderText(programFolder()) + nativeSubPath(familyFolder(family)) + nativeSubPath(subPath);
}

std::string csDataPath(std::string_view subPath) { return dataPath(driveGlobals().wDriveFamily, subPath); }

std::string csMakeAppPath(std::string_view subPath, std::error_code* error) {
  std::string path = folderText(programFolder()) + nativeSubPath(subPath);
  std::error_code ec;
  if (boFolderMissing(path)) {
    std::filesystem::create_directory(path, ec);
  }
  if (error) *error = ec;
  return path;
}

bool boFolderMissing(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return true;
  return ::access(path.c_str(), X_OK) != 0;
}

bool boFileMissing(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  struct stat info {};
  bool missing = ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
  ::close(fd);
  return missing;
}

}  // namespace tev::services
