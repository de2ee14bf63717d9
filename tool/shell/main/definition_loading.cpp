/*
 * Runs the definition load steps in order and, at the first failure, reports the folder and shows
 * a message for the file group. The start-up path then changes family or language and runs the
 * whole list again, while the later reload gives up after one failure. The steps read family and
 * language from the context, so the references given to loadDefinitionsAtStart must be those same
 * fields for a fallback to take effect.
 */
#include "tool/shell/main/definition_loading.h"

#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

namespace {

// The first step that fails, or null. A failure names the folder it searched
// on the standard error stream (once a run), beside the message it shows.
const DefinitionStep* firstFailure(const std::vector<DefinitionStep>& steps, std::int32_t family) {
  for (const DefinitionStep& step : steps) {
    if (step.load() != 0) {
      services::vReportDataFolder(services::dataPath(family, "\\DAT\\"));
      return &step;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<DefinitionStep> programDefinitionSteps(ProgramContext& context) {
  std::vector<DefinitionStep> steps;
  for (const model::DefinitionLoadStep& step : model::definitionLoadSteps()) {
    // The context is captured by reference and must outlive the steps.
    auto load = step.load;
    steps.push_back({std::string(step.group),
                     [load, &context] {
                       return load(context.driveModel(),
                                   model::definitionSource(context.drive.wDriveFamily, context.settings.wLanguage));
                     }});
  }
  return steps;
}

bool loadDefinitionsAtStart(const std::vector<DefinitionStep>& steps, const ShowFileMessage& show,
                            std::int32_t& family, std::int32_t& language) {
  // Two failed passes at most: family 3 with language 1 becomes -1 and 0, and a second failure
  // finds nothing left to change.
  for (;;) {
    const DefinitionStep* failed = firstFailure(steps, family);
    if (!failed) return true;
    show(services::csGetFamilyMsg(failed->group, family));
    if (failed->group == kExtMonitorGroup) return false;
    if (family != -1 && family != 0) {
      family = -1;
      if (language != 0) language = 0;
    } else if (language != 0) {
      language = 0;
    } else {
      return false;
    }
  }
}

bool reloadFamilyDefinitions(const std::vector<DefinitionStep>& steps, const ShowFileMessage& show,
                             std::int32_t family) {
  const DefinitionStep* failed = firstFailure(steps, family);
  if (!failed) return true;
  show(services::csGetFamilyMsg(failed->group == kTableNameGroup ? std::string(kPhase6TableNameGroup) : failed->group, family));
  return false;
}

}  // namespace tev::shell
