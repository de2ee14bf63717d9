/*
 * Derives the capture and pacing values of a run from the trigger settings. The derivation works
 * on a copy and the second step writes the result to the shared scope record, so nothing shared
 * changes until applyScopeParams is called. TIME/DIV chooses between drive capture and realtime
 * streaming.
 */
#include "tool/scope/scope_params.h"

#include <cmath>

namespace tev::scope {

namespace {

std::int32_t thinningOf(std::int32_t timeDiv) {
  switch (timeDiv) {
    case 200: return 2;
    case 500: return 5;
    case 1000: return 10;
    case 2000: return 20;
    case 5000: return 50;
    default: return 1;
  }
}

}  // namespace

// Scales tenths of the screen to 101 samples. In the default rounding mode ties go to the even
// number: 3 gives 30.3 and so 30, 5 gives 50.5 and so 50.
std::int32_t captureTriggerPos(std::int32_t posi) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(posi) * 101.0 / 10.0));
}

ScopeParams deriveScopeParams(const ScopeTriggerSetting& trigger, std::int32_t refresh, bool boScopeRun,
                              bool boScopeFirstSweep, std::int32_t triggerSlot) {
  ScopeParams p{trigger, {}};
  ScopeTriggerSetting& t = p.trigger;
  ScopePacing& pace = p.pacing;
  pace.wScopeTriggerSlot = triggerSlot;
  const bool capture = t.wTimeDiv < kRealtimeTimeDiv;
  t.boCapture = capture ? kFlagOn : kFlagOff;
  t.wCapChMode = 0;
  t.wCapCount = kCaptureCount;
  if (capture) {
    t.wCapInterval = t.wTimeDiv;
    if (t.wTrigMode == 0) {
      t.wCapTrigMode = 0;  // free
      t.wCapTrigPos = 0;
    } else {
      t.wCapTrigMode = 1;  // single
      t.wCapTrigPos = captureTriggerPos(t.wTrigPosi);
    }
    pace.boScopeSoftTrigger = kFlagOff;
    pace.boScopeSweep = kFlagOn;
    pace.wScopeThinning = 1;
    pace.wScopeRedrawEvery = 10;
  } else {
    const bool softTrigger = t.wTrigMode != 0;
    pace.boScopeSoftTrigger = softTrigger ? kFlagOn : kFlagOff;
    // Position 3 gives slot 31; in AUTO and in capture the caller's slot is kept.
    if (softTrigger) pace.wScopeTriggerSlot = t.wTrigPosi * 10 + 1;
    // Only NORMAL sweeps here, and not before its first sweep is over.
    const bool sweep = t.wTrigMode == 1 && boScopeRun && !boScopeFirstSweep;
    pace.boScopeSweep = sweep ? kFlagOn : kFlagOff;
    const std::int32_t r = refresh < 0 ? 1 : refresh;
    pace.wScopeThinning = thinningOf(t.wTimeDiv);
    // floor(r / thinning x 10) in integers, so that 10 / 50 x 10 is exactly 2.
    const std::int32_t redraw = (r * 10) / pace.wScopeThinning;
    // At least 1: refresh 1 with thinning 50 gives 10 / 50 = 0.
    pace.wScopeRedrawEvery = redraw <= 0 ? 1 : redraw;
  }
  const bool sweep = pace.boScopeSweep != 0;
  pace.wScopeAcqPos = sweep ? 0 : 99;
  pace.wScopeScreenPos = sweep ? 0 : 299;
  pace.wScopeRedrawCount = 1;
  return p;
}

void applyScopeParams(Oscillo& scope, const ScopeParams& params) {
  scope.udScopeTrigger = params.trigger;
  const ScopePacing& p = params.pacing;
  scope.boScopeSweep = p.boScopeSweep;
  scope.boScopeSoftTrigger = p.boScopeSoftTrigger;
  scope.wScopeTriggerSlot = p.wScopeTriggerSlot;
  scope.wScopeThinning = p.wScopeThinning;
  scope.wScopeRedrawEvery = p.wScopeRedrawEvery;
  scope.wScopeRedrawCount = p.wScopeRedrawCount;
  scope.wScopeAcqPos = p.wScopeAcqPos;
  scope.wScopeScreenPos = p.wScopeScreenPos;
}

}  // namespace tev::scope
