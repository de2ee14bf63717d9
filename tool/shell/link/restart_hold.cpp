/*
 * Sends the drive's resets in a fixed order and turns their codes into one RestartOutcome. Both
 * entry points run the acknowledgement, if one is given, check the link and then reset;
 * restartWithServo() falls back to holdAndAfter(), which is the whole reset part of
 * restartWithHold(). After a refused reset, lost() decides whether another request may go out.
 */
#include "tool/shell/link/restart_hold.h"

#include <optional>
#include <string>

#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"

namespace tev::shell {

namespace {

// A reset that met the lost link: nothing more goes out.
std::optional<RestartOutcome> lost(std::int32_t rc) {
  // Asked first, so a code that passes both tests counts as not sent.
  if (unsentCode(rc)) return RestartOutcome::NotSent;
  if (isLinkFailureCode(rc)) return RestartOutcome::Failed;
  return std::nullopt;
}

// ResetHold, then what follows from its answer.
RestartOutcome holdAndAfter(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0, std::string* prompt) {
  std::int32_t rc = amp::RET_NG;
  const std::string text = wrappers.csAmpResetHold(hCh, rc);
  if (rc == amp::RET_OK) {
    (void)wrappers.wAmpSetT0(hCh, wCommT0);
    return RestartOutcome::Restarted;
  }
  if (const auto outcome = lost(rc)) return *outcome;
  // Written only here: after a reset that took or met the lost link, the caller's string keeps its
  // old content.
  if (prompt) *prompt = text;
  if (!text.empty() && wrappers.wAmpResetError(hCh) == amp::RET_OK) return RestartOutcome::ErrorReset;
  return RestartOutcome::Failed;
}

}  // namespace

RestartOutcome restartWithHold(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                               const std::function<void()>& acknowledge, std::string* prompt) {
  if (acknowledge) acknowledge();
  if (wrappers.linkLost(hCh)) return RestartOutcome::NotSent;
  return holdAndAfter(wrappers, hCh, wCommT0, prompt);
}

RestartOutcome restartWithServo(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                                const std::function<void()>& acknowledge, std::string* prompt) {
  if (acknowledge) acknowledge();
  if (wrappers.linkLost(hCh)) return RestartOutcome::NotSent;
  std::int32_t rc = amp::RET_NG;
  (void)wrappers.csAmpResetServo(hCh, rc);
  if (rc == amp::RET_OK) {
    (void)wrappers.wAmpSetT0(hCh, wCommT0);
    return RestartOutcome::Restarted;
  }
  // The servo reset's own text is dropped; prompt can only receive that of the hold reset.
  if (const auto outcome = lost(rc)) return *outcome;
  return holdAndAfter(wrappers, hCh, wCommT0, prompt);
}

}  // namespace tev::shell
