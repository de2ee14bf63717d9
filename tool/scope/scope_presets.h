#pragma once
// The oscilloscope's presets: ready-made condition files delivered with the
// data set in the family data folder's \DAT\: CLIST00.CSV to CLIST99.CSV,
// offered in the preset picker, and CLIST_ADJUST.CSV, which the plot window
// loads while the servo tuning wizard is open. Their format is the condition
// file's (cond_file.h). UI thread only.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/services/model/list_rows.h"

namespace tev::scope {

inline constexpr std::int32_t kScopePresetFiles = 100;  // CLIST00 to CLIST99
inline constexpr std::string_view kAdjustPresetFileName = "CLIST_ADJUST.CSV";

// "CLIST" & the number as two digits & ".CSV" in `datFolder`.
std::filesystem::path scopePresetPath(const std::filesystem::path& datFolder, std::int32_t number);
// CLIST_ADJUST.CSV in `datFolder`.
std::filesystem::path adjustPresetPath(const std::filesystem::path& datFolder);

// Rebuilds `udScopePresets` and `wScopePresetMax` from the CLIST files in
// `datFolder` (the caller's scopeSettingsFolder(family)): each file present is read for
// its titles alone and listed with the title of the UI language `wLanguage`,
// also when the read fails (with the title parsed before the failure). No live
// setting changes; the loaded copy is left empty.
void vScanScopePresets(Oscillo& scope, const CondFileContext& context, const std::filesystem::path& datFolder,
                       std::int32_t wLanguage);

// Fills `list` anew with one row per present preset in number order,
// "#" & the number as two digits & ":" & the title, keeping the number (column
// 2 of a multi-column list, as the list fillers put it), and selects the first
// row; an empty list selects nothing.
void vFillScopePresetList(const Oscillo& scope, model::ListRows& list);

}  // namespace tev::scope
