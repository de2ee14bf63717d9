#pragma once
// Paths of the program's data files and the folder and file tests.
//
// The program folder holds the data set (RES/, J6/, L6/, N6/). It is, in this
// order: the folder set with setProgramFolder() (the settings value
// "DataFolder" sets it at start-up), the environment variable TEV_DATA_DIR, or
// the folder of the running executable.
//
// Sub-paths are written as the callers have always written them, with
// backslashes ("\DAT\", "\RES\"); they are turned into this system's
// separators. Paths are UTF-8 strings.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tev::services {

std::filesystem::path programFolder();
// An empty path removes the override.
void setProgramFolder(std::filesystem::path folder);

// "\J6" for family 0 and any family other than 1 and 2 (also -1, none),
// "\L6" for 1, "\N6" for 2.
std::string_view familyFolder(std::int32_t family);

// Program folder, family data folder of `family`, sub-path: the data path for
// family 1 and "\DAT\" is "<program folder>/L6/DAT/".
std::string dataPath(std::int32_t family, std::string_view subPath);

// The folder the file dialogs start in: the family's PARAM folder
// (dataPath(family, "\PARAM\")); while it is missing, the family's data
// folder, and while that is missing too, the program folder. A dialog given a
// missing folder would start in the working folder instead.
std::string dialogFolder(std::int32_t family);

// True when `path` lies in the data set the program ships and reads: its RES
// folder or a family's DAT folder (J6, L6, N6) of the program folder. A path
// through a symbolic link counts where the link leads. No save dialog
// proposes such a file: saving over it would replace the data the program
// runs on (and, run from the build tree, the repository's own file).
bool boShippedDataFile(const std::filesystem::path& path);

// Program folder followed by the sub-path ("\RES\"). Its callers only read
// from that folder, so a missing folder is not created: the reads find no file.
std::string csMakeAppPath(std::string_view subPath);

// A data file the program needs was looked for in `folder` and is missing or
// cannot be read. The first call of a run writes one line naming that folder and
// the data folder to the standard error stream, so that a user can mend the
// installation; later calls write nothing.
void vReportDataFolder(const std::filesystem::path& folder);
// Where that line goes (tests catch it); an empty function puts the standard
// error stream back. Either way the next call of vReportDataFolder writes again.
using DataFolderReport = std::function<void(const std::string& line)>;
void setDataFolderReport(DataFolderReport report);

// Sub-path with backslashes turned into this system's separators.
std::string nativeSubPath(std::string_view subPath);

// True when the folder does not exist or cannot be entered.
bool boFolderMissing(const std::filesystem::path& path);
// True when the file cannot be opened for reading (a folder counts as missing).
bool boFileMissing(const std::filesystem::path& path);

}  // namespace tev::services
