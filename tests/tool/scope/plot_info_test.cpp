// The plot window's information panel and markers as tables: the texts of
// each channel row and of the trigger block, the marks DrawHoz places, the
// marker geometry both ways, and the two sample texts of the cursor readouts.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tool/scope/oscillo.h"
#include "tool/scope/plot_info.h"

namespace tev::scope {
namespace {

// Stands in for the lookup of a monitor name and puts the source number in the text, so a test can
// tell which source was asked for.
std::string label(std::int32_t source) { return "mon" + std::to_string(source); }

// Calls the functions that turn the scope state into texts and marker places directly, without a
// window. Each test changes the state and asks again, since texts() builds a new result on every
// call.
class PlotInfoTest : public ::testing::Test {
 protected:
  // Also called by hand between table rows, so it has to reset every channel. Mode 2 is one that
  // shows the trigger, so a hidden trigger block in a test has some other cause than the mode.
  void SetUp() override {
    scope->udScopeChannels = {};
    scope->udScopeChannels[kMathChannel].boMath = kFlagOn;
    scope->udScopeTrigger.wTimeDiv = 100;
    scope->udScopeTrigger.wTrigMode = 2;
    scope->udScopeTrigger.wTrigEdge = 1;
    scope->udScopeTrigger.wTrigStyle = 1;
  }
  // Sets the source to 340 + c, so channel 0 is named mon340. The returned reference lets a test
  // turn the channel digital or converted afterwards; calling this again makes it analog once
  // more.
  ScopeChannelSetting& analog(std::size_t c, double unitDiv, double offset = 0.0, std::int32_t position = 5) {
    ScopeChannelSetting& ch = scope->udScopeChannels[c];
    ch.boOn = ch.boDisplay = kFlagOn;
    ch.boDigital = 0;
    ch.wSource = 340 + static_cast<std::int32_t>(c);
    ch.dUnitDiv = unitDiv;
    ch.dOffset = offset;
    ch.wPosition = position;
    return ch;
  }
  PlotInfoTexts texts() const { return plotInfoTexts(*scope, label, "2026/12/14 17:05"); }

  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
  PlotGeometry geometry;
};

TEST_F(PlotInfoTest, NoChannelShownHidesRowsTriggerAndMarks) {
  const PlotInfoTexts t = texts();
  EXPECT_EQ(t.lblDate, "2026/12/14 17:05");
  EXPECT_EQ(t.txtTime, "100msec/DIV");
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    EXPECT_FALSE(t.rowVisible[i]) << i;
    EXPECT_EQ(t.txtName[i], "---") << i;
    EXPECT_EQ(t.txtUnit[i], "---") << i;
    EXPECT_EQ(t.txtOffset[i], "---") << i;
  }
  // The mode would allow the trigger block, so it is hidden here because the trigger's channel is
  // not shown.
  EXPECT_FALSE(t.triggerVisible);
  const PlotMarkers m = plotMarkers(*scope, geometry);
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    EXPECT_FALSE(m.hozTop[i]) << i;
    EXPECT_FALSE(m.offTop[i]) << i;
  }
  EXPECT_FALSE(m.triggerTop);
  EXPECT_FALSE(m.trigBarLeft);
}

TEST_F(PlotInfoTest, AutoModeHidesTriggerBlockMarkAndLine) {
  analog(2, 1000);
  scope->udScopeTrigger.wTrigCh = 2;
  // CH3 is shown and is the trigger source, so only mode 0 can hide the block, the mark and the
  // line; the channel's own zero mark stays.
  scope->udScopeTrigger.wTrigMode = 0;
  EXPECT_FALSE(texts().triggerVisible);
  const PlotMarkers m = plotMarkers(*scope, geometry);
  EXPECT_TRUE(m.hozTop[2]);
  EXPECT_FALSE(m.triggerTop);
  EXPECT_FALSE(m.trigBarLeft);

  scope->udScopeTrigger.wTrigMode = 1;
  scope->udScopeTrigger.dTrigLevel = 1900;
  const PlotInfoTexts shown = texts();
  EXPECT_TRUE(shown.triggerVisible);
  EXPECT_EQ(shown.txtSource, "CH3 RISE");
  EXPECT_EQ(shown.txtLevel, "1900") << "a level as a plain number";
  const PlotMarkers marked = plotMarkers(*scope, geometry);
  // An assertion and not an expectation, because the next line dereferences the optional, which is
  // undefined when it is empty.
  ASSERT_TRUE(marked.triggerTop);
  EXPECT_EQ(*marked.triggerTop, *marked.hozTop[2] + kHozHeight + 15);
  EXPECT_TRUE(marked.trigBarLeft);
}

