// WAVESET.DAT and TRIGGER.DAT of the live settings.
#include "tool/scope/oscillo.h"

#include "platform/codepage/code_page.h"
#include "tool/scope/settings_files.h"

namespace tev::scope {

// The texts are encoded with the system's ANSI code page, the same one wLoadWaveSet decodes with.
std::int32_t Oscillo::wSaveWaveSet(std::int32_t family, SettingsWrite* report) const {
  const std::string bytes = encodeWaveSet(udScopeChannels, codepage::ansiCodePage(), report);
  return services::writeDataFile(scopeSettingsFolder(family), kWaveSetFileName, bytes);
}

std::int32_t Oscillo::wSaveTriggerSet(std::int32_t family) const {
  return services::writeDataFile(scopeSettingsFolder(family), kTriggerSetFileName, encodeTriggerSet(udScopeTrigger));
}

// Decoding goes straight into the live records, so the file must be read completely first:
// returning -1 before that step is what keeps the old settings after a failed read.
std::int32_t Oscillo::wLoadWaveSet(std::int32_t family, SettingsRead* report) {
  const auto bytes = services::readDataFile(scopeSettingsFolder(family) / kWaveSetFileName, kWaveSetMaxBytes);
  if (!bytes) return -1;
  const SettingsRead read = decodeWaveSet(*bytes, udScopeChannels, codepage::ansiCodePage());
  if (report) *report = read;
  return 0;
}

std::int32_t Oscillo::wLoadTriggerSet(std::int32_t family, SettingsRead* report) {
  const auto bytes = services::readDataFile(scopeSettingsFolder(family) / kTriggerSetFileName, kTriggerSetBytes);
  if (!bytes) return -1;
  // Fields past the end of a short file take their defaults.
  ScopeTriggerSetting trigger;
  applyTriggerDefaults(trigger);
  const SettingsRead read = decodeTriggerSet(*bytes, trigger);
  // Unlike the channel load, this one decodes into a local record and replaces the live one in a
  // single assignment.
  udScopeTrigger = trigger;
  // The report is written only after a successful read; on -1 the caller's object is unchanged.
  if (report) *report = read;
  return 0;
}

}  // namespace tev::scope
