/*
 * Compares two channel records member by member with non-fatal checks, so one run reports each
 * compared member that differs, those of the conversion record included.
 */
#pragma once
// Field-by-field comparison of channel records, so that a failure names the field.

#include <gtest/gtest.h>

#include "tool/scope/scope_records.h"

namespace tev::scope::testing {

// The channel's index is not known here, so a caller in a loop needs SCOPED_TRACE to name it. The
// doubles are compared exactly, and the two bit arrays each as a whole. A field added to the
// record is compared only once it has a line here.
inline void expectSameChannel(const ScopeChannelSetting& got, const ScopeChannelSetting& want) {
  EXPECT_EQ(got.boAssigned, want.boAssigned);
  EXPECT_EQ(got.boOn, want.boOn);
  EXPECT_EQ(got.wSource, want.wSource);
  EXPECT_EQ(got.boDigital, want.boDigital);
  EXPECT_EQ(got.boBitOn, want.boBitOn);
  EXPECT_EQ(got.wBitNo, want.wBitNo);
  EXPECT_EQ(got.dUnitDiv, want.dUnitDiv);
  EXPECT_EQ(got.dOffset, want.dOffset);
  EXPECT_EQ(got.boMath, want.boMath);
  EXPECT_EQ(got.wParam2, want.wParam2);
  EXPECT_EQ(got.wOperator, want.wOperator);
  EXPECT_EQ(got.wPosition, want.wPosition);
  EXPECT_EQ(got.boDisplay, want.boDisplay);
  EXPECT_EQ(got.boConverted, want.boConverted);
  EXPECT_EQ(got.udConvert.wNo, want.udConvert.wNo);
  EXPECT_EQ(got.udConvert.csName, want.udConvert.csName);
  EXPECT_EQ(got.udConvert.csFormula, want.udConvert.csFormula);
  EXPECT_EQ(got.udConvert.csFormula2, want.udConvert.csFormula2);
  EXPECT_EQ(got.udConvert.csUnit, want.udConvert.csUnit);
  EXPECT_EQ(got.udConvert.csUnit2, want.udConvert.csUnit2);
  EXPECT_EQ(got.udConvert.csMemo, want.udConvert.csMemo);
  EXPECT_EQ(got.udConvert.wSubNo, want.udConvert.wSubNo);
  EXPECT_EQ(got.udConvert.dMultiplier, want.udConvert.dMultiplier);
  EXPECT_EQ(got.udConvert.csEvalData, want.udConvert.csEvalData);
}

}  // namespace tev::scope::testing
