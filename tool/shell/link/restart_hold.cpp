#include "tool/shell/link/restart_hold.h"

#include <string>

#include "tool/shell/link/amp_wrappers.h"

namespace tev::shell {

RestartOutcome restartWithHold(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                               const std::function<void()>& acknowledge) {
  if (acknowledge) acknowledge();
  std::int32_t rc = amp::RET_NG;
  const std::string prompt = wrappers.csAmpResetHold(hCh, rc);
  if (rc == amp::RET_OK) {
    (void)wrappers.wAmpSetT0(hCh, wCommT0);
    return RestartOutcome::Restarted;
  }
  if (!prompt.empty() && wrappers.wAmpResetError(hCh) == amp::RET_OK) return RestartOutcome::ErrorReset;
  return RestartOutcome::Failed;
}

}  // namespace tev::shell
