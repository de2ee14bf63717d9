#include "tool/services/model/definition_text.h"

#include "tool/services/text/text_lines.h"

namespace tev::model {

std::vector<Fields> definitionLines(std::string_view text) {
  std::vector<Fields> out;
  for (const std::string& line : services::textLines<char>(text)) {
    if (services::isSkippedLine<char>(line)) continue;
    out.push_back(services::splitFields<char>(line));
  }
  return out;
}

std::vector<std::string> allLines(std::string_view text) { return services::textLines<char>(text); }

Fields splitLine(const std::string& line) { return services::splitFields<char>(line); }

std::string cleanField(const std::string& field) { return services::csCleanField<char>(field); }

}  // namespace tev::model
