/*
 * Holds the logic of the auto-filter settings dialog apart from its widgets. activate() turns
 * settings into texts and flags, and ok() parses them back, all or nothing.
 * vEditAutoFilterSettings() wraps a dialog run, with udServoConfig carrying the values in and out.
 */
#include "tool/tuning/servo_config.h"

#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {

AutoFilterSettings defaultAutoFilterSettings() {
  AutoFilterSettings settings = TEVH6_AUTOFILTER_DEFAULT_SETTINGS;
  return settings;
}

AutoFilterSettings udServoConfig = TEVH6_AUTOFILTER_DEFAULT_SETTINGS;

void ServoConfigModel::activate(const AutoFilterSettings& settings) {
  // The box order here must match the indices read in ok().
  TextBox1[0] = wholeText(settings.wMA_Factor);
  TextBox1[1] = wholeText(settings.wMA_Factor_atFindNotch);
  TextBox1[2] = singleText(settings.fVelFreqMin);
  TextBox1[3] = singleText(settings.fVelFreqMax);
  TextBox1[4] = singleText(settings.fLagCompFreqHigh);
  TextBox1[5] = singleText(settings.fPhaseMargin);
  TextBox1[6] = singleText(settings.fTargetGainMargin);
  CheckBox1[0] = settings.boIsEnableLagComp != 0;
  CheckBox1[1] = settings.boIsEnableOptimizeVelFreq != 0;
}

std::optional<int> ServoConfigModel::ok(AutoFilterSettings& settings) {
  // Parsing fills a copy, so a bad box further down cannot leave the settings half changed.
  AutoFilterSettings read = settings;
  const auto whole = [&](int box, std::int32_t& into) {
    const std::optional<std::int32_t> v = textToLong(TextBox1[static_cast<std::size_t>(box)]);
    if (!v) return false;
    into = *v;
    return true;
  };
  const auto single = [&](int box, float& into) {
    return textToSingle(TextBox1[static_cast<std::size_t>(box)], into);
  };
  // Reading stops at the first bad box: if boxes 2 and 5 are both wrong, 2 is returned.
  if (!whole(0, read.wMA_Factor)) return 0;
  if (!whole(1, read.wMA_Factor_atFindNotch)) return 1;
  if (!single(2, read.fVelFreqMin)) return 2;
  if (!single(3, read.fVelFreqMax)) return 3;
  if (!single(4, read.fLagCompFreqHigh)) return 4;
  if (!single(5, read.fPhaseMargin)) return 5;
  if (!single(6, read.fTargetGainMargin)) return 6;
  // Checked is stored as -1, though activate() takes any nonzero value as checked.
  read.boIsEnableLagComp = CheckBox1[0] ? -1 : 0;
  read.boIsEnableOptimizeVelFreq = CheckBox1[1] ? -1 : 0;
  settings = read;
  wModalResult = kModalOk;
  return std::nullopt;
}

void vEditAutoFilterSettings(AutoFilterSettings& settings, const std::function<std::int32_t()>& showModal) {
  udServoConfig = settings;
  // After a cancel the caller's settings stay as they were, and the next edit overwrites
  // udServoConfig.
  if (showModal() == kModalOk) settings = udServoConfig;
}

}  // namespace tev::tuning
