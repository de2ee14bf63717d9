#pragma once
// The frequency-response CSV file: one line per measured point of a
// frequency-response window's buffer, sixteen fields in FraRecord's order,
// after two header lines. The writer builds the whole text first and writes
// it through the atomic-write helper, so a failed save keeps the old file.
// The reader fills the buffer all or nothing: a file that does not read
// leaves the buffer as it was, and says why.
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

// SaveFile: 0 written, -1 failed (`error` then names the file and the
// system's reason in the UI language, services::writeFailureText; the old
// file stays).
std::int32_t SaveFile(const FraData& data, const std::filesystem::path& path, std::string* error = nullptr);

// boLoadFraCsv: true when the file was read; its points then replace the
// buffer's (cleared first). A file that is not read leaves the buffer as it
// was, and `why` (when given) says why in the UI language: the file does not
// open, is empty or is not text; its first lines are not the two header
// lines (compared field by field, without blanks around the fields, empty
// fields at the end and letter case); a point line (a later line whose first
// field is a number) holds fewer than sixteen fields, or one of its first
// sixteen fields is not a number or does not fit (32 bits for fields 1 to 5,
// a finite number for the others); the file holds no point, or more than the
// buffer holds. A later line whose first field is not a number (a note,
// another header line) is skipped, as are empty lines. Fields after the
// sixteenth are not read.
bool boLoadFraCsv(FraData& data, const std::filesystem::path& path, std::string* why = nullptr);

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
