/*
 * Loads and saves the program's settings through a settings::Store addressed by registry-style
 * keys. Loading reads the file into the store and then copies values into AppSettings, with a
 * default for each one that is absent. Saving loads the file first, overwrites the known values
 * and writes the whole store back. The kValues table drives both directions, so a value added
 * there is read and written without further code.
 */
#include "tool/services/config/app_settings.h"

#include <cstring>
#include <utility>

#include "platform/atomicfile/atomic_file.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/locale_language.h"
#include "tool/services/text/app_paths.h"

namespace tev::services {
namespace {

// Joins with one backslash, and adds none when there is no subkey: "A" and "B" give "A\B", "A"
// alone stays "A".
std::string keyOf(std::string_view keyPath, std::string_view subKey) {
  std::string key(keyPath);
  if (!subKey.empty()) {
    key += '\\';
    key += subKey;
  }
  return key;
}

std::int32_t readDword(const settings::Store& store, std::string_view subKey, std::string_view name,
                       std::int32_t fallback) {
  settings::Value v = varRegReadValue(store, kSettingsKey, subKey, name, kRegDword, fallback);
  // std::get throws on the wrong alternative; this holds because a kRegDword read gives an
  // integer, either from the store or from the integer fallback.
  return std::get<std::int32_t>(v);
}

// The eleven values in the order in which they are read and written.
struct ValueField {
  std::string_view name;
  // A pointer to member, so one loop can reach each field of whichever AppSettings it is given.
  std::int32_t AppSettings::*field;
  std::int32_t fallback;
};

constexpr std::array<ValueField, 11> kValues{{
    {"Corp", &AppSettings::wCorp, 0},
    {"Connect", &AppSettings::wConnectMode, 1},
    {"Language", &AppSettings::wLanguage, 1},  // fallback replaced by the locale default
    {"Port", &AppSettings::wComPort, 0},
    {"Ch", &AppSettings::wActiveCh, 0},
    {"T0", &AppSettings::wCommT0, 10},
    {"ParamNo", &AppSettings::wLastParamNo, 0},
    {"MonNo", &AppSettings::wLastMonNo, 300},
    {"ComNo", &AppSettings::wLastComNo, 0},
    {"OpeTable", &AppSettings::wLastOpeTable, 10},
    {"Kind", &AppSettings::wKindSetting, -1},
}};

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < static_cast<std::int32_t>(kWindowSlotCount); }

}  // namespace

// Writes only when the type code and the kind of value agree; otherwise it returns false and
// leaves the store alone. True means that the store took the value, while the file changes only
// with save().
bool boRegWriteValue(settings::Store& store, std::string_view keyPath, std::string_view subKey,
                     std::string_view valueName, std::int32_t type, const settings::Value& value) {
  bool isString = std::holds_alternative<std::string>(value);
  if ((type == kRegSz && isString) || (type == kRegDword && !isString)) {
    store.set(keyOf(keyPath, subKey), valueName, value);
    return true;
  }
  return false;
}

// The fallback comes back when the value is absent and also for a type code other than the two
// handled. Its kind is not checked against the type, so the caller must pass a matching one.
settings::Value varRegReadValue(const settings::Store& store, std::string_view keyPath, std::string_view subKey,
                                std::string_view valueName, std::int32_t type, const settings::Value& fallback) {
  std::string key = keyOf(keyPath, subKey);
  if (type == kRegDword) {
    if (auto v = store.getInt(key, valueName)) return *v;
  } else if (type == kRegSz) {
    if (auto v = store.getString(key, valueName)) return *v;
  }
  return fallback;
}

void vRegReadWindowRect(const settings::Store& store, std::int32_t slot, std::string_view keyPath,
                        std::string_view name, AppSettings& settings) {
  // A slot outside the table leaves the settings untouched. For a valid slot, each missing edge
  // reads as 0.
  if (!validSlot(slot)) return;
  auto read = [&](std::string_view value) {
    return std::get<std::int32_t>(varRegReadValue(store, keyPath, name, value, kRegDword, std::int32_t{0}));
  };
  settings.udWindowRects[static_cast<std::size_t>(slot)] =
      WindowRect{read("Left"), read("Top"), read("Width"), read("Height")};
}

void vRegWriteWindowRect(settings::Store& store, std::int32_t slot, std::string_view keyPath,
                         std::string_view name, const AppSettings& settings) {
  if (!validSlot(slot)) return;
  const WindowRect& rect = settings.udWindowRects[static_cast<std::size_t>(slot)];
  boRegWriteValue(store, keyPath, name, "Left", kRegDword, rect.left);
  boRegWriteValue(store, keyPath, name, "Top", kRegDword, rect.top);
  boRegWriteValue(store, keyPath, name, "Width", kRegDword, rect.width);
  boRegWriteValue(store, keyPath, name, "Height", kRegDword, rect.height);
}

void readSettings(const settings::Store& store, std::int32_t defaultLanguage, AppSettings& settings) {
  for (const ValueField& v : kValues) {
    // The language default depends on the system's locale, so it comes from the caller instead of
    // the table.
    std::int32_t fallback = v.field == &AppSettings::wLanguage ? defaultLanguage : v.fallback;
    settings.*v.field = readDword(store, {}, v.name, fallback);
  }
  for (std::int32_t slot : windowSlotOrder()) {
    vRegReadWindowRect(store, slot, kSettingsKey, windowSlotName(slot), settings);
  }
}

void writeSettings(settings::Store& store, const AppSettings& settings) {
  for (const ValueField& v : kValues) {
    boRegWriteValue(store, kSettingsKey, {}, v.name, kRegDword, settings.*v.field);
  }
  for (std::int32_t slot : windowSlotOrder()) {
    vRegWriteWindowRect(store, slot, kSettingsKey, windowSlotName(slot), settings);
  }
}

bool vLoadSettings(AppSettings& settings, std::string* diagnostic) {
  settings::Store store(settings::userFile());
  // A missing file leaves every value at its default; a damaged one keeps the
  // values of the lines that could be read.
  bool loaded = store.load();
  // A failed load still goes on: the settings are filled below from whatever the store holds, and
  // the caller learns of the failure from the result.
  if (!loaded && diagnostic) *diagnostic = store.lastError();
  readSettings(store, wGetLocaleLanguage(), settings);
  std::string folder = std::get<std::string>(
      varRegReadValue(store, kSettingsKey, {}, kDataFolderValue, kRegSz, std::string()));
  // The program folder changes only when the file names one.
  if (!folder.empty()) setProgramFolder(folder);
  return loaded;
}

bool vSaveSettings(const AppSettings& settings, std::string* error) {
  settings::Store store(settings::userFile());
  // Keep what else the file holds (port mappings and the like). A damaged file
  // keeps what could be read; the store copies it aside before replacing it.
  store.load();
  // The data folder is not among the values written here; it survives a save because the load
  // above brought it into the store.
  writeSettings(store, settings);
  bool ok = store.save();
  if (!ok && error) {
    // The most specific reason wins: the system's error text, then the read-only message, then the
    // store's own text. On success the caller's string is not touched.
    if (store.lastSystemError() != 0) {
      *error = std::strerror(store.lastSystemError());
    } else if (atomicfile::isReadOnly(store.file())) {
      *error = csGetMsgText(kMsgSettingsReadOnly);
    } else {
      *error = store.lastError();
    }
  }
  return ok;
}

}  // namespace tev::services
