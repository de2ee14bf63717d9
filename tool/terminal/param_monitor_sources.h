#pragma once
// The parameter monitor's sources, without Qt: the four numbers it streams
// (and a fifth carried through unchanged) as kept in M_PARAM.DAT, the entries
// its source lists offer, the number typed into a list, and the display
// format a source is shown in.
//
// M_PARAM.DAT: 20 bytes, five signed 32-bit little-endian integers, no
// header. A missing, unreadable or short file gives the defaults 340, 342,
// 370, 371 (and 0); a stored number outside 0 to 999 (no parameter or
// standard monitor has one) gives its slot's default.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tool/services/model/list_rows.h"

namespace tev::terminal {

inline constexpr std::string_view kSourceFileName = "M_PARAM.DAT";
inline constexpr std::size_t kSourceFileBytes = 20;

// Sources 0 to 3, then the carried fifth value.
using SourceNumbers = std::array<std::int32_t, 5>;
inline constexpr SourceNumbers kDefaultSources = {340, 342, 370, 371, 0};
inline constexpr std::int32_t kLastSourceNumber = 999;

SourceNumbers decodeSourceNumbers(std::string_view bytes);
std::string encodeSourceNumbers(const SourceNumbers& numbers);

// wLoadSourceNumbers: the numbers of `folder`/M_PARAM.DAT, or nothing when the
// file is missing or cannot be read.
std::optional<SourceNumbers> loadSourceNumbers(const std::filesystem::path& folder);
// wSaveSourceNumbers: writes them (creating the folder); 0, or -1.
std::int32_t saveSourceNumbers(const std::filesystem::path& folder, const SourceNumbers& numbers);

// A source list: the listed parameters, then the listed standard monitors
// (hidden entries only with bit 0x10 of `statusReg1`), "#034  alias" (the
// name when there is no alias); `select` is selected when listed. The names
// are the working lists': a name the drive cut at its 12-byte text field is
// whole there already.
model::ListRows sourceRows(const model::DriveModel& model, std::int32_t select, std::int32_t statusReg1);

// The numbers the four lists start with on this drive. A stored standard
// monitor that the drive's monitor list lacks (a default, say, on a drive of
// another build) gives way to the
// drive's first listed standard monitor that no other list starts with (its
// first listed parameter when no monitor is free, the first monitor again
// when every entry is in use); a monitor it has and any parameter number
// stay, shown or not (a hidden parameter is streamed though not listed).
// `standIn` tells which lists start with such a stand-in. The fifth value is
// carried unchanged.
SourceNumbers startingSources(const model::DriveModel& model, const SourceNumbers& stored, std::int32_t statusReg1,
                              std::array<bool, 4>& standIn);

// The numbers to store at close: a list that still shows its stand-in keeps
// the stored number, so that the choices made on a drive that has it are not
// lost to a drive that lacks it.
SourceNumbers numbersToStore(const SourceNumbers& chosen, const SourceNumbers& stored,
                             const std::array<bool, 4>& standIn);

// The first row, from the top, whose number in decimal begins with `typed`.
std::optional<std::size_t> typedRow(const model::ListRows& rows, std::string_view typed);

// The display format START takes for a source: the value table's for numbers
// it holds, decimal for any other number.
std::int32_t sourceFormat(const model::ValueTables& values, std::int32_t number);

}  // namespace tev::terminal
