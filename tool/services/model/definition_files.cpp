/*
 * Builds the path of each definition file, reads it as UTF-8 text and hands it to the matching
 * parser in DriveModel. Apart from wLoadParamGroupFile, a loader first resets the counts, names or
 * presence marks it is about to fill, then goes through loadWith, where a failed read and a parser
 * fault both come back as a result code. definitionLoadSteps lists loaders with one common
 * signature, so a caller can run them in turn on the same model and source.
 */
#include "tool/services/model/definition_files.h"

#include <cstdio>

#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"

namespace tev::model {
namespace {

// Used directly for files that are the same in each language; languageFile adds the prefix for the
// others.
std::filesystem::path fileIn(const DefinitionSource& source, std::string_view name) {
  return source.folder / std::string(name);
}

// Language 2 and "MON.CSV" give "C_MON.CSV" in the source folder.
std::filesystem::path languageFile(const DefinitionSource& source, std::string_view name) {
  return fileIn(source, languagePrefix(source.language) + std::string(name));
}

// Reads `file` and hands its text to `parse`; -1 when it cannot be read.
template <typename Parse>
std::int32_t loadWith(const std::filesystem::path& file, Parse parse) {
  // `parse` is not called when the read fails, so the model then keeps just what the loader had
  // reset. It runs before loadWith returns, which lets the callers' lambdas capture their locals
  // by reference.
  std::string text;
  if (!readDefinitionText(file, text)) return -1;
  return parse(text);
}

// Numbers below 10 get a leading zero: 3 gives "PLIST03.CSV".
std::string groupFileName(std::int32_t n) {
  char name[16];
  std::snprintf(name, sizeof name, "PLIST%02d.CSV", static_cast<int>(n));
  return name;
}

// Gives vLoadParamGroups, which returns nothing, the signature that DefinitionLoadStep::load
// needs. The constant 0 means that this step never reports a failure.
std::int32_t loadGroupsStep(DriveModel& model, const DefinitionSource& source) {
  vLoadParamGroups(model, source);
  return 0;
}

}  // namespace

DefinitionSource definitionSource(std::int32_t family, std::int32_t language) {
  return DefinitionSource{services::dataPath(family, "\\DAT\\"), language};
}

std::string languagePrefix(std::int32_t language) {
  switch (language) {
    case 0: return "J_";
    case 2: return "C_";
    case 3: return "T_";
    default: return "E_";
  }
}

// `text` is assigned only after a successful read; on false it still holds what the caller had in
// it.
bool readDefinitionText(const std::filesystem::path& file, std::string& text) {
  services::TextFileResult result = services::csReadTextFile(file);
  if (!result.ok) return false;
  text = result.utf8();
  return true;
}

std::int32_t wLoadParamCsv(DriveModel& model, const DefinitionSource& source) {
  // Reset before the read, so a missing file leaves an empty list and not the entries of the
  // family or language loaded before. The other loaders that reset a count do so first for the
  // same reason.
  model.params.wParamCsvCount = 0;
  return loadWith(languageFile(source, "PARAM.CSV"),
                  [&](const std::string& text) { return model.params.loadParamCsvText(text); });
}

std::int32_t wLoadMonitorCsv(DriveModel& model, const DefinitionSource& source) {
  model.monitors.wMonitorCsvCount = 0;
  return loadWith(languageFile(source, "MON.CSV"),
                  [&](const std::string& text) { return model.monitors.loadMonitorCsvText(text); });
}

std::int32_t wLoadExtMonitorCsv(DriveModel& model, const DefinitionSource& source) {
  model.monitors.wExtMonitorCount = 0;
  return loadWith(languageFile(source, "ADDMON.CSV"),
                  [&](const std::string& text) { return model.monitors.loadExtMonitorCsvText(text); });
}

// Does not touch the presence marks; vLoadParamGroups clears and sets them around this call.
std::int32_t wLoadParamGroupFile(DriveModel& model, const DefinitionSource& source, std::int32_t n) {
  return loadWith(fileIn(source, groupFileName(n)),
                  [&](const std::string& text) { return model.groups.loadGroupText(n, text); });
}

void vLoadParamGroups(DriveModel& model, const DefinitionSource& source) {
  // Clearing comes first, so a group whose file is absent from the new folder does not stay marked
  // from an earlier load.
  model.groups.clearPresence();
  for (std::int32_t n = 0; n < kGroupFiles; ++n) {
    // A missing group file is normal and is skipped without an error.
    if (services::boFileMissing(fileIn(source, groupFileName(n)))) continue;
    wLoadParamGroupFile(model, source, n);
    // The mark says that the file exists; the result of the load does not enter into it.
    model.groups.markPresent(n);
  }
}

std::int32_t wLoadCommandCsv(DriveModel& model, const DefinitionSource& source) {
  model.commands.wCommandCount = 0;
  return loadWith(languageFile(source, "COM.CSV"),
                  [&](const std::string& text) { return model.commands.loadCommandText(text); });
}

std::int32_t wLoadAlarmCsv(DriveModel& model, const DefinitionSource& source) {
  model.alarms.wAlarmCount = 0;
  return loadWith(languageFile(source, "ALARM.CSV"),
                  [&](const std::string& text) { return model.alarms.loadAlarmText(text); });
}

std::int32_t wLoadAlarmKindType(DriveModel& model, const DefinitionSource& source) {
  // This zeroes wAlarmCount as well as the kind and type counts, so alarms loaded earlier are no
  // longer counted. Call this loader before wLoadAlarmCsv, not after it.
  model.alarms.resetCounts();
  loadWith(fileIn(source, "ALARM_KIND.CSV"), [&](const std::string& text) { return model.alarms.loadKindText(text); });
  return loadWith(fileIn(source, "ALARM_TYPE.CSV"),
                  [&](const std::string& text) { return model.alarms.loadTypeText(text); });
}

std::int32_t wLoadLioInCsv(DriveModel& model, const DefinitionSource& source) {
  // Both extents are reset, since a block limit left from an earlier file would not fit the new
  // bit limit.
  model.io.hLioInMaxBlock = model.io.hLioInMaxBit = 0;
  return loadWith(fileIn(source, "LIO_IN.CSV"), [&](const std::string& text) { return model.io.loadLioInText(text); });
}

std::int32_t wLoadLioOutCsv(DriveModel& model, const DefinitionSource& source) {
  model.io.hLioOutMaxBlock = model.io.hLioOutMaxBit = 0;
  return loadWith(fileIn(source, "LIO_OUT.CSV"),
                  [&](const std::string& text) { return model.io.loadLioOutText(text); });
}

std::int32_t wLoadRegInCsv(DriveModel& model, const DefinitionSource& source) {
  model.io.wRegInMax = 0;
  return loadWith(fileIn(source, "REG_IN.CSV"), [&](const std::string& text) { return model.io.loadRegInText(text); });
}

std::int32_t wLoadRegOutCsv(DriveModel& model, const DefinitionSource& source) {
  model.io.wRegOutMax = 0;
  return loadWith(fileIn(source, "REG_OUT.CSV"),
                  [&](const std::string& text) { return model.io.loadRegOutText(text); });
}

std::int32_t wLoadTableNameCsv(DriveModel& model, const DefinitionSource& source) {
  // Here names are cleared instead of a count, so types that the new file does not list keep no
  // old name.
  model.tables.clearTypeNames();
  return loadWith(fileIn(source, "TABLE_NAME.CSV"),
                  [&](const std::string& text) { return model.tables.loadTableNameText(text); });
}

const std::vector<DefinitionLoadStep>& definitionLoadSteps() {
  // Built once, at the first call, and shared by later callers through the reference. The entry
  // with the empty group name is the parameter groups: its loader returns 0 in each case, so no
  // name is needed for a failure message.
  static const std::vector<DefinitionLoadStep> steps = {
      {"Parameter Files", &wLoadParamCsv},   {"Monitor Files", &wLoadMonitorCsv},
      {"ExtMonitor Files", &wLoadExtMonitorCsv}, {"", &loadGroupsStep},
      {"Command Files", &wLoadCommandCsv},   {"Alarm Files", &wLoadAlarmCsv},
      {"LIO in Files", &wLoadLioInCsv},      {"LIO out Files", &wLoadLioOutCsv},
      {"Reg in Files", &wLoadRegInCsv},      {"Reg out Files", &wLoadRegOutCsv},
      {"Table name Files", &wLoadTableNameCsv},
  };
  return steps;
}

const std::vector<std::string_view>& variantFileNames() {
  // The views point at string literals, which live as long as the program, so callers may keep
  // them.
  static const std::vector<std::string_view> names = {
      "J6_STD1_PRMDEF.DEF", "J6_STD3_PRMDEF.DEF", "J6_ML2_PRMDEF.DEF",
      "L6_STD1_PRMDEF.DEF", "L6_STD3_PRMDEF.DEF", "L6_PDP1_PRMDEF.DEF",
  };
  return names;
}

}  // namespace tev::model