TEST_F(PlotInfoTest, TriggerSourceAndLevelTexts) {
  struct Row {
    const char* name;
    bool digital;
    std::int32_t edge;
    std::int32_t style;
    double level;
    std::int32_t bitSlot;
    bool converted;
    const char* source;
    const char* levelText;
  };
  // Edge 1 reads RISE and 0 reads FALL. For a digital source the level holds the bit number and
  // the line is the bit slot counted from 1, so level 17 with slot 3 gives Bit-17(Line:4). An
  // analog source ignores the slot and prints the level itself, converted or not.
  const std::vector<Row> rows = {
      {"digital rise", true, 1, 0, 17, 3, false, "CH2 RISE", "Bit-17(Line:4)"},
      {"digital fall", true, 0, 0, 17, 3, false, "CH2 FALL", "Bit-17(Line:4)"},
      {"analog plain", false, 1, 1, -250, 0, false, "CH2 RISE", "-250"},
      {"analog fraction", false, 0, 1, 2.5, 0, false, "CH2 FALL", "2.5"},
      {"converted", false, 1, 1, 12.25, 0, true, "CH2 RISE", "12.25"},
  };
  for (const Row& row : rows) {
    // Clears what the row before left in the channels, such as the digital and converted flags.
    SetUp();
    ScopeChannelSetting& ch = analog(1, 1000);
    ch.boDigital = row.digital ? kFlagOn : 0;
    ch.boConverted = row.converted ? kFlagOn : 0;
    ScopeTriggerSetting& t = scope->udScopeTrigger;
    t.wTrigCh = 1;
    t.wTrigEdge = row.edge;
    t.wTrigStyle = row.style;
    t.dTrigLevel = row.level;
    t.wTrigBit = row.bitSlot;
    t.wTrigPosi = 4;
    const PlotInfoTexts texts = this->texts();
    EXPECT_TRUE(texts.triggerVisible) << row.name;
    EXPECT_EQ(texts.txtSource, row.source) << row.name;
    EXPECT_EQ(texts.txtLevel, row.levelText) << row.name;
    EXPECT_EQ(texts.txtPosi, "4") << row.name;
  }
}

TEST_F(PlotInfoTest, ScaleAndOffsetTexts) {
  struct Row {
    double unitDiv;
    double offset;
    const char* unit;
    const char* offsetText;
  };
  // These texts have at least one decimal, so 1000 becomes 1000.0, whereas a trigger level of 1900
  // is printed without one. Small fractions keep their digits and large values do not switch to
  // exponents.
  const std::vector<Row> rows = {
      {0.005, 0.0, "0.005", "0.0"},
      {1000, -2.5, "1000.0", "-2.5"},
      {0.001, 0.123456, "0.001", "0.123456"},
      {500000000, 10, "500000000.0", "10.0"},
  };
  for (const Row& row : rows) {
    analog(0, row.unitDiv, row.offset);
    const PlotInfoTexts t = texts();
    EXPECT_EQ(t.txtUnit[0], row.unit);
    EXPECT_EQ(t.txtOffset[0], row.offsetText);
    EXPECT_TRUE(t.rowVisible[0]);
    EXPECT_EQ(t.txtName[0], "mon340");
  }
  // The scale and offset values remain in the channel; the digital flag alone replaces their
  // texts.
  scope->udScopeChannels[0].boDigital = kFlagOn;
  EXPECT_EQ(texts().txtUnit[0], "DIGITAL");
  EXPECT_EQ(texts().txtOffset[0], "---");
  scope->udScopeChannels[0].boDisplay = 0;
  EXPECT_FALSE(texts().rowVisible[0]) << "assigned but hidden";
  EXPECT_EQ(texts().txtName[0], "---");
}

