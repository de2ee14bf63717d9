/*
 * Turns the text of a definition file into rows of raw fields and feeds them to a loader's
 * callback. The whole text is split before the first callback runs, so a fault stops the storing,
 * not the splitting.
 */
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

std::int32_t walkDefinitionRows(std::string_view text, std::size_t minFields, std::int32_t& rejected,
                                const std::function<RowOutcome(const Fields&)>& row) {
  bool stored = false;
  for (const Fields& fields : definitionLines(text)) {
    // Short rows stop here, so a callback may index fields 0 to minFields - 1 without checking the
    // size.
    const RowOutcome outcome = fields.size() < minFields ? RowOutcome::Refused : row(fields);
    if (outcome == RowOutcome::Fault) return -1;
    if (outcome == RowOutcome::Refused) ++rejected;
    stored = stored || outcome == RowOutcome::Stored;
  }
  // One stored row among two refused ones gives 0 with 2 added to `rejected`.
  return stored ? 0 : -1;
}

std::vector<std::string> allLines(std::string_view text) { return services::textLines<char>(text); }

Fields splitLine(const std::string& line) { return services::splitFields<char>(line); }

std::string cleanField(const std::string& field) { return services::csCleanField<char>(field); }

}  // namespace tev::model
