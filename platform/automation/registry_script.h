#pragma once
// Registry scripts: how a library writes its classes into the class store
// (the HKEY_CLASSES_ROOT tree) and removes them again. A script reads like
// the tree it makes:
//
//   HKCR
//   {
//     TevTestComp.Counter.1 = s 'Counter Class'
//     {
//       CLSID = s '%CLSID%'
//     }
//     NoRemove CLSID
//     {
//       ForceRemove %CLSID% = s 'Counter Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//         MiscStatus = s '0' { 1 = s '132497' }
//       }
//     }
//   }
//
// A key is a name (bare, or quoted in single quotes) with an optional default
// value and an optional block of subkeys and named values ("val name = ...").
// Values are strings (s 'text') or 32-bit numbers (d 'number' or d number).
// In quotes, '' stands for one quote. %NAME% is replaced in names and values
// by the replacement of that name (%MODULE% is always the library's own
// path); %% is a percent sign; an unknown name is an error.
//
// Registering creates every key and sets every value; a ForceRemove key is
// first deleted with everything under it, so registering twice leaves one
// set. Unregistering removes exactly what the script made: a ForceRemove key
// goes with everything under it; a plain key loses the values the script set
// and then goes only when nothing else is left in it; a NoRemove key stays
// (its subkeys are still processed).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/hresult.h"
#include "platform/settings/store.h"

namespace tev::automation {

enum class KeyRemoval : std::uint8_t { Normal, NoRemove, ForceRemove };

struct ScriptKey {
  std::string name;
  KeyRemoval removal = KeyRemoval::Normal;
  std::optional<settings::Value> defaultValue;
  std::vector<std::pair<std::string, settings::Value>> values;  // named values
  std::vector<ScriptKey> subkeys;
};

using Replacements = std::map<std::string, std::string>;

// Parses a script; on failure returns false and says where and why in `error`.
bool parseRegistryScript(std::string_view text, const Replacements& replacements, std::vector<ScriptKey>& keys,
                         std::string* error);

// Apply parsed keys to a store (not saved).
void applyRegistration(settings::Store& store, const std::vector<ScriptKey>& keys);
void applyUnregistration(settings::Store& store, const std::vector<ScriptKey>& keys);

// Loads the store file, applies the keys (install: register, else
// unregister) and saves the file when anything changed. E_FAIL when the store
// cannot be read (a damaged store is left alone) or written.
HResult updateStore(const std::filesystem::path& storeFile, const std::vector<ScriptKey>& keys, bool install,
                    std::string* error = nullptr);

// Loads the store file, applies the script and saves the file. E_INVALIDARG
// for a script that does not parse, E_FAIL when the store cannot be read or
// written; `error` says why.
HResult registerScript(std::string_view script, const Replacements& replacements,
                       const std::filesystem::path& storeFile, std::string* error = nullptr);
HResult unregisterScript(std::string_view script, const Replacements& replacements,
                         const std::filesystem::path& storeFile, std::string* error = nullptr);

}  // namespace tev::automation