TEST_F(PlotInfoTest, MathNameJoinsItsOperands) {
  struct Row {
    std::int32_t first;
    std::int32_t op;
    std::int32_t second;
    const char* name;
  };
  // Operators 0 to 3 are +, -, * and /, and the operands are zero-based channels. An operator
  // outside that range, such as 7, leaves both names joined with nothing between them.
  const std::vector<Row> rows = {
      {0, 1, 1, "CH1 - CH2"}, {2, 3, 3, "CH3 / CH4"}, {0, 0, 3, "CH1 + CH4"}, {1, 2, 2, "CH2 * CH3"}, {0, 7, 1, "CH1CH2"},
  };
  for (const Row& row : rows) {
    // Also writes a source of its own, so the operands have to be set after it.
    ScopeChannelSetting& math = analog(kMathChannel, 10);
    math.wSource = row.first;
    math.wOperator = row.op;
    math.wParam2 = row.second;
    EXPECT_EQ(texts().txtName[kMathChannel], row.name);
  }
  scope->udScopeChannels[kMathChannel].boDisplay = 0;
  EXPECT_EQ(texts().txtName[kMathChannel], "---");
}

TEST_F(PlotInfoTest, OffsetMarkOnlyForANonZeroAnalogOffset) {
  struct Row {
    double offset;
    bool digital;
    bool mark;
  };
  for (const Row& row : {Row{0.0, false, false}, Row{0.1, false, true}, Row{-3, false, true}, Row{0.1, true, false}}) {
    // The flag is set through the returned reference because analog() clears it on each call. The
    // last row has an offset of 0.1 and still no mark, as the channel is digital.
    analog(1, 1000, row.offset, 4).boDigital = row.digital ? kFlagOn : 0;
    const PlotMarkers m = plotMarkers(*scope, geometry);
    ASSERT_TRUE(m.hozTop[1]);
    EXPECT_EQ(m.offTop[1].has_value(), row.mark) << row.offset;
    if (row.mark) {
      // The offset mark sits directly on top of the zero mark, one mark height above it.
      EXPECT_EQ(*m.offTop[1], *m.hozTop[1] - kOffHeight);
    }
  }
}

TEST_F(PlotInfoTest, MarkerPlaceAndDropBothWays) {
  for (std::int16_t p = 0; p <= 10; ++p) {
    const std::int16_t top = wPositionToTop(geometry, 0, p);
    // Places are in twips, 15 to a pixel, so 14 * 15 moves the mark by 14 pixels. Feeding each
    // place back must return the same position, or a marker would shift when dropped where it
    // already was.
    EXPECT_EQ(top, geometry.chartTop + p * geometry.divisionHeight - kHozHeight + 14 * 15) << p;
    EXPECT_EQ(wTopToPosition(geometry, 0, top), p) << p;
  }
  struct Drop {
    std::int32_t top;
    std::int16_t position;
  };
  const std::int16_t zero = wPositionToTop(geometry, 1, 0);
  const std::int16_t ten = wPositionToTop(geometry, 1, 10);
  // Drops far beyond either end are held at 0 and 10. A drop 100 twips above the place of 10 still
  // counts as 10, so positions are not cut down to the division above, and the change from 0 to 1
  // falls between 220 and 230 twips.
  for (const Drop& d : {Drop{zero - 2000, 0}, Drop{-500, 0}, Drop{zero + 220, 0}, Drop{zero + 230, 1},
                        Drop{ten + 3000, 10}, Drop{ten - 100, 10}}) {
    EXPECT_EQ(wTopToPosition(geometry, 1, static_cast<std::int16_t>(d.top)), d.position) << d.top;
  }
}

