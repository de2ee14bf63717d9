#pragma once
// The parameter-definition file of a drive variant: a text in code page 932
// whose every byte is combined with a one-byte key by exclusive or, stored in
// the resource folder as <family>_<variant>_PRMDEF.DEF. Loading it fills the
// variant list of the parameter list and runs the merge.
//
// The text is C-like. The first non-empty line must hold the word "xaPrmDef".
// An entry is three lines (empty lines between them are skipped):
//   /* #012 ...            "/*" starts an entry; characters 5-7 hold the number
//     { 1, -100, 100, 0 },   two blanks and "{": a first value "0," drops the
//                            entry; fields 1-3 are minimum, maximum, default
//       "Name", 2, 1, 0, 1,  four blanks and a quote: the name between the
//                            quotes; field 2 is 0 for a hidden parameter,
//                            field 4 the range flag (fields 1-4: 0..255)
// Every other line is ignored. Numbers beyond the 129 slots are refused and
// counted. The key is obfuscation only; it is a setting whose default is the
// key of the installed sample files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/settings/store.h"
#include "tool/services/model/param_list.h"

namespace tev::model {

inline constexpr std::uint8_t kDefaultPrmDefKey = 0xA5;
// The settings value (under the program's settings key) that overrides the key.
inline constexpr std::string_view kPrmDefKeyValue = "PrmDefKey";
// A file of this many bytes or more is refused.
inline constexpr std::size_t kPrmDefMaxBytes = 32768;
inline constexpr std::string_view kPrmDefKeyword = "xaPrmDef";

std::uint8_t prmDefKey(const settings::Store& store);
// The key from the current user's settings file.
std::uint8_t prmDefKey();

// Every byte combined with the key: scrambles and descrambles alike.
std::string scrambleBytes(std::string_view bytes, std::uint8_t key);

struct ScrambledText {
  bool ok = false;
  std::u16string text;
  std::string fault;  // the fault's description when not ok
};
// Reads the whole file, descrambles it and converts it from code page 932.
ScrambledText csReadScrambledText(const std::filesystem::path& path, std::uint8_t key);

// The three entry-line parsers. A parser that meets a fault returns false and
// puts its description into `fault`.
std::int32_t wPrmDefNumber(std::u16string_view line);
bool vPrmDefRange(std::u16string_view line, std::int32_t& wMin, std::int32_t& wMax, std::int32_t& wDefault,
                  bool& defined, std::string& fault);
bool csPrmDefName(std::u16string_view line, std::uint8_t& boHidden, std::uint8_t& boRange, std::string& csName,
                  std::string& fault);

// Parses a descrambled text into the variant list (emptied first) and merges:
// 0, or -1 with the fault message (description, ":(", blank, lines counted).
std::int32_t parsePrmDefText(std::u16string_view text, ParamList& params, std::string& message);

using PrmDefMessage = std::function<void(std::string_view title, std::string_view text)>;
// Loads a variant file; a fault is handed to `onFault` (titled with the program
// title) and gives -1 without a merge. An empty `onFault` shows the program's
// plain system message.
std::int32_t wLoadPrmDefFile(ParamList& params, const std::filesystem::path& path, std::uint8_t key,
                             const PrmDefMessage& onFault = {});

}  // namespace tev::model
