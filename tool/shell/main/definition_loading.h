#pragma once
// Loading the drive definition files with the messages that name a failed file
// group: at start-up with its fallbacks, and again for the connected drive's
// family in phase 6 of the connection sequence.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tev::shell {

class ProgramContext;

struct DefinitionStep {
  std::string group;                    // the file group a failure names ("Monitor Files")
  std::function<std::int32_t()> load;   // 0 when the whole file was read
};

inline constexpr const char* kExtMonitorGroup = "ExtMonitor Files";
inline constexpr const char* kTableNameGroup = "Table name Files";
inline constexpr const char* kPhase6TableNameGroup = "Data Files";

// The program's steps: PARAM, MON, ADDMON, PLIST, COM, ALARM, LIO_IN, LIO_OUT,
// REG_IN, REG_OUT, TABLE_NAME into the context's model, each from the family
// folder and language current when it runs.
std::vector<DefinitionStep> programDefinitionSteps(ProgramContext& context);

using ShowFileMessage = std::function<void(const std::string& text)>;

// Start-up: runs the steps in order until all succeed. A failure shows the
// family-tagged message of its group and falls back: a family other than none
// and J6 becomes none (the default folder) and the language Japanese; otherwise
// a language other than Japanese becomes Japanese; otherwise, and whenever the
// extended-monitor file fails, the result is false: the program ends.
// `family` is the drive globals' wDriveFamily, `language` the settings' wLanguage.
bool loadDefinitionsAtStart(const std::vector<DefinitionStep>& steps, const ShowFileMessage& show,
                            std::int32_t& family, std::int32_t& language);

// Phase 6: one pass for the drive's family; a failure shows its message (the
// table-name file as "Data Files") and gives false: the program ends.
bool reloadFamilyDefinitions(const std::vector<DefinitionStep>& steps, const ShowFileMessage& show,
                             std::int32_t family);

}  // namespace tev::shell