TEST_F(PlotInfoTest, TriggerLineAtThePositionsDivision) {
  analog(3, 10);
  scope->udScopeTrigger.wTrigCh = 3;
  // 29.9 pixels (448.5 twips) per division from the plot's left edge at 375.
  struct Row {
    std::int32_t posi, left;
  };
  // 375 + 448.5 x position, as a whole number: position 1 gives 823.5, placed at 824, position 4
  // exactly 2169, and position 9 gives 4411.5, placed at 4412. Rounding the division itself first
  // would add up the error.
  for (const Row& r : {Row{0, 375}, Row{1, 824}, Row{4, 2169}, Row{9, 4412}}) {
    scope->udScopeTrigger.wTrigPosi = r.posi;
    const PlotMarkers m = plotMarkers(*scope, geometry);
    ASSERT_TRUE(m.trigBarLeft);
    EXPECT_EQ(*m.trigBarLeft, r.left) << r.posi;
  }
  scope->udScopeTrigger.wTrigCh = 0;
  EXPECT_FALSE(plotMarkers(*scope, geometry).trigBarLeft) << "the trigger channel is not shown";
}

TEST_F(PlotInfoTest, BitPatternReadsSlotSevenToZero) {
  ScopeChannelSetting& ch = analog(0, 1);
  ch.boDigital = kFlagOn;
  // Only slots 0 and 1 are in use, watching bits 3 and 31. Slot 7 comes first in the text, so the
  // six unused slots lead as stars and bit 31 stands before bit 3; the value 8 therefore ends in
  // LH.
  ch.boBitOn = {kFlagOn, kFlagOn, 0, 0, 0, 0, 0, 0};
  ch.wBitNo = {3, 31, 0, 0, 0, 0, 0, 0};
  struct Row {
    std::int32_t value;
    const char* pattern;
  };
  for (const Row& r : {Row{8, "******LH"}, Row{static_cast<std::int32_t>(0x80000008u), "******HH"}, Row{0, "******LL"},
                       Row{static_cast<std::int32_t>(0x80000000u), "******HL"}}) {
    EXPECT_EQ(csBitPattern(*scope, 0, r.value), r.pattern) << r.value;
  }
  ch.boBitOn.fill(kFlagOn);
  ch.wBitNo = {0, 1, 2, 3, 4, 5, 6, 7};
  // With slot n watching bit n, the text is the low byte in binary: 0xA5 is 1010 0101.
  EXPECT_EQ(csBitPattern(*scope, 0, 0xA5), "HLHLLHLH");
}

TEST_F(PlotInfoTest, SampleTexts) {
  ScopeChannelSetting& ch = analog(1, 1);
  ScopeChannelSamples& s = scope->udScopeShownBuf.channels[1];
  s.raw[10] = -1234;
  s.empty[10] = 0;
  s.raw[11] = 7;
  s.empty[11] = 0;
  // A value no sample here produces, so it shows whether the call wrote to its output.
  double value = 99.0;
  // Slot 9 is not written in this test, so the dash relies on a fresh Oscillo having its slots
  // marked empty.
  EXPECT_EQ(csSampleText(*scope, 1, 9, value), "-");
  EXPECT_EQ(value, 99.0) << "an empty slot leaves the value";
  EXPECT_EQ(csSampleText(*scope, 1, 10, value), "-1234");
  EXPECT_EQ(value, -1234.0);
  EXPECT_EQ(csSampleText(*scope, 1, 100, value), "-") << "slot 100 never holds a sample";
  ch.boConverted = kFlagOn;
  ch.udConvert.dMultiplier = 0.5;
  ch.dOffset = 100;  // the OFFSET is not in the value
  // 7 x 0.5 = 3.5; an offset of 100 would show up at once if it were mixed in. A converted value
  // has at least one decimal, hence -617.0 below, while a raw one is printed as an integer.
  EXPECT_EQ(csSampleText(*scope, 1, 11, value), "3.5");
  EXPECT_EQ(value, 3.5);
  EXPECT_EQ(csSampleText(*scope, 1, 10, value), "-617.0");
}

}  // namespace
}  // namespace tev::scope
