#pragma once
// A fixed list of 129 definitions with its count, and the steps that the
// parameter and the monitor lists share: reading a definition file of six
// fields and building a working entry in a merge.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/model/model_types.h"
#include "tool/services/model/value_tables.h"

namespace tev::model {

using DefArray = std::array<ParamDef, kDefSlots>;

// Index of the first of the `count` entries from `from` on with number `no`, or -1.
std::int32_t findDefIndex(const DefArray& list, std::int32_t count, std::int32_t no, std::int32_t from = 0);
const ParamDef* findDef(const DefArray& list, std::int32_t count, std::int32_t no);

// The next free slot (count grows), or nullptr when the list is full; a full
// list counts the refused entry in `rejected`.
ParamDef* nextDefSlot(DefArray& list, std::int32_t& count, std::int32_t& rejected);

// Reads "number,name,alias,unit,memo,graph" lines into `list` from slot 0: 0, or
// -1 on a number that is not a 16-bit integer (the lines before it stay).
// Lines with fewer than six fields and lines beyond the slots are refused and
// counted in `rejected`.
std::int32_t loadDefinitionText(std::string_view text, DefArray& list, std::int32_t& count, std::int32_t& rejected);

// The drive's names arrive in a text field of this many bytes (in the ANSI
// code page); a longer name is cut there.
inline constexpr std::size_t kDriveNameBytes = 12;

// The name a working entry takes for a drive's name: the definition file's
// entry `file` names it whole when the drive cut it at its field (the name
// fills the field, or the file's name cut there, its trailing blanks trimmed,
// is the drive's name); otherwise, and without a file entry or name, the
// drive's name.
std::string wholeDriveName(const std::string& driveName, const ParamDef* file);

// Whether a merge step writes the graph category (parameters do, monitors not).
enum class GraphField { Take, Leave };

// Appends to the working list the entry of drive entry `d`, completed from the
// first file entry of its number when `fileLoaded`: number, name (whole from
// the file when the drive cut it), hidden flag and limits from the drive;
// alias, unit, memo (and graph) from the file
// entry, or from the drive entry with empty memo and graph when the file has
// no such number; from the drive entry alone without a file.
void appendFromDrive(DefArray& working, std::int32_t& workingCount, const ParamDef& d, const DefArray& file,
                     std::int32_t fileCount, GraphField graph);
// Appends to the working list the hidden flag, number, name, alias, limits,
// unit, memo (and graph) of `f`.
void appendFromFile(DefArray& working, std::int32_t& workingCount, const ParamDef& f, GraphField graph);

// Appends one record of a drive's list upload: hidden flag, number and name,
// empty alias, unit and memo (and graph), limits 0; the drive value table takes
// the value and display form. False when the list is full (counted).
bool appendDriveEntry(DefArray& list, std::int32_t& count, std::int32_t& rejected, ValueTables& values,
                      std::uint8_t boHidden, std::int32_t no, const std::string& name, std::int32_t value,
                      std::int32_t dataExp, GraphField graph);

// Rebuilds the working list from the drive list, completed from the file list
// (appendFromDrive), copying each drive value (marked loaded when `markLoaded`).
void mergeDriveList(DefArray& working, std::int32_t& workingCount, const DefArray& drive, std::int32_t driveCount,
                    const DefArray& file, std::int32_t fileCount, ValueTables& values, GraphField graph,
                    bool markLoaded);
// Rebuilds the working list from the file list alone, each value set to 0.
void mergeFileList(DefArray& working, std::int32_t& workingCount, const DefArray& file, std::int32_t fileCount,
                   ValueTables& values, GraphField graph);

// The program's value of `no` takes the value and display form of the drive's;
// with `markLoaded` it is marked as loaded. Numbers outside the table are dropped.
void copyDriveValue(ValueTables& values, std::int32_t no, bool markLoaded);
// The program's value of `no` becomes `value` in decimal form.
void setValue(ValueTables& values, std::int32_t no, std::int32_t value);

}  // namespace tev::model
