// The row loop of the definition-file loaders: which lines reach a loader's
// row handler, how refused lines are counted, and where a fault ends the walk.
#include "tool/services/model/definition_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev::model {
namespace {

struct RowCase {
  const char* name;
  std::string text;
  std::vector<std::string> handled;  // field 0 of each line the handler saw
  std::int32_t refused;              // lines added to the rejected count
  std::int32_t result;
};

TEST(DefinitionRows, WalkRules) {
  const std::vector<RowCase> cases = {
      {"empty text gives no definition", "", {}, 0, -1},
      {"comment and empty lines alone give no definition", "# a,b,c\r\n\r\n", {}, 0, -1},
      {"short lines alone give no definition", "a,b\r\n\x8e\xfa\x01\r\n", {}, 2, -1},
      {"refused rows alone give no definition", "skip,b,c\r\nskip,e,f\r\n", {"skip", "skip"}, 2, -1},
      {"comment and empty lines skipped, a blank before # is no comment",
       "# a,b,c\r\n\r\na,b,c\r\n #x,b,c\r\n",
       {"a", " #x"},
       0,
       0},
      {"a short line never reaches the handler", "a,b\r\nc,d,e\r\n", {"c"}, 1, 0},
      {"a short line with a bad number is refused, not a fault", "bad,b\r\nc,d,e\r\n", {"c"}, 1, 0},
      {"a refused row is counted and the walk goes on", "a,b,c\r\nskip,b,c\r\nd,e,f", {"a", "skip", "d"}, 1, 0},
      {"a fault ends the walk", "a,b,c\r\nbad,b,c\r\nd,e,f\r\nshort\r\n", {"a", "bad"}, 0, -1},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> handled;
    std::int32_t rejected = 2;  // counts of earlier loads stay
    const std::int32_t result = walkDefinitionRows(c.text, 3, rejected, [&](const Fields& fields) {
      handled.push_back(fields.at(0));
      if (fields[0] == "bad") return RowOutcome::Fault;
      return fields[0] == "skip" ? RowOutcome::Refused : RowOutcome::Stored;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(rejected, 2 + c.refused);
  }
}

}  // namespace
}  // namespace tev::model
