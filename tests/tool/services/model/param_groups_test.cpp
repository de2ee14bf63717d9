// Parameter group files and the analog-monitor scale text.
#include "tool/services/model/param_groups.h"

#include <gtest/gtest.h>

#include "tests/tool/services/text_tables_fixture.h"

#include "tool/services/lang/language.h"
#include "tool/services/model/analog_scale.h"

namespace tev::model {
namespace {

// Checks two small parts of the model: parameter groups read from text and the scale text of an
// analog monitor. In a group text the first line switches the group on, the second holds its
// titles, and each further line adds one parameter number. The scale text puts a computed value
// into a template, which comes from the caller or from the language table.
TEST(ParamGroups, HeaderLinesAndNumbers) {
  ParamGroups groups;
  // Only the leading number of a line counts: "12 gain" gives 12 and "&H10" gives 16.
  ASSERT_EQ(groups.loadGroupText(3, "PLIST,ON\r\nTITLE,\"基本\",Basic,基本C,基本T\r\n1\r\n12 gain\r\n\r\n&H10\r\n"), 0);
  const ParamGroup& group = groups.udParamGroups[3];
  EXPECT_EQ(group.boEnabled, kFlagOn);
  EXPECT_EQ(group.csTitle[0], "基本");
  EXPECT_EQ(group.csTitle[1], "Basic");
  ASSERT_EQ(group.wNoCount, 4);
  EXPECT_EQ(group.wNos[1], 12);
  EXPECT_EQ(group.wNos[2], 0) << "an empty line adds 0";
  EXPECT_EQ(group.wNos[3], 16);

  ASSERT_EQ(groups.loadGroupText(4, "PLIST,on\r\nT\r\n"), 0);
  EXPECT_EQ(groups.udParamGroups[4].boEnabled, kFlagOff) << "ON must match exactly";
  EXPECT_EQ(groups.udParamGroups[4].csTitle[2], "");
}

TEST(ParamGroups, PresenceAndHighestGroup) {
  ParamGroups groups;
  groups.clearPresence();
  groups.markPresent(0);
  groups.markPresent(7);
  // The highest group marked, not the number of groups: 1 to 6 are absent.
  EXPECT_EQ(groups.wMaxParamGroup, 7);
  EXPECT_EQ(groups.udParamGroups[3].boPresent, kFlagOff);
  groups.markPresent(100);
  EXPECT_EQ(groups.udParamGroups[100].boPresent, kFlagOff) << "slot 100 is never filled";
}

TEST(ParamGroups, BoundsAndFaults) {
  ParamGroups groups;
  std::string text = "P,ON\r\nT,a,b,c,d\r\n";
  for (int i = 0; i < kDefSlots + 4; ++i) text += std::to_string(i) + "\r\n";
  EXPECT_EQ(groups.loadGroupText(1, text), 0);
  EXPECT_EQ(groups.udParamGroups[1].wNoCount, kDefSlots);
  // The four numbers beyond the last slot are counted as rejected, and the load still gives 0.
  EXPECT_EQ(groups.wRejectedEntries, 4);
  // 1e12 does not fit a 32-bit number, which is a fault that fails the load, unlike a surplus
  // line.
  EXPECT_EQ(groups.loadGroupText(2, "P,ON\r\nT\r\n1e12\r\n"), -1);
  EXPECT_EQ(groups.loadGroupText(100, "P,ON\r\n"), -1);
}

TEST(AnalogScale, ValuesAndTexts) {
  // Shift 8 gives 2^8 * 1.5625 = 400. The value fills a field of eight characters, aligned right,
  // in place of $$$, which explains the second blank after FS.
  EXPECT_EQ(analogScaleText(1, 8, 1, "FS $$$A"), "FS  400.000 A");
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t shift;
    std::int32_t ratio;
    const char* text;
  };
  // Kind 2 gives 400 / 4.8 = 83.333, and kind 7 with ratio 4 gives 400 / 4 = 100. Shift 20 gives
  // 1638400.000, which is cut to "1638400." and then loses the point. A ratio of 0, an unknown
  // kind or an overflow gives an empty text.
  const Case cases[] = {
      {"kind 2 divides by 4.8", 2, 8, 1, "  83.333 u"},
      {"kind 3", 3, 12, 1, " 156.250 u"},
      {"kind 7 by the ratio", 7, 8, 4, " 100.000 u"},
      {"kind 7 with ratio 0", 7, 8, 0, ""},
      {"kind 8 with ratio 0", 8, 8, 0, ""},
      {"kind 0", 0, 8, 1, ""},
      {"kind 11", 11, 8, 1, ""},
      {"a long value is cut to eight characters", 1, 18, 1, "409600.0 u"},
      {"a cut that ends in the point drops it", 1, 20, 1, " 1638400 u"},
      {"eight digits fill the field", 1, 24, 1, "26214400 u"},
      {"overflowing shift", 1, 5000, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(analogScaleText(c.kind, c.shift, c.ratio, "$$$u"), c.text) << c.name;
  // The text numbers do not rise with the kind: kind 9 has the lower one.
  EXPECT_EQ(analogScaleTextId(9), 4512);
  EXPECT_EQ(analogScaleTextId(8), 4513);
}

class AnalogScaleTexts : public services::TextTablesTest {};

TEST_F(AnalogScaleTexts, UsesTheTextOfTheCurrentLanguage) {
  // 4510 is the text number for kind 1. The two templates differ, so the result shows which
  // language was read.
  texts.lang.set(services::kLanguageJapanese, 4510, "FS $$$A");
  texts.lang.set(services::kLanguageEnglish, 4510, "Full $$$V");
  settings.wLanguage = services::kLanguageJapanese;
  EXPECT_EQ(csGetAnalogScaleText(1, 8, 1), "FS  400.000 A");
  // Kind 0 has no scale, so the result is empty.
  EXPECT_EQ(csGetAnalogScaleText(0, 8, 1), "");
  settings.wLanguage = services::kLanguageEnglish;
  EXPECT_EQ(csGetAnalogScaleText(1, 8, 1), "Full  400.000 V");
}

}  // namespace
}  // namespace tev::model
