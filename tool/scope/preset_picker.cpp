/*
 * Turns the preset files into a list, reads the selected one into the scope's loaded copy and
 * applies that copy on OK. After Load(), the first Activate() builds the list and passes its
 * selected row to select(), where later selections arrive directly. The preview is made from the
 * loaded copy, so the file is read before vShowPreset() runs. boLoaded_ links select() to ok(),
 * which acts only while it is set.
 */
#include "tool/scope/preset_picker.h"

#include "tool/scope/scope_flags.h"
#include "tool/scope/scope_presets.h"
#include "tool/services/util/number_pattern.h"

namespace tev::scope {
namespace {

constexpr char kNoChannel[] = "---";
constexpr std::string_view kConvertedLevelPattern = "#########0.########";
constexpr std::array<const char*, 4> kOperators = {"+", "-", "*", "/"};

std::string channelName(std::int32_t index) { return "CH" + std::to_string(index + 1); }

}  // namespace

PresetPreview vShowPreset(const Oscillo& scope, const SourceLabel& label, std::int32_t wLanguage) {
  PresetPreview p;
  p.txtMemo = scope.csLoadedMemo[condTextVariant(wLanguage)];
  for (std::size_t row = 0; row < kScopeChannels; ++row) {
    const ScopeChannelSetting& c = scope.udLoadedChannels[row];
    const bool math = row == kMathChannel;
    if (!isOn(c.boOn)) {
      p.txtName[row] = kNoChannel;
      if (math) {
        p.txtName[5] = kNoChannel;
        p.txtName[6].clear();
      }
      p.txtUnit[row] = kNoChannel;
      p.txtOffset[row] = kNoChannel;
      continue;
    }
    if (math) {
      // Operands are channel indexes counted from 0: wSource 0, wOperator 1 and wParam2 2 show
      // CH1, - and CH3 in boxes 4, 6 and 5. An operator outside 0 to 3 leaves its box empty.
      p.txtName[4] = channelName(c.wSource);
      p.txtName[6] = c.wOperator >= 0 && c.wOperator < 4 ? kOperators[static_cast<std::size_t>(c.wOperator)] : "";
      p.txtName[5] = channelName(c.wParam2);
    } else {
      // Calling an empty std::function would throw, so a missing label source gives an empty name.
      p.txtName[row] = label ? label(c.wSource) : std::string();
    }
    if (isOn(c.boDigital)) {
      p.txtUnit[row] = "DIGITAL";
      p.txtOffset[row] = kNoChannel;
    } else {
      p.txtUnit[row] = plainNumber(c.dUnitDiv);
      p.txtOffset[row] = plainNumber(c.dOffset);
    }
  }
  const ScopeTriggerSetting& t = scope.udLoadedTrigger;
  p.txtTime = std::to_string(t.wTimeDiv) + "msec/DIV";
  if (t.wTrigMode == 0) {
    p.txtSource = p.txtLevel = p.txtPosi = kNoChannel;
    return p;
  }
  // Guards the array index below as well as the name. Channel 1 with edge 1 gives "CH2 RISE"; a
  // channel out of range leaves only the edge.
  const bool known = t.wTrigCh >= 0 && t.wTrigCh < static_cast<std::int32_t>(kScopeSignalChannels);
  p.txtSource = (known ? channelName(t.wTrigCh) + " " : std::string()) + (t.wTrigEdge == 1 ? "RISE" : "FALL");
  const bool converted = known && isOn(scope.udLoadedChannels[static_cast<std::size_t>(t.wTrigCh)].boConverted);
  p.txtLevel = converted ? services::formatNumber(t.dTrigLevel, kConvertedLevelPattern) : plainNumber(t.dTrigLevel);
  p.txtPosi = std::to_string(t.wTrigPosi);
  return p;
}

PresetPicker::PresetPicker(Oscillo& scope, Env env) : scope_(scope), env_(std::move(env)) {}

void PresetPicker::Load() {
  boLoaded_ = 0;
  first_ = true;
  listEnabled_ = false;
}

bool PresetPicker::Activate() {
  if (!first_) return false;
  mute_ = true;
  const CondFileContext context = env_.condContext();
  vScanScopePresets(scope_, context, env_.datFolder, env_.wLanguage);
  vFillScopePresetList(scope_, list_);
  // Must come before select() below, which fills the copy again; the other way round the preset
  // just read would be lost.
  vClearLoadedScopeData(scope_);
  previewed_ = -1;
  mute_ = false;
  if (list_.selected >= 0) select(list_.selected);
  // With no preset file the list stays empty and disabled.
  listEnabled_ = !list_.rows.empty();
  first_ = false;
  return true;
}

void PresetPicker::select(std::int32_t row) {
  if (row < 0 || row >= static_cast<std::int32_t>(list_.rows.size())) return;
  list_.selected = row;
  const model::ListRow& entry = list_.rows[static_cast<std::size_t>(row)];
  tip_ = entry.label;
  if (mute_) return;
  // The entry's number, not its row, names the file, since the two differ when the numbers have
  // gaps.
  const std::int32_t n = entry.number;
  if (n == previewed_) return;
  const CondFileContext context = env_.condContext();
  if (wReadScopeCondFile(scope_, context, scopePresetPath(env_.datFolder, n), false, false) != 0) {
    boLoaded_ = 0;
    return;
  }
  previewed_ = n;
  preview_ = vShowPreset(scope_, env_.label, env_.wLanguage);
  boLoaded_ = kFlagOn;
}

void PresetPicker::ok() {
  if (!isOn(boLoaded_)) return;
  vApplyLoadedScopeData(scope_, env_.condContext(), false);
}

}  // namespace tev::scope
