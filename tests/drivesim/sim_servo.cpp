/*
 * Imitates how a drive retunes itself, by changing stored parameter values around two requests.
 * The SetParam wrapper lets the earlier handler do the write, then derives the dependent gains if
 * the response moved; the AdjustLimit handler shifts the limits or refuses. Both read their
 * switches from the parameter store on each request, so a test can flip them at any time.
 * SetParam's own handler must be installed first, or the wrapper merely echoes.
 */
#include "tests/drivesim/sim_servo.h"

#include <algorithm>
#include <cstdint>

#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_params.h"

namespace tev::drivesim {
namespace {

constexpr std::uint16_t kAdjustLimit = 0x400E;
constexpr int kServoResponse = 1;

// Callers compute in 64 bits, so a sum past the 32-bit range is clamped rather than overflowing.
std::int32_t clampTo(const ParamEntry& e, std::int64_t v) {
  if (e.definition.bitRegister()) return static_cast<std::int32_t>(v);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, e.definition.min, e.definition.max));
}

// The gains follow the response: the default moved by a step per response
// unit away from the response's own default.
void recompute(ParamStore& params) {
  const ParamEntry* response = params.find(kServoResponse);
  if (!response) return;
  const std::int64_t shift = static_cast<std::int64_t>(response->value) - response->definition.def;
  for (int no : kRecomputedGains) {
    ParamEntry* e = params.find(no);
    if (!e) continue;
    // A step is a hundredth of the range, at least 1. With limits 0 to 1000 and a response 3 above
    // its default, the gain becomes its default plus 30, whatever it was before.
    const std::int64_t step = std::max<std::int64_t>(1, (static_cast<std::int64_t>(e->definition.max) - e->definition.min) / 100);
    e->value = clampTo(*e, e->definition.def + shift * step);
  }
}

// The limits the adjustment finds: each a few steps above where it stands
// (or below, at its maximum).
void adjustLimits(ParamStore& params) {
  for (int no : kAdjustedLimits) {
    ParamEntry* e = params.find(no);
    if (!e) continue;
    const std::int32_t up = clampTo(*e, static_cast<std::int64_t>(e->value) + 7);
    // With a maximum of 100, 97 becomes 100, and 100 becomes 93.
    e->value = up != e->value ? up : clampTo(*e, static_cast<std::int64_t>(e->value) - 7);
  }
}

}  // namespace

void installServoHandlers(SimDrive& drive) {
  std::shared_ptr<RequestHandler> setParam = drive.handler(kSetParamCode);
  drive.setHandler(kSetParamCode, reacting([setParam](SimDrive& d, const Request& r) -> Reaction {
    ParamStore& params = d.state().params;
    const ParamEntry* response = params.find(kServoResponse);
    // Copied before the write because the pointer shows the new value afterwards; the wrapped
    // handler must not move the store's entries.
    const std::int32_t before = response ? response->value : 0;
    Reaction reaction = setParam ? setParam->start(d, r) : Reaction::reply(AnswerBody::echo(r));
    if (params.servo.recompute && response && response->value != before) {
      recompute(params);
      d.markChanged();
    }
    return reaction;
  }));
  drive.setHandler(kAdjustLimit, reacting([](SimDrive& d, const Request& r) -> Reaction {
    ParamStore& params = d.state().params;
    // Refused requests count too.
    ++params.servo.adjustments;
    if (params.servo.refuseAdjustLimit) return Reaction::reply(AnswerBody::errorCodes(1, 0x2A, 0x08, "Limit NG"), 10);
    if (!params.servo.limitsUnchanged) {
      adjustLimits(params);
      d.markChanged();
    }
    // The adjustment runs a while, then answers.
    return Reaction::reply(AnswerBody::echo(r), 10);
  }));
}

}  // namespace tev::drivesim
