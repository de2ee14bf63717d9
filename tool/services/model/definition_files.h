#pragma once
// Loading the definition files of a drive family from its data folder
// (<program folder>/<J6|L6|N6>/DAT/) in the current language, and the drive
// variant files from the resource folder. Each loader returns 0 when the whole
// file was read and -1 on a read or conversion fault (a missing file too),
// without a message; the caller names the failed file group.
//
// Each loader comes twice: on an explicit model and source (tests, tools), and
// on the program's model with the current family folder and language.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tool/services/model/drive_model.h"
#include "tool/services/model/prm_def_file.h"

namespace tev::model {

// Where the definition files come from.
struct DefinitionSource {
  std::filesystem::path folder;  // the family's DAT folder
  std::int32_t language = 1;     // picks the J_, E_, C_ or T_ files
};

// The DAT folder of drive family `family` (dataPath) and `language`.
DefinitionSource definitionSource(std::int32_t family, std::int32_t language);
// "J_", "E_", "C_" or "T_" (E_ for any language other than 0, 2 and 3).
std::string languagePrefix(std::int32_t language);

// The text of a definition file, or false when it cannot be read.
bool readDefinitionText(const std::filesystem::path& file, std::string& text);

std::int32_t wLoadParamCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadMonitorCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadExtMonitorCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadParamGroupFile(DriveModel& model, const DefinitionSource& source, std::int32_t n);
void vLoadParamGroups(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadCommandCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadAlarmCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadAlarmKindType(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadLioInCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadLioOutCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadRegInCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadRegOutCsv(DriveModel& model, const DefinitionSource& source);
std::int32_t wLoadTableNameCsv(DriveModel& model, const DefinitionSource& source);

// One step of the start-up loading: the file group named in the failure
// message and its loader. The steps are in the order the main window loads them
// (PARAM, MON, ADDMON, PLIST, COM, ALARM, LIO_IN, LIO_OUT, REG_IN, REG_OUT,
// TABLE_NAME); the group loader never fails.
struct DefinitionLoadStep {
  std::string_view group;  // "Parameter Files", ...
  std::int32_t (*load)(DriveModel&, const DefinitionSource&);
};
const std::vector<DefinitionLoadStep>& definitionLoadSteps();

// The six variant files the drive-type dialog offers.
const std::vector<std::string_view>& variantFileNames();

}  // namespace tev::model
