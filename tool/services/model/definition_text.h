#pragma once
// The line and field walk every definition-file parser shares: the text's
// lines (CR LF), empty lines and "#" lines skipped, each line split at every
// comma. Fields come uncleaned; each parser cleans the ones its format says.
// The CSV loaders run their rows through one loop with one set of rules for
// short lines, refused entries and conversion faults.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::model {

using Fields = std::vector<std::string>;

// The fields of every line that is neither empty nor a "#" line, in order.
std::vector<Fields> definitionLines(std::string_view text);

// What a loader made of one line.
enum class RowOutcome {
  Stored,   // the line's entry was taken
  Refused,  // the line was dropped (out of range, list full); the walk goes on
  Fault,    // a conversion fault: the load ends with -1
};

// The row loop of the definition-file loaders: walks the lines of
// `definitionLines`, refuses a line with fewer than `minFields` fields without
// handing it to `row`, and hands every other line to `row`. Every refused line
// adds 1 to `rejected`. A Fault ends the walk at once with -1; what the lines
// before it stored stays. After the last line the walk returns 0 when a line
// was stored, and -1 when none was: a file that gives no definition (no lines,
// or only lines that cannot be read, such as a damaged file's bytes) cannot be
// read, as an empty file cannot.
std::int32_t walkDefinitionRows(std::string_view text, std::size_t minFields, std::int32_t& rejected,
                                const std::function<RowOutcome(const Fields&)>& row);

// Every line of the text, empty and "#" lines included.
std::vector<std::string> allLines(std::string_view text);
// One line split at every comma.
Fields splitLine(const std::string& line);

// Surrounding quotes removed, "\c" a comma, trailing CR / LF removed.
std::string cleanField(const std::string& field);

}  // namespace tev::model
