/*
 * Turns the outcome of a restart request into an optional wait and a bounded series of link
 * initialisations. The steps passed in choose the waits and the number of tries, and the
 * RestartLink does the waiting and initialising. No state is kept between calls.
 */
#include "link/control/commands/restart.h"

#include "link/frame/link_types.h"

namespace tev::link::control {

namespace {

void pauseIfAny(RestartLink& link, std::chrono::milliseconds duration) {
  if (duration.count() > 0) link.pause(duration);
}

}  // namespace

std::int32_t restartLink(RestartLink& link, int ch, bool requestSucceeded, const RestartSteps& steps) {
  if (requestSucceeded) {
    pauseIfAny(link, steps.settle);
  } else if (steps.afterFailedRequest) {
    // An optional holding zero differs from an empty one: the restart words hold 0 ms and go
    // straight to initialising, while the reset members hold nothing and end with RET_NG.
    pauseIfAny(link, *steps.afterFailedRequest);
  } else {
    return RET_NG;
  }
  for (int attempt = 1; attempt <= steps.tries; ++attempt) {
    // Needed only as an output argument; the return value of initLink alone decides.
    std::int32_t retCode = RET_NG;
    if (link.initLink(ch, retCode, false) == 0) return RET_OK;
    // No pause follows the last try: five tries 200 ms apart wait four times, 800 ms at most.
    if (attempt < steps.tries) pauseIfAny(link, steps.betweenTries);
  }
  return RET_NG;
}

}  // namespace tev::link::control
