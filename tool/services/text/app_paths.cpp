/*
 * Builds the paths of the program's data and tests whether files and folders can be used.
 * Everything starts from programFolder; sub-paths are written with backslashes and turned into
 * native ones by nativeSubPath before they are appended. The folder override and the once-a-run
 * report of missing data are static state shared by these functions.
 */
#include "tool/services/text/app_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tev::services {
namespace {

std::filesystem::path& folderOverride() {
  static std::filesystem::path folder;
  return folder;
}

// If the link cannot be read, the current directory stands in.
std::filesystem::path executableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

// The folder as text without a trailing separator.
std::string folderText(const std::filesystem::path& folder) {
  // "/opt/tev//" becomes "/opt/tev", while the root "/" stays, as the loop stops at one character.
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The report of a missing data folder: written once a run.
struct DataFolderState {
  DataFolderReport report;
  bool reported = false;
};

DataFolderState& dataFolderState() {
  static DataFolderState state;
  return state;
}

// The path with its links followed as far as it exists, made absolute and
// without "." and ".." steps.
std::filesystem::path resolvedPathOf(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  // The fallback works on the text of the path alone, without following links.
  if (ec) full = std::filesystem::absolute(path, ec).lexically_normal();
  return full;
}

}  // namespace

// The first that is set wins: the override, then a non-empty TEV_DATA_DIR, then the executable's
// folder. An empty override counts as not set.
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

// No separator is added, so a sub-path must bring its own: with the folder /opt/tev, family 2 and
// "\PARAM\" give "/opt/tev/N6/PARAM/".
std::string dataPath(std::int32_t family, std::string_view subPath) {
  return folderText(programFolder()) + nativeSubPath(familyFolder(family)) + nativeSubPath(subPath);
}

std::string dialogFolder(std::int32_t family) {
  const std::string param = dataPath(family, "\\PARAM\\");
  // The first usable folder wins, from the most specific to the program folder; if none is usable,
  // the PARAM path is returned all the same.
  for (const std::string& folder : {param, dataPath(family, "\\"), csMakeAppPath("\\")}) {
    if (!boFolderMissing(folder)) return folder;
  }
  return param;
}

bool boShippedDataFile(const std::filesystem::path& path) {
  if (path.empty()) return false;
  // Both sides are resolved first, so links and ".." steps are followed before the path is judged
  // to lie inside the program folder.
  const std::filesystem::path inside = resolvedPathOf(path).lexically_relative(resolvedPathOf(programFolder()));
  auto step = inside.begin();
  if (inside.empty() || step == inside.end() || *step == "..") return false;
  const std::string first = step->string();
  if ("/" + first == nativeSubPath("\\RES")) return true;
  // Families 0 to 2 cover the three folder names. Under N6, "DAT/x" counts as shipped and
  // "PARAM/x" does not.
  for (std::int32_t family = 0; family <= 2; ++family) {
    if ("/" + first != nativeSubPath(familyFolder(family))) continue;
    ++step;
    return step != inside.end() && "/" + step->string() == nativeSubPath("\\DAT");
  }
  return false;
}

std::string csMakeAppPath(std::string_view subPath) { return folderText(programFolder()) + nativeSubPath(subPath); }

void vReportDataFolder(const std::filesystem::path& folder) {
  DataFolderState& state = dataFolderState();
  if (state.reported) return;
  // Set before the report is called, so a report that leads back here stops at the test above.
  state.reported = true;
  const std::string line = "TevH6st: data files are missing or unreadable in " + folder.string() +
                           " (the data folder " + folderText(programFolder()) +
                           " comes from the settings value DataFolder, else TEV_DATA_DIR, else the program's own folder)";
  if (state.report) {
    state.report(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void setDataFolderReport(DataFolderReport report) {
  DataFolderState& state = dataFolderState();
  state.report = std::move(report);
  // A newly set report starts afresh and can receive the message even if it was already written.
  state.reported = false;
}

bool boFolderMissing(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return true;
  // On a directory this permission is the right to enter it; a folder that exists but cannot be
  // entered counts as missing.
  return ::access(path.c_str(), X_OK) != 0;
}

bool boFileMissing(const std::filesystem::path& path) {
  // The file is really opened, so one that exists but cannot be read counts as missing too.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  struct stat info {};
  // A directory also opens for reading, so its type has to be checked separately.
  bool missing = ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
  ::close(fd);
  return missing;
}

}  // namespace tev::services
