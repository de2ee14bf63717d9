#pragma once
// The program's settings: eleven 32-bit values and the 25 window-rectangle
// slots, kept in the current user's settings store under
// "Software\TevH6 Support Tool". They are read once at start-up
// (vLoadSettings), changed in memory while the program runs, and written back
// once when the main window unloads (vSaveSettings).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/store.h"
#include "tool/services/common/program_identity.h"
#include "tool/services/config/window_rect.h"

namespace tev::services {

// A string value under the settings key that names the data folder (optional).
inline constexpr std::string_view kDataFolderValue = "DataFolder";

struct AppSettings {
  std::int32_t wCorp = 0;           // "Corp": brand; 1 selects the partner icon and texts
  std::int32_t wConnectMode = 1;    // "Connect": 1 one drive on channel 0, 0 channels 1..10
  std::int32_t wLanguage = 1;       // "Language": 0 J, 1 E, 2 simplified C, 3 traditional C
  std::int32_t wComPort = 0;        // "Port": COM port number, 0 none
  std::int32_t wActiveCh = 0;       // "Ch": channel in use
  std::int32_t wCommT0 = 10;        // "T0": communication cycle in ms
  std::int32_t wLastParamNo = 0;    // "ParamNo"
  std::int32_t wLastMonNo = 300;    // "MonNo"
  std::int32_t wLastComNo = 0;      // "ComNo"
  std::int32_t wLastOpeTable = 10;  // "OpeTable"
  std::int32_t wKindSetting = -1;   // "Kind": drive kind, set at connection
  WindowRects udWindowRects{};
};

// Registry-style value types of the two general functions.
inline constexpr std::int32_t kRegSz = 1;
inline constexpr std::int32_t kRegDword = 4;

// Writes a value to key path & "\" & sub-key (the key path alone when the
// sub-key is empty), creating the key. Type kRegSz takes a string, kRegDword a
// 32-bit number; any other type, or a value of the other kind, writes nothing
// and gives false.
bool boRegWriteValue(settings::Store& store, std::string_view keyPath, std::string_view subKey,
                     std::string_view valueName, std::int32_t type, const settings::Value& value);
// Reads a value of the given type, or `fallback` when the key or the value is
// missing or of another kind.
settings::Value varRegReadValue(const settings::Store& store, std::string_view keyPath, std::string_view subKey,
                                std::string_view valueName, std::int32_t type, const settings::Value& fallback);

// Reads the eleven values and the 24 named slots from `store`; a value that
// cannot be read gives its default (Language: `defaultLanguage`; each field of a
// slot: 0). Slot 16 is left as it is.
void readSettings(const settings::Store& store, std::int32_t defaultLanguage, AppSettings& settings);
// Writes the eleven values and the 24 named slots into `store`.
void writeSettings(settings::Store& store, const AppSettings& settings);

// Moves one slot between `settings` and the store's sub-key `name` of `keyPath`.
void vRegReadWindowRect(const settings::Store& store, std::int32_t slot, std::string_view keyPath,
                        std::string_view name, AppSettings& settings);
void vRegWriteWindowRect(settings::Store& store, std::int32_t slot, std::string_view keyPath,
                         std::string_view name, const AppSettings& settings);

// Start-up: reads the user's settings file into `settings`, the Language
// default taken from the system's country. A "DataFolder" value sets the
// program folder. A missing or damaged file gives the defaults; a damaged one
// also gives false and the store's diagnostic in `diagnostic`.
bool vLoadSettings(AppSettings& settings, std::string* diagnostic = nullptr);
// End: writes `settings` into the user's settings file, keeping whatever
// else the file holds. False when the file could not be written, with the
// reason in `error` as the user is told it: the system's own reason ("No space
// left on device"), that the file is read-only (message text
// kMsgSettingsReadOnly), or else the store's diagnostic.
bool vSaveSettings(const AppSettings& settings, std::string* error = nullptr);

// "The settings were not saved to "%1" (%2).": the file and the reason.
inline constexpr std::int32_t kMsgSettingsNotSaved = 140;
// "the file is read-only", the reason of a settings file the store refused.
inline constexpr std::int32_t kMsgSettingsReadOnly = 141;

}  // namespace tev::services
