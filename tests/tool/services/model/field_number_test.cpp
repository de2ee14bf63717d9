// The leading number of a typed text: decimal, "&H" hexadecimal and "&O"
// octal, as the value boxes read it.

#include <gtest/gtest.h>

#include "tool/services/model/field_number.h"

namespace tev::model {
namespace {

TEST(LeadingValue, DecimalHexadecimalAndOctal) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12", 12},         {"  -7 mm", -7},    {"2.5", 2.5},        {"abc", 0},
      {"", 0},            {"&H10", 16},       {"&HFFFF", -1},      {"&H0000FFFF", 65535},
      {"&O10", 8},        {"&o17x", 15},      {"&O177777", -1},    {"&O0000177777", 65535},
      {"&O37777777777", -1}, {"&O", 0},       {"&O9", 0},          {"  &O7", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingValue(c.text), c.value) << c.text;
  EXPECT_EQ(roundToInt32(leadingValue("2.5")), 2) << "halves to even";
}

}  // namespace
}  // namespace tev::model
