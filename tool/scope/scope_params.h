#pragma once
// SetParam without side effects: the capture arguments of the trigger record
// and the plot pipeline's pacing, from the trigger record, the GRAPH REFRESH
// choice and the run flags.
//
//   mode      TIME/DIV   capture  arguments set                          software trigger   sweep
//   AUTO      >= 100     no       chMode 0, count 101                    off                no (roll)
//   AUTO      < 100      yes      free trigger, interval, chMode 0,      off                yes
//                                 pre-trigger 0, count 101
//   NORMAL    >= 100     no       chMode 0, count 101                    slot posi x 10 + 1 while running and
//                                                                                           past the first sweep
//   NORMAL    < 100      yes      single trigger, interval, chMode 0,    off                yes
//                                 pre-trigger posi x 101 / 10, count 101
//   SINGLE    >= 100     no       chMode 0, count 101                    slot posi x 10 + 1 no (roll)
//   SINGLE    < 100      yes      as NORMAL below 100                    off                yes
//
// Fields not named keep their values.

#include <cstdint>

#include "tool/scope/oscillo.h"
#include "tool/scope/scope_panel_model.h"

namespace tev::scope {

struct ScopePacing {
  std::uint8_t boScopeSweep = 0;
  std::uint8_t boScopeSoftTrigger = 0;
  std::int32_t wScopeTriggerSlot = 0;  // kept as it was when the software trigger is off
  std::int32_t wScopeThinning = 1;
  std::int32_t wScopeRedrawEvery = 1;
  std::int32_t wScopeRedrawCount = 1;
  std::int32_t wScopeAcqPos = 0;
  std::int32_t wScopeScreenPos = 0;
};

struct ScopeParams {
  ScopeTriggerSetting trigger;
  ScopePacing pacing;
};

// Pre-trigger samples of a capture for trigger position `posi` (0-9): posi x
// 101 / 10 rounded, halves to even.
std::int32_t captureTriggerPos(std::int32_t posi);

// `refresh` is the GRAPH REFRESH choice, or -1 when the list has no selection
// (then 1). `triggerSlot` is the slot the software trigger tested until now.
ScopeParams deriveScopeParams(const ScopeTriggerSetting& trigger, std::int32_t refresh, bool boScopeRun,
                              bool boScopeFirstSweep, std::int32_t triggerSlot);

// Writes the derived trigger record and pacing into the shared state.
void applyScopeParams(Oscillo& scope, const ScopeParams& params);

}  // namespace tev::scope
