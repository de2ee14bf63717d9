// The DIGITAL CH dialog without widgets: what it shows of the exchange
// buffers, and what OK and Cancel leave in them.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

#include "tool/scope/digital_channel_model.h"

namespace tev::scope {
namespace {

// Runs the dialog's model as a round trip over one shared Oscillo. fill puts raw enable bytes and
// bit numbers into the exchange buffers, load copies them into the controls, clicks change rows,
// and ok writes the rows back, while after cancel the buffers hold what they held before. boRet
// tells how the dialog ended: load sets it to 0, and ok sets it to kFlagOn.
class DigitalModelTest : public ::testing::Test {
 protected:
  void fill(std::array<std::uint8_t, kBitSlots> on, std::array<std::int32_t, kBitSlots> no) {
    scope->boDigitalBitOn = on;
    scope->wDigitalBitNo = no;
  }
  // Must stay declared before model: members are initialised in declaration order, and model's
  // initialiser dereferences this pointer.
  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
  DigitalChannelModel model{*scope};
};

TEST_F(DigitalModelTest, LoadShowsTheBuffersAndTheSourceText) {
  // Row 2 holds 1 instead of kFlagOn, so a non-zero byte of another value must also show as
  // checked. Row 7 holds 31, the last number the list can show.
  fill({kFlagOn, 0, 1, 0, 0, 0, 0, kFlagOn}, {0, 1, 2, 3, 4, 5, 6, 31});
  model.csSource = "#342  Torque";
  // Set first so that the 0 expected below can only come from load.
  model.boRet = kFlagOn;
  model.load();
  const DigitalChannelControls& k = model.controls();
  EXPECT_EQ(model.boRet, 0);
  EXPECT_EQ(k.lblParam, "#342  Torque");
  EXPECT_EQ(k.chkBit, (std::array<bool, kBitSlots>{true, false, true, false, false, false, false, true}));
  EXPECT_EQ(k.cmbBitEnabled, k.chkBit);
  EXPECT_EQ(k.cmbBit, (std::array<std::int32_t, kBitSlots>{0, 1, 2, 3, 4, 5, 6, 31}));
}

TEST_F(DigitalModelTest, CancelLeavesTheBuffersAsFilled) {
  // The 7 is a marker: a row rewritten from its check box could only hold 0 or kFlagOn.
  fill({kFlagOn, 7, 0, 0, 0, 0, 0, 0}, {9, 10, 11, 12, 13, 14, 15, 16});
  const auto on = scope->boDigitalBitOn;
  const auto no = scope->wDigitalBitNo;
  model.load();
  model.chkBitClick(0, false);
  model.chkBitClick(5, true);
  model.cmbBitClick(5, 30);
  model.cancel();
  EXPECT_EQ(model.boRet, 0);
  EXPECT_EQ(scope->boDigitalBitOn, on) << "7 stays 7, not 255";
  EXPECT_EQ(scope->wDigitalBitNo, no);
}

TEST_F(DigitalModelTest, UncheckedRowKeepsItsBitNumberAndOkReturnsIt) {
  fill({kFlagOn, kFlagOn, 0, 0, 0, 0, 0, 0}, {3, 8, 0, 0, 0, 0, 0, 0});
  model.load();
  // Unchecking disables the list but does not clear its number, so the 8 can travel through ok and
  // the next load.
  model.chkBitClick(1, false);
  EXPECT_FALSE(model.controls().cmbBitEnabled[1]);
  EXPECT_EQ(model.controls().cmbBit[1], 8);
  model.ok();
  EXPECT_EQ(model.boRet, kFlagOn);
  EXPECT_EQ(scope->boDigitalBitOn[1], 0);
  EXPECT_EQ(scope->wDigitalBitNo[1], 8);
  // Opened again: the number in the disabled list.
  model.load();
  EXPECT_FALSE(model.controls().chkBit[1]);
  EXPECT_FALSE(model.controls().cmbBitEnabled[1]);
  EXPECT_EQ(model.controls().cmbBit[1], 8);
}

TEST_F(DigitalModelTest, RowsMayShareASourceBit) {
  // Empty braces zero both arrays, so the six rows that are not clicked must come back as 0.
  fill({}, {});
  model.load();
  for (std::size_t row : {2u, 6u}) {
    model.chkBitClick(row, true);
    model.cmbBitClick(row, 12);
  }
  model.ok();
  EXPECT_EQ(scope->boDigitalBitOn, (std::array<std::uint8_t, kBitSlots>{0, 0, kFlagOn, 0, 0, 0, kFlagOn, 0}));
  EXPECT_EQ(scope->wDigitalBitNo[2], 12);
  EXPECT_EQ(scope->wDigitalBitNo[6], 12);
}

struct OutOfRangeCase {
  const char* name;
  std::int32_t stored;
};
void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

// DigitalModelTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class DigitalOutOfRangeTest : public DigitalModelTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(DigitalOutOfRangeTest, ShowsNoSelectionAndOkReturnsTheStoredNumber) {
  const std::int32_t stored = GetParam().stored;
  // Both rows hold the same bad number. Row 0 is never clicked and must return it unchanged, while
  // row 1 gets a new choice, 4, which must replace it.
  fill({kFlagOn, kFlagOn, 0, 0, 0, 0, 0, 0}, {stored, stored, 0, 0, 0, 0, 0, 0});
  model.load();
  EXPECT_EQ(model.controls().cmbBit[0], -1);
  model.cmbBitClick(1, 4);
  model.ok();
  EXPECT_EQ(scope->wDigitalBitNo[0], stored) << "never -1";
  EXPECT_EQ(scope->wDigitalBitNo[1], 4);
  EXPECT_EQ(scope->boDigitalBitOn[0], kFlagOn);
}

INSTANTIATE_TEST_SUITE_P(Numbers, DigitalOutOfRangeTest,
                         ::testing::Values(OutOfRangeCase{"ThirtyTwo", 32}, OutOfRangeCase{"MinusOne", -1},
                                           OutOfRangeCase{"Large", 1000000}),
                         [](const ::testing::TestParamInfo<OutOfRangeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DigitalModelTest, PublicVariablesKeepTheirValuesAfterOk) {
  model.csSource = "src";
  model.hCh = 3;
  model.load();
  model.ok();
  EXPECT_EQ(model.boRet, kFlagOn);
  EXPECT_EQ(model.csSource, "src");
  EXPECT_EQ(model.hCh, 3);
}

}  // namespace
}  // namespace tev::scope
