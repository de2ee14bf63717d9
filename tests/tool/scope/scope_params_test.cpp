// SetParam's derivation: capture arguments and plot pacing over mode and time base.

#include <gtest/gtest.h>

#include "tool/scope/scope_params.h"

namespace tev::scope::testing {
namespace {

// A trigger record whose every field holds a mark, so that a field the
// derivation leaves alone shows it.
ScopeTriggerSetting marked(std::int32_t mode, std::int32_t timeDiv, std::int32_t posi) {
  ScopeTriggerSetting t;
  t.wTimeDiv = timeDiv;
  t.wTrigMode = mode;
  t.wTrigPosi = posi;
  t.wTrigEdge = 1;
  t.wTrigCh = 3;
  t.dTrigLevel = 12.5;
  // 77 is a value no row derives, so a capture field still holding it was left alone.
  t.boCapture = 77;
  t.wCapChMode = 77;
  t.wCapTrigMode = 77;
  t.wCapTrigPos = 77;
  t.wCapCount = 77;
  t.wCapInterval = 77;
  t.wRefresh = 5;
  return t;
}

// One row of mode and time base with the values expected from it; a kept value is the mark from
// marked or the slot passed in.
struct ModeRow {
  const char* name;
  std::int32_t mode;
  std::int32_t timeDiv;
  std::uint8_t capture;
  std::int32_t capTrigMode;  // 77: kept
  std::int32_t capTrigPos;   // for position 4; 77: kept
  std::int32_t capInterval;  // 77: kept
  std::uint8_t softTrigger;
  std::int32_t slot;         // 5: kept
  std::uint8_t sweepWhileRunningPastFirst;
};

TEST(ScopeParams, TheSixRowsOfModeAndTimeBase) {
  const ModeRow rows[] = {
      {"auto realtime", 0, 100, 0, 77, 77, 77, 0, 5, 0},
      {"auto capture", 0, 10, 255, 0, 0, 10, 0, 5, 255},
      {"normal realtime", 1, 500, 0, 77, 77, 77, 255, 41, 255},
      {"normal capture", 1, 50, 255, 1, 40, 50, 0, 5, 255},
      {"single realtime", 2, 1000, 0, 77, 77, 77, 255, 41, 0},
      {"single capture", 2, 1, 255, 1, 40, 1, 0, 5, 255},
  };
  for (const ModeRow& r : rows) {
    SCOPED_TRACE(r.name);
    // The arguments after the record are the refresh selection, the run flag, the first-sweep flag
    // and the current slot. The slot goes in as 5 so that rows that do not set it give 5 back.
    const ScopeParams p = deriveScopeParams(marked(r.mode, r.timeDiv, 4), 5, true, false, 5);
    const ScopeTriggerSetting& t = p.trigger;
    EXPECT_EQ(t.boCapture, r.capture);
    EXPECT_EQ(t.wCapChMode, 0);
    EXPECT_EQ(t.wCapCount, 101);
    EXPECT_EQ(t.wCapTrigMode, r.capTrigMode);
    EXPECT_EQ(t.wCapTrigPos, r.capTrigPos);
    EXPECT_EQ(t.wCapInterval, r.capInterval);
    EXPECT_EQ(p.pacing.boScopeSoftTrigger, r.softTrigger);
    EXPECT_EQ(p.pacing.wScopeTriggerSlot, r.slot);
    EXPECT_EQ(p.pacing.boScopeSweep, r.sweepWhileRunningPastFirst);
    // Fields not named keep their values.
    EXPECT_EQ(t.wTrigCh, 3);
    EXPECT_EQ(t.dTrigLevel, 12.5);
    EXPECT_EQ(t.wRefresh, 5);
    // Capture rows give thinning 1 and redraw 10 at every time base here, while in real time both
    // follow the time base.
    if (r.capture != 0) {
      EXPECT_EQ(p.pacing.wScopeThinning, 1);
      EXPECT_EQ(p.pacing.wScopeRedrawEvery, 10);
    }
  }
}

TEST(ScopeParams, PreTriggerCountsRoundHalvesToEven) {
  // The values fit position times 10.1, a tenth of the 101 points captured: position 6 gives 60.6
  // and so 61, and position 5 gives 50.5, which goes to the even 50 where rounding up would give
  // 51.
  const std::int32_t expected[] = {0, 10, 20, 30, 40, 50, 61, 71, 81, 91};
  for (std::int32_t posi = 0; posi < 10; ++posi) {
    EXPECT_EQ(captureTriggerPos(posi), expected[posi]) << posi;
    const ScopeParams p = deriveScopeParams(marked(1, 20, posi), 1, false, true, 0);
    EXPECT_EQ(p.trigger.wCapTrigPos, expected[posi]) << posi;
  }
}

TEST(ScopeParams, NormalRealtimeSweepsOnlyWhileRunningPastTheFirstSweep) {
  struct Case {
    bool run;
    bool firstSweep;
    std::uint8_t sweep;
  };
  const Case cases[] = {{true, false, 255}, {true, true, 0}, {false, false, 0}, {false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.run << c.firstSweep);
    const ScopeParams p = deriveScopeParams(marked(1, 200, 0), 1, c.run, c.firstSweep, 0);
    EXPECT_EQ(p.pacing.boScopeSweep, c.sweep);
    // Without a sweep the positions rest at 99 and 299; a sweep starts both from 0.
    EXPECT_EQ(p.pacing.wScopeAcqPos, c.sweep != 0 ? 0 : 99);
    EXPECT_EQ(p.pacing.wScopeScreenPos, c.sweep != 0 ? 0 : 299);
    EXPECT_EQ(p.pacing.wScopeRedrawCount, 1);
  }
}

TEST(ScopeParams, ThinningAndRedrawByTimeBaseAndRefresh) {
  struct Case {
    std::int32_t timeDiv;
    std::int32_t refresh;  // -1: no selection
    std::int32_t thinning;
    std::int32_t redraw;
  };
  // Except at 300 ms, thinning is the time base over 100, and redraw is 10 times refresh over
  // thinning, at least 1: 500 with refresh 2 gives thinning 5 and redraw 20 / 5 = 4, and 5000 with
  // refresh 1 gives 0.2, raised to 1. A refresh of -1 counts as 1. The 300 ms case gets the values
  // of 100 ms.
  const Case cases[] = {
      {5000, 10, 50, 2}, {5000, 1, 50, 1},  {100, 1, 1, 10},   {200, 1, 2, 5},   {500, 2, 5, 4},
      {1000, 5, 10, 5},  {2000, 10, 20, 5}, {2000, -1, 20, 1}, {100, -1, 1, 10}, {300, 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.timeDiv << " ms, refresh " << c.refresh);
    const ScopeParams p = deriveScopeParams(marked(0, c.timeDiv, 0), c.refresh, false, false, 0);
    EXPECT_EQ(p.pacing.wScopeThinning, c.thinning);
    EXPECT_EQ(p.pacing.wScopeRedrawEvery, c.redraw);
  }
}

TEST(ScopeParams, AppliedIntoTheSharedState) {
  Oscillo scope;
  scope.udScopeTrigger = marked(0, 5, 3);
  // The arguments are worked out from the record before applyScopeParams overwrites it. Auto mode
  // at a time base of 5 captures, which sweeps even when stopped on the first sweep.
  applyScopeParams(scope, deriveScopeParams(scope.udScopeTrigger, 1, false, true, 0));
  EXPECT_EQ(scope.udScopeTrigger.boCapture, 255);
  EXPECT_EQ(scope.udScopeTrigger.wCapInterval, 5);
  EXPECT_EQ(scope.boScopeSweep, 255);
  EXPECT_EQ(scope.wScopeAcqPos, 0);
  EXPECT_EQ(scope.wScopeScreenPos, 0);
  EXPECT_EQ(scope.wScopeRedrawEvery, 10);
}

}  // namespace
}  // namespace tev::scope::testing
