#pragma once
// The frequency-response CSV file: one line per measured point of a
// frequency-response window's buffer, sixteen fields in FraRecord's order,
// after two header lines. The writer builds the whole text first and writes
// it through the atomic-write helper, so a failed save keeps the old file.
// The reader fills the buffer all or nothing: a file that does not read
// leaves the buffer empty, so nothing of it is drawn or used.
//
// Number texts: fields 1 to 5 plain decimal integers; fields 6 to 16 the
// data files' double form (services::strDouble: up to 15 significant digits,
// no 0 before the point, exponent form below 1E-4 and from 1E15). The
// reader rounds a fraction in an integer field to the nearest integer, halves
// to even.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tool/tuning/fra_record.h"

namespace tev::tuning {

inline constexpr std::string_view kCsvHeader1 = "Data,,,,,Data(Converted),,,,,Calc,,,,Result,";
inline constexpr std::string_view kCsvHeader2 =
    "F,ReRef,ImRef,ReTest,ImTest,F,ReRef,ImRef,ReTest,ImTest,RefMag,RefPhase,TestMag,TestPhase,Mag,Phase";
inline constexpr int kCsvFields = 16;

// The file's whole text: the header lines and one line per record from 0 up
// to the first whose dF is 0, each ending CR LF.
std::string fraCsvText(const FraData& data);
// One point's line without its line end.
std::string fraCsvLine(const FraRecord& record);

// SaveFile: 0 written, -1 failed (`error` then says why; the old file stays).
std::int32_t SaveFile(const FraData& data, const std::filesystem::path& path, std::string* error = nullptr);

// boLoadFraCsv: true when the file was read. The buffer is cleared first;
// on failure it stays empty (wFraCount 0, every dF 0). Lines that are empty
// or whose first field is not a number are skipped; a numeric line needs at
// least sixteen fields and further fields are ignored. A file of more points
// than the buffer holds is refused.
bool boLoadFraCsv(FraData& data, const std::filesystem::path& path);

// A field read as the reader reads it: a decimal number (optional blanks and
// sign, digits with an optional fraction, optional exponent), or none.
std::optional<double> csvNumber(std::string_view field);

// The save dialog's name completed with ".csv" unless its last four
// characters, in lower case, are ".csv".
std::string csvSaveName(const std::string& chosen);
// The bitmap beside a CSV file: the path without its last four characters,
// with its file name in lower case, followed by ".bmp". The folder stays as
// chosen.
std::string csvBitmapPath(const std::string& csvPath);
// The file name of a path: what follows its last separator ("/" or "\"), or the whole path.
std::string fileNameOf(const std::string& path);
// The last four characters in lower case.
std::string lowerTail4(std::string_view name);

}  // namespace tev::tuning
