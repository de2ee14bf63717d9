// Texts with variable parts: the marks are filled once, in one pass.

#include "tool/services/lang/text_fill.h"

#include <gtest/gtest.h>

namespace tev::services {
namespace {

struct FillRow {
  const char* name;
  const char* text;
  // The rows are initialised in place, so the array behind this list lives as long as the row; a
  // copied list would share it, not own it.
  std::initializer_list<std::string_view> values;
  const char* expected;
};

// Inserted values are not scanned again: "%1 and %2" with "%2" and "x" gives "%2 and x", not "x
// and x".
TEST(TextFill, EachMarkTakesItsValueOnce) {
  const FillRow rows[] = {
      {"in order", "Written: %1; not written: %2.", {"#0-#40", "#41-#99"}, "Written: #0-#40; not written: #41-#99."},
      {"out of order and twice", "%2 before %1, %2 again", {"a", "b"}, "b before a, b again"},
      {"a value holding a mark stays", "%1 and %2", {"%2", "x"}, "%2 and x"},
      {"a doubled percent", "100%% of %1", {"#8"}, "100% of #8"},
      {"a mark without a value stays", "%1 %3", {"a"}, "a %3"},
      {"a percent at the end", "50%", {}, "50%"},
      {"Japanese text around the marks", "パラメータ%1を書き込みました", {"#24"}, "パラメータ#24を書き込みました"},
  };
  for (const FillRow& row : rows) EXPECT_EQ(fillText(row.text, row.values), row.expected) << row.name;
}

}  // namespace
}  // namespace tev::services
