#pragma once
// The line and field walk every definition-file parser shares: the text's
// lines (CR LF), empty lines and "#" lines skipped, each line split at every
// comma. Fields come uncleaned; each parser cleans the ones its format says.

#include <string>
#include <string_view>
#include <vector>

namespace tev::model {

using Fields = std::vector<std::string>;

// The fields of every line that is neither empty nor a "#" line, in order.
std::vector<Fields> definitionLines(std::string_view text);
// Every line of the text, empty and "#" lines included.
std::vector<std::string> allLines(std::string_view text);
// One line split at every comma.
Fields splitLine(const std::string& line);

// Surrounding quotes removed, "\c" a comma, trailing CR / LF removed.
std::string cleanField(const std::string& field);

}  // namespace tev::model
