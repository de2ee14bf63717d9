/*
 * Finds the numbered preset files in a folder, reads their titles into the shared scope state and
 * turns that table into picker rows. The scan has to run before the fill, which goes by the
 * presence flags, titles and highest number the scan left.
 */
#include "tool/scope/scope_presets.h"

#include <cstdio>

#include "tool/services/text/app_paths.h"

namespace tev::scope {
namespace {

std::string twoDigits(std::int32_t number) {
  char text[16];
  // Two digits are a minimum: 7 gives 07, 100 would give 100.
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(number));
  return text;
}

}  // namespace

std::filesystem::path scopePresetPath(const std::filesystem::path& datFolder, std::int32_t number) {
  return datFolder / ("CLIST" + twoDigits(number) + ".CSV");
}

std::filesystem::path adjustPresetPath(const std::filesystem::path& datFolder) {
  return datFolder / kAdjustPresetFileName;
}

void vScanScopePresets(Oscillo& scope, const CondFileContext& context, const std::filesystem::path& datFolder,
                       std::int32_t wLanguage) {
  for (ScopePreset& preset : scope.udScopePresets) {
    preset.boPresent = kFlagOff;
    preset.csTitle.clear();
  }
  scope.wScopePresetMax = 0;
  const std::size_t variant = condTextVariant(wLanguage);
  for (std::int32_t i = 0; i < kScopePresetFiles; ++i) {
    const std::filesystem::path path = scopePresetPath(datFolder, i);
    if (services::boFileMissing(path)) continue;
    // Drops the previous file's data, so that a failed read cannot list this preset under that
    // file's title.
    vClearLoadedScopeData(scope);
    // A file that cannot be read is listed with what was parsed before.
    (void)wReadScopeCondFile(scope, context, path, true, false);
    ScopePreset& preset = scope.udScopePresets[static_cast<std::size_t>(i)];
    preset.boPresent = kFlagOn;
    preset.csTitle = scope.csLoadedTitle[variant];
    // With files 03 and 12 alone this ends at 12.
    if (i > scope.wScopePresetMax) scope.wScopePresetMax = i;
  }
  // The titles are taken; the loaded copy holds no preset after a scan.
  vClearLoadedScopeData(scope);
}

void vFillScopePresetList(const Oscillo& scope, model::ListRows& list) {
  list.rows.clear();
  // When no file was found the maximum is 0, so slot 0 is still tested and skipped as absent.
  for (std::int32_t i = 0; i <= scope.wScopePresetMax; ++i) {
    const ScopePreset& preset = scope.udScopePresets[static_cast<std::size_t>(i)];
    if (preset.boPresent == 0) continue;
    list.rows.push_back({"#" + twoDigits(i) + ":" + preset.csTitle, i});
  }
  list.selected = list.rows.empty() ? -1 : 0;
}

}  // namespace tev::scope
