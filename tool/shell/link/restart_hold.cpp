#include "tool/shell/link/restart_hold.h"

#include <string>

#include "tool/shell/link/amp_wrappers.h"

namespace tev::shell {

namespace {

// ResetHold, then what follows from its answer.
RestartOutcome holdAndAfter(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0, std::string* prompt) {
  std::int32_t rc = amp::RET_NG;
  const std::string text = wrappers.csAmpResetHold(hCh, rc);
  if (rc == amp::RET_OK) {
    (void)wrappers.wAmpSetT0(hCh, wCommT0);
    return RestartOutcome::Restarted;
  }
  if (prompt) *prompt = text;
  if (!text.empty() && wrappers.wAmpResetError(hCh) == amp::RET_OK) return RestartOutcome::ErrorReset;
  return RestartOutcome::Failed;
}

}  // namespace

RestartOutcome restartWithHold(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                               const std::function<void()>& acknowledge, std::string* prompt) {
  if (acknowledge) acknowledge();
  return holdAndAfter(wrappers, hCh, wCommT0, prompt);
}

RestartOutcome restartWithServo(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                                const std::function<void()>& acknowledge, std::string* prompt) {
  if (acknowledge) acknowledge();
  std::int32_t rc = amp::RET_NG;
  (void)wrappers.csAmpResetServo(hCh, rc);
  if (rc == amp::RET_OK) {
    (void)wrappers.wAmpSetT0(hCh, wCommT0);
    return RestartOutcome::Restarted;
  }
  return holdAndAfter(wrappers, hCh, wCommT0, prompt);
}

}  // namespace tev::shell
