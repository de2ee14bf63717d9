/*
 * Maps rows of the drive-variant table to definition files and loads them into a parameter list.
 * applyDriveVariant makes a row the current choice in the shell as well, while vLoadDefFile only
 * loads a family's standard file.
 */
#include "tool/shell/windows/model/drive_type_model.h"

#include "tool/services/common/drive_globals.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/prm_def_file.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {

std::string_view variantFile(int index) { return model::variantFileNames().at(static_cast<std::size_t>(index)); }

int preselectedVariant(std::string_view szParamDefName) {
  // No name and an unknown name both end at row 0, so the result does not tell whether a match was
  // found.
  if (szParamDefName.empty()) return 0;
  for (int i = 0; i < static_cast<int>(kDriveVariants.size()); ++i) {
    if (variantFile(i) == szParamDefName) return i;
  }
  return 0;
}

std::filesystem::path variantFilePath(std::string_view file) {
  return std::filesystem::path(services::csMakeAppPath("\\RES\\")) / std::string(file);
}

void applyDriveVariant(int index, ShellAccess& access, model::ParamList& params) {
  // An index outside the table returns before anything changes, so the list, the family and the
  // interface stay as they were.
  if (index < 0 || index >= static_cast<int>(kDriveVariants.size())) return;
  const DriveVariant& variant = kDriveVariants[static_cast<std::size_t>(index)];
  // The next merge builds the working list from the variant's definitions
  // rather than from a list once uploaded from a drive.
  params.vClearDriveParamList();
  access.drive().wDriveFamily = variant.family;
  access.setDriveInterface(variant.interface);
  const std::string_view file = variantFile(index);
  model::wLoadPrmDefFile(params, variantFilePath(file), model::prmDefKey());
  access.setParamDefName(std::string(file));
}

std::string_view standardVariantFile(std::int32_t family) {
  // Rows 3 and 0 are the first rows of family 1 and family 0 in kDriveVariants; reordering that
  // table or the file names changes what is loaded here.
  return family == 1 ? variantFile(3) : variantFile(0);
}

void vLoadDefFile(model::ParamList& params, std::int32_t family) {
  model::wLoadPrmDefFile(params, variantFilePath(standardVariantFile(family)),
                         model::prmDefKey());
}

}  // namespace tev::windows
