/*
 * Resolves the scope settings folder of a drive family through services::dataPath.
 */
#include "tool/scope/settings_files.h"

#include "tool/services/text/app_paths.h"

namespace tev::scope {

std::filesystem::path scopeSettingsFolder(std::int32_t family) { return services::dataPath(family, "\\DAT\\"); }

}  // namespace tev::scope
