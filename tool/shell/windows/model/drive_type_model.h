#pragma once
// The drive-type dialog (frmDrvType) apart from its widgets: the six drive
// variants of offline work, the preselection by szParamDefName, OK, and
// vLoadDefFile, the connection sequence's load of the family's standard
// variant file.
//
// The chosen variant sets the drive family and interface, loads its
// parameter-definition file from the resource folder into the variant list
// (a failure is reported by the loader itself, and the dialog goes on as after
// a success) and becomes szParamDefName.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tev::model {
class ParamList;
}

namespace tev::windows {

class ShellAccess;

struct DriveVariant {
  std::string_view caption;
  std::int32_t family;       // wDriveFamily: 0 J6, 1 L6
  std::int32_t interface;    // wDriveInterface: 0 pulse, 1 CC-Link, 2 PROFIBUS-DP, 3 MECHATROLINK-II
};

inline constexpr std::array<DriveVariant, 6> kDriveVariants{{
    {"TevJ6 Pulse (500W/2kW)", 0, 0},
    {"TevJ6 Pulse (4kW)", 0, 0},
    {"TevJ6 Mechatrolink2", 0, 3},
    {"TevL6 I/O / CC-Link (500W/2kW)", 1, 1},
    {"TevL6 I/O / CC-Link (4kW)", 1, 1},
    {"TevL6 Profibus-DP", 1, 2},
}};

// The definition file of row `index` (the data model's variant files, in the
// same order), in the resource folder.
std::string_view variantFile(int index);

// The row whose file is `szParamDefName`; 0 for "" or any other text.
int preselectedVariant(std::string_view szParamDefName);

// The path of a variant file: the resource folder below the program folder.
std::filesystem::path variantFilePath(std::string_view file);

// OK on row `index`: empties the drive parameter list, sets family and
// interface, loads the row's file (its result is not examined) and keeps its
// name in szParamDefName.
void applyDriveVariant(int index, ShellAccess& access, model::ParamList& params);

// The family's standard variant file: "L6_STD1_PRMDEF.DEF" for family 1,
// "J6_STD1_PRMDEF.DEF" for any other; neither the drive parameter list nor
// szParamDefName changes.
std::string_view standardVariantFile(std::int32_t family);
// `family` is the drive globals' wDriveFamily.
void vLoadDefFile(model::ParamList& params, std::int32_t family);

}  // namespace tev::windows
